#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

// A thin bar beside a scrolled page: shown only while the page is taller than its view, its thumb as long
// as the share of the page in view and where that share stands, so a page cut at the view's edge reads as
// one that goes on.
class ScrollIndicator : public engine::Component {
  public:
    engine::Ref<engine::ui::ScrollRect> scroll;
    engine::Ref<engine::ui::RectTransform> thumb;  // a child of this object's own rectangle, the track
    float minThumb = 40;                           // canvas units

    // The thumb's share of the track and its top, 0 at the track's top to 1 - share at its bottom; share 1
    // when everything is in view (pure).
    static float Share(float viewHeight, float contentHeight);
    static float Top(float share, float normalizedFromBottom);

  protected:
    void Update() override;
};

// The bar along the right edge of `parent`, `right` units in from it and `top` and `bottom` from its ends.
ScrollIndicator* BuildScrollIndicator(engine::GameObject* parent, engine::ui::ScrollRect* scroll, float right,
                                      float top, float bottom);
