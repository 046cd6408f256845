#include "engine/RenderContext.h"

#include <SDL.h>

#include "engine/Camera.h"
#include "engine/Texture.h"
#include "engine/Transform.h"

namespace engine {

RenderContext::RenderContext(Graphics& graphics, SDL_Renderer* target, const Camera* camera, int width,
                             int height)
    : graphics_(graphics), target_(target), camera_(camera), width_(width), height_(height) {
    if (camera_ != nullptr) {
        cameraPosition_ = camera_->transform().position();
        pixelsPerUnit_ = camera_->pixelsPerUnit();
    }
}

Vector2 RenderContext::WorldToPixel(Vector3 world) const {
    return {(world.x - cameraPosition_.x) * pixelsPerUnit_ + width_ / 2.0f,
            height_ / 2.0f - (world.y - cameraPosition_.y) * pixelsPerUnit_};
}

void RenderContext::DrawTriangles(const std::vector<Vector2>& pixels, const std::vector<Color>& colors,
                                  const std::vector<Vector2>& uv, const std::vector<int>& indices,
                                  Texture* texture) {
    if (pixels.empty()) return;
    std::vector<SDL_Vertex> vertices(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const Color c = colors.empty() ? Color::White() : colors[i < colors.size() ? i : colors.size() - 1];
        vertices[i].position = {pixels[i].x, pixels[i].y};
        vertices[i].color = {c.R8(), c.G8(), c.B8(), c.A8()};
        vertices[i].tex_coord = i < uv.size() ? SDL_FPoint{uv[i].x, uv[i].y} : SDL_FPoint{0, 0};
    }
    SDL_Texture* sdlTexture = texture != nullptr ? texture->Upload(target_) : nullptr;
    SDL_RenderGeometry(target_, sdlTexture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void RenderContext::DrawQuad(const Vector2 corners[4], Color color, Texture* texture, Vector2 uvMin,
                             Vector2 uvMax) {
    // uv v grows downwards in the texture; corners go bottom-left, bottom-right, top-right, top-left.
    const std::vector<Vector2> pixels{corners[0], corners[1], corners[2], corners[3]};
    const std::vector<Vector2> uv{
        {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
    DrawTriangles(pixels, {color}, uv, {0, 1, 2, 0, 2, 3}, texture);
}

}  // namespace engine
