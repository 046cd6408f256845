#pragma once

#include <memory>

#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform, tinted by color (alpha fades it). A sprite without a
// texture draws as a plain rectangle of its size.
class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<Sprite> sprite;
    bool flipX = false;
    bool flipY = false;
    // With a shader, the sprite is drawn through it.
    std::shared_ptr<Material> material;

    bool Draw(RenderContext& context) override;
    Rect WorldBounds() const override;

    // The sprite's corners in world space: bottom-left, bottom-right, top-right, top-left.
    bool WorldCorners(Vector3 out[4]) const;
};

}  // namespace engine
