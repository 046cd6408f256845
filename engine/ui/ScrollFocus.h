#pragma once

#include "engine/Object.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class ScrollRect;

// A scroll view that takes the keyboard and pad focus: while it holds it, the arrows, the d-pad and the
// stick scroll it a step along its axes; at an end they reach a control on the page, if any, and never
// leave the view, which only the directions across its axes do. Page Up and Page Down turn a page, Home
// and End go to the ends.
class ScrollFocus : public Selectable {
  public:
    Ref<ScrollRect> scroll;     // on the same object unless set
    float step = 90;            // canvas units an arrow moves
    float pageOverlap = 0.15f;  // of the view, kept in sight by a page turn

    void OnMove(MoveDirection direction) override;
    void OnSubmit() override {}

  protected:
    void Update() override;

  private:
    ScrollRect* Scroll() const;
};

}  // namespace engine::ui
