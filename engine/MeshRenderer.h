#pragma once

#include <memory>

#include "engine/Mesh.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

// Draws a mesh at its object's transform through SDL_RenderGeometry: plain in color, or textured when
// a texture and coordinates are given; per-vertex colours multiply with color.
class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture> texture;

    bool Draw(RenderContext& context) override;
    Rect WorldBounds() const override;
};

}  // namespace engine
