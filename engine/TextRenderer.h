#pragma once

#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "engine/Vector.h"

namespace engine {

// A line of text in the world (SDL_ttf), tinted by color. fontSize is in points of the rendered
// bitmap; pixelsPerUnit turns its pixels into world units; pivot places it (0..1 from the bottom left).
class TextRenderer : public Renderer {
  public:
    std::string text;
    std::string fontPath;  // empty: the default font
    int fontSize = 32;
    float pixelsPerUnit = 100;
    Vector2 pivot{0.5f, 0.5f};

    // Size in world units (zero for empty text or a missing font).
    Vector2 size() const;

    bool Draw(RenderContext& context) override;
    Rect WorldBounds() const override;

  private:
    Texture* Rendered() const;
    bool WorldCorners(Vector3 out[4]) const;

    mutable std::shared_ptr<Texture> rendered_;
    mutable std::string renderedKey_;
};

}  // namespace engine
