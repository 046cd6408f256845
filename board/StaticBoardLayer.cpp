#include "board/StaticBoardLayer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/RenderContext.h"
#include "engine/SpriteRenderer.h"
#include "engine/Texture.h"

namespace {

class BakedShader : public engine::Shader {
  public:
    BakedShader() : engine::Shader("Board/Baked") {}
    void DrawSprite(engine::RenderContext&, const engine::Material&, const engine::Vector2[4], engine::Color,
                    engine::Texture*, engine::Vector2, engine::Vector2) override {}
};

void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}

}  // namespace

std::shared_ptr<engine::Material> StaticBoardLayer::BakedMaterial() {
    static auto material = std::make_shared<engine::Material>(std::make_shared<BakedShader>());
    return material;
}

void StaticBoardLayer::Bake(engine::SpriteRenderer* renderer) {
    if (renderer == nullptr) return;
    renderer->material = BakedMaterial();
    baked.emplace_back(renderer);
}

std::size_t StaticBoardLayer::BakedState() const {
    std::size_t seed = baked.size();
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr) continue;
        const bool shown =
            r->enabled() && r->gameObject()->activeInHierarchy() && r->sprite && r->color.a > 0;
        Mix(seed, shown);
        if (!shown) continue;
        Mix(seed, std::hash<const void*>{}(r->sprite.get()));
        for (float v : {r->color.r, r->color.g, r->color.b, r->color.a}) Mix(seed, std::hash<float>{}(v));
        const engine::Vector3 p = r->transform().position();
        Mix(seed, std::hash<float>{}(p.x));
        Mix(seed, std::hash<float>{}(p.y));
    }
    return seed;
}

StaticBoardLayer::~StaticBoardLayer() {
    Release();
    ReleaseWhole();
}

void StaticBoardLayer::Release() {
    if (cache_ != nullptr) SDL_DestroyTexture(cache_);
    cache_ = nullptr;
    cacheRenderer_ = nullptr;
}

void StaticBoardLayer::ReleaseWhole() {
    if (whole_ != nullptr) SDL_DestroyTexture(whole_);
    whole_ = nullptr;
    wholeRenderer_ = nullptr;
    wholeFresh_ = false;
}

engine::Rect StaticBoardLayer::WorldBounds() const {
    if (!sprite) return {};
    const engine::Vector2 size = sprite->size();
    const engine::Vector3 p = gameObject()->transform().position();
    return engine::Rect(p.x - size.x * sprite->pivot.x, p.y - size.y * sprite->pivot.y, size.x, size.y);
}

engine::Rect StaticBoardLayer::DrawContents(engine::RenderContext& into) const {
    SDL_Renderer* target = into.target();
    const engine::Rect bounds = WorldBounds();
    const engine::Vector2 topLeft = into.WorldToPixel({bounds.x, bounds.yMax(), 0});
    const engine::Vector2 bottomRight = into.WorldToPixel({bounds.xMax(), bounds.y, 0});
    if (SDL_Texture* picture = sprite->texture->Upload(target)) {
        const SDL_FRect from{sprite->rect.x, sprite->rect.y, sprite->rect.width, sprite->rect.height};
        const SDL_FRect to{topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
        into.CopyTrimmed(picture, from, to);
        SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    }
    // In their sorting order, as they would draw themselves: glows under the shade, selections over it.
    std::vector<const engine::SpriteRenderer*> inOrder;
    for (const auto& ref : baked)
        if (const engine::SpriteRenderer* r = ref.get()) inOrder.push_back(r);
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const auto* a, const auto* b) { return a->sortingOrder < b->sortingOrder; });
    // What the layer covers, in the target's pixels: the picture and the baked sprites that show.
    float left = topLeft.x, top = topLeft.y, right = bottomRight.x, bottom = bottomRight.y;
    for (const engine::SpriteRenderer* r : inOrder) {
        if (!r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite || r->color.a <= 0) continue;
        engine::Vector3 corners[4];
        if (!r->WorldCorners(corners)) continue;
        engine::Vector2 pixels[4];
        for (int i = 0; i < 4; ++i) {
            pixels[i] = into.WorldToPixel(corners[i]);
            left = std::min(left, pixels[i].x);
            right = std::max(right, pixels[i].x);
            top = std::min(top, pixels[i].y);
            bottom = std::max(bottom, pixels[i].y);
        }
        engine::Texture* texture = r->sprite->texture.get();
        engine::Vector2 uvMin{0, 0}, uvMax{1, 1};
        if (texture != nullptr) {
            const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
            uvMin = {r->sprite->rect.x / w, r->sprite->rect.y / h};
            uvMax = {r->sprite->rect.xMax() / w, r->sprite->rect.yMax() / h};
        }
        into.DrawQuad(pixels, r->color, texture, uvMin, uvMax);
    }
    return engine::Rect(left, top, right - left, bottom - top);
}

engine::Color StaticBoardLayer::OutsideColor(engine::Color sea) const {
    // Beyond the picture only the flat sprites (the shade) lie over the sea.
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr || !r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite ||
            r->sprite->texture || r->color.a <= 0)
            continue;
        const float a = r->color.a;
        sea = engine::Color(sea.r * (1 - a) + r->color.r * a, sea.g * (1 - a) + r->color.g * a,
                            sea.b * (1 - a) + r->color.b * a, 1);
    }
    return sea;
}

namespace {

SDL_Rect PixelRect(const engine::Rect& r, int width, int height) {
    const int x0 = std::clamp(static_cast<int>(std::floor(r.x)), 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(r.y)), 0, height);
    const int x1 = std::clamp(static_cast<int>(std::ceil(r.xMax())), 0, width);
    const int y1 = std::clamp(static_cast<int>(std::ceil(r.yMax())), 0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool StaticBoardLayer::DrawMoving(engine::RenderContext& context, std::size_t bakedState) {
    SDL_Renderer* target = context.target();
    const engine::Rect bounds = WorldBounds();
    const int width = static_cast<int>(std::ceil(bounds.width * MovingPixelsPerUnit));
    const int height = static_cast<int>(std::ceil(bounds.height * MovingPixelsPerUnit));
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
    if (whole_ == nullptr || wholeRenderer_ != target) {
        if (whole_ != nullptr) SDL_DestroyTexture(whole_);
        whole_ = SDL_CreateTexture(target, context.pixelFormat(), SDL_TEXTUREACCESS_TARGET, width, height);
        wholeRenderer_ = target;
        if (whole_ == nullptr) return false;
        SDL_SetTextureBlendMode(whole_, SDL_BLENDMODE_NONE);
        wholeFresh_ = false;
    }
    const engine::Color sea = context.camera()->backgroundColor;
    if (!wholeFresh_ || wholeBaked_ != bakedState) {
        SDL_Texture* previous = SDL_GetRenderTarget(target);
        SDL_SetRenderTarget(target, whole_);
        const engine::Color outside = OutsideColor(sea);
        SDL_SetRenderDrawColor(target, outside.R8(), outside.G8(), outside.B8(), 255);
        SDL_RenderClear(target);
        engine::RenderContext whole(context.graphics(), target, {bounds.center().x, bounds.center().y, 0},
                                    MovingPixelsPerUnit, width, height);
        DrawContents(whole);
        SDL_SetRenderTarget(target, previous);
        wholeFresh_ = true;
        wholeBaked_ = bakedState;
        ++redraws_;
    }
    // The whole layer stretched to where the picture now lies, over the sea as the baked sprites tint it.
    const engine::Vector2 topLeft = context.WorldToPixel({bounds.x, bounds.yMax(), 0});
    const engine::Vector2 bottomRight = context.WorldToPixel({bounds.xMax(), bounds.y, 0});
    const engine::Rect picture(topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
    engine::Rect reach = picture;
    for (const auto& ref : baked) {
        const engine::SpriteRenderer* r = ref.get();
        if (r == nullptr || !r->enabled() || !r->gameObject()->activeInHierarchy() || !r->sprite ||
            r->color.a <= 0)
            continue;
        const engine::Rect w = r->WorldBounds();
        const engine::Vector2 a = context.WorldToPixel({w.x, w.yMax(), 0});
        const engine::Vector2 b = context.WorldToPixel({w.xMax(), w.y, 0});
        const float x0 = std::min(reach.x, a.x), y0 = std::min(reach.y, a.y);
        reach = engine::Rect(x0, y0, std::max(reach.xMax(), b.x) - x0, std::max(reach.yMax(), b.y) - y0);
    }
    const SDL_Rect covered = PixelRect(reach, context.width(), context.height());
    const SDL_Rect inside = PixelRect(picture, context.width(), context.height());
    if (covered.w != inside.w || covered.h != inside.h) {
        const engine::Color outside = OutsideColor(sea);
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, outside.R8(), outside.G8(), outside.B8(), 255);
        SDL_RenderFillRect(target, &covered);
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
    }
    context.CopyTrimmed(whole_, {0, 0, static_cast<float>(width), static_cast<float>(height)},
                        {picture.x, picture.y, picture.width, picture.height});
    covered_ = {covered.x, covered.y, covered.w, covered.h};
    return true;
}

bool StaticBoardLayer::Draw(engine::RenderContext& context) {
    if (!sprite || !sprite->texture || context.camera() == nullptr) return false;
    SDL_Renderer* target = context.target();
    const engine::Rect view = context.camera()->WorldView();
    const std::size_t bakedState = BakedState();
    const bool sameView = cachedView_.x == view.x && cachedView_.y == view.y &&
                          cachedView_.width == view.width && cachedView_.height == view.height &&
                          cachedWidth_ == context.width() && cachedHeight_ == context.height();
    const bool stale =
        bakedState != cachedBaked_ || cache_ == nullptr || cacheRenderer_ != target || !sameView;
    // A camera that keeps moving gets the whole layer stretched into place each frame; the first frame of a
    // move and the first still one are drawn sharp at the screen's scale.
    const bool moving = !sameView && lastViewMoved_ && cache_ != nullptr && cacheRenderer_ == target &&
                        cachedWidth_ == context.width() && cachedHeight_ == context.height();
    const bool viewMoved = !(lastView_.x == view.x && lastView_.y == view.y &&
                             lastView_.width == view.width && lastView_.height == view.height);
    lastView_ = view;
    lastViewMoved_ = viewMoved;
    if (moving && viewMoved && DrawMoving(context, bakedState)) {
        const SDL_Rect covered{covered_.x, covered_.y, covered_.w, covered_.h};
        context.Record({gameObject()->name(), "board",
                        engine::Rect(static_cast<float>(covered.x), static_cast<float>(covered.y),
                                     static_cast<float>(covered.w), static_cast<float>(covered.h)),
                        color, sortingLayerName, sortingOrder, sprite->name});
        return true;
    }
    if (stale) {
        // Kept while the window keeps its size.
        if (cache_ == nullptr || cacheRenderer_ != target || cachedWidth_ != context.width() ||
            cachedHeight_ != context.height()) {
            Release();
            // In the target's own format the per-frame copy is a plain row copy, not a conversion.
            cache_ = SDL_CreateTexture(target, context.pixelFormat(), SDL_TEXTUREACCESS_TARGET,
                                       context.width(), context.height());
        }
        if (cache_ == nullptr) return false;
        cacheRenderer_ = target;
        cachedWidth_ = context.width();
        cachedHeight_ = context.height();
        cachedView_ = view;
        cachedBaked_ = bakedState;
        SDL_Texture* previous = SDL_GetRenderTarget(target);
        SDL_SetRenderTarget(target, cache_);
        const engine::Color sea = context.camera()->backgroundColor;
        SDL_SetRenderDrawColor(target, engine::Color::ToByte(sea.r), engine::Color::ToByte(sea.g),
                               engine::Color::ToByte(sea.b), 255);
        SDL_RenderClear(target);
        // Only what the layer covers is copied each frame: the camera's clear shows the same sea around it,
        // and a second map beside this one stays uncovered.
        const SDL_Rect covered = PixelRect(DrawContents(context), context.width(), context.height());
        SDL_SetRenderTarget(target, previous);
        SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
        covered_ = {covered.x, covered.y, covered.w, covered.h};
        ++redraws_;
    }
    const SDL_Rect covered{covered_.x, covered_.y, covered_.w, covered_.h};
    if (covered.w > 0 && covered.h > 0) SDL_RenderCopy(target, cache_, &covered, &covered);
    context.Record({gameObject()->name(), "board",
                    engine::Rect(static_cast<float>(covered.x), static_cast<float>(covered.y),
                                 static_cast<float>(covered.w), static_cast<float>(covered.h)),
                    color, sortingLayerName, sortingOrder, sprite->name});
    return true;
}
