#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

// The base of the panels that slide in from a screen edge and out just past it. It knows nothing of
// game data: it works out the two pinned positions from the panel's own size, keeps the shown flag,
// runs the slide and fades the scene's shade with it when there is one.
class EdgePinedPanel : public engine::Component {
  public:
    enum class PinedEdge : std::int32_t { Up = 0, Bottom = 1, Left = 2, Right = 3 };

    static constexpr float SlideDuration = 0.7f;
    static constexpr float ShadeAlpha = 76.0f / 255.0f;

    // Only a flag: writing it moves nothing. The setter stays public for the frame's widgets.
    virtual bool IsVisbile() const { return visible_; }
    virtual void SetIsVisbile(bool visible) { visible_ = visible; }
    bool IsAnimating() const { return animating_; }

    // Set by the scene before the first frame.
    PinedEdge pinedEdge = PinedEdge::Up;
    engine::Ref<engine::ui::Image> screenShade;

    engine::Vector2 VisiblePosition() const { return visiblePosition; }
    engine::Vector2 HiddenPosition() const { return hiddenPosition; }

  protected:
    void Start() override;
    virtual void recalculatePinedPositions();

    void setPanelPosition(bool visible);
    void startPanelVisibleAnimation(bool show);
    void startPanelVisibleAnimationToAnchoredPosition(engine::Vector2 targetPosition,
                                                      float animationDuration);
    engine::Routine makePanelVisibleAnimationToAnchoredPosition(engine::Vector2 targetPosition,
                                                                float animationDuration);

    engine::Ref<engine::ui::RectTransform> panelRectTransform;
    engine::Vector2 visiblePosition{0, 0};
    engine::Vector2 hiddenPosition{0, 0};

  private:
    bool visible_ = false;
    bool animating_ = false;
};
