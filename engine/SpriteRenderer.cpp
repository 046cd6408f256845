/*
 * Places a sprite's four corners in the world through the object's transform, projects them to
 * pixels and draws the textured quad, through the material's shader when there is one.
 * WorldCorners serves both Draw and WorldBounds; without a sprite it returns false, and then
 * nothing is drawn and the bounds are empty. Draw also records what it drew in the context.
 */
#include "engine/SpriteRenderer.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/RenderContext.h"

namespace engine {

bool SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    if (!sprite) return false;
    const Vector2 size = sprite->size();
    // The pivot point falls on the object's origin: a sprite of 2 by 1 units with pivot (0.5, 0.5)
    // starts at (-1, -0.5).
    const float left = -sprite->pivot.x * size.x, bottom = -sprite->pivot.y * size.y;
    const Vector3 local[4] = {{left, bottom, 0},
                              {left + size.x, bottom, 0},
                              {left + size.x, bottom + size.y, 0},
                              {left, bottom + size.y, 0}};
    for (int i = 0; i < 4; ++i) out[i] = transform().TransformPoint(local[i]);
    return true;
}

namespace {
// The upright box around the points, which for a rotated quad is larger than the quad. The first
// point seeds the extremes, so count must be at least 1.
Rect Bounds(const Vector2* points, int count) {
    float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}
}  // namespace

Rect SpriteRenderer::WorldBounds() const {
    Vector3 corners[4];
    if (!WorldCorners(corners)) return {};
    const Vector2 flat[4] = {corners[0].xy(), corners[1].xy(), corners[2].xy(), corners[3].xy()};
    return Bounds(flat, 4);
}

bool SpriteRenderer::Draw(RenderContext& context) {
    Vector3 corners[4];
    if (!WorldCorners(corners)) return false;
    Vector2 pixels[4];
    for (int i = 0; i < 4; ++i) pixels[i] = context.WorldToPixel(corners[i]);
    Texture* texture = sprite->texture.get();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (texture != nullptr) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // Pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide give u
        // from 0.25 to 0.375.
        uvMin = {sprite->rect.x / w, sprite->rect.y / h};
        uvMax = {sprite->rect.xMax() / w, sprite->rect.yMax() / h};
    }
    // Flipping swaps the texture coordinates only; the corners, and so the bounds, stay put.
    if (flipX) std::swap(uvMin.x, uvMax.x);
    if (flipY) std::swap(uvMin.y, uvMax.y);
    if (material && material->shader) {
        material->shader->DrawSprite(context, *material, pixels, color, texture, uvMin, uvMax);
    } else {
        context.DrawQuad(pixels, color, texture, uvMin, uvMax);
    }
    context.Record({gameObject()->name(), "sprite", Bounds(pixels, 4), color, sortingLayerName, sortingOrder,
                    sprite->name});
    return true;
}

}  // namespace engine
