#pragma once

#include "engine/Component.h"

namespace engine::ui {

// Clips everything below its object to its rectangle: drawing through the renderer's clip
// rectangle and raycasts alike. Nested masks intersect. Meant for upright rectangles (a rotated
// mask clips to its bounding box).
class RectMask : public Component {
  public:
    // Whether an enabled mask sits on this object.
    static bool On(const GameObject* object);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine::ui
