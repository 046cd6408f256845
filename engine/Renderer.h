#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Rect.h"

namespace engine {

class RenderContext;

// Base of everything drawn: its sorting layer and order (drawn back to front by layer, then order,
// then farther z first), a tint colour, and whether it was inside the camera's view last frame.
class Renderer : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    Color color = Color::White();

    bool isVisible() const { return visible_; }

    // Draws and records itself; returns false when there was nothing to draw.
    virtual bool Draw(RenderContext& context) = 0;
    // World-space bounds, for visibility.
    virtual Rect WorldBounds() const = 0;

  private:
    friend class Graphics;
    bool visible_ = false;
};

}  // namespace engine
