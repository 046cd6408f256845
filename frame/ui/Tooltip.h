#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine::ui

enum class TooltipState { None = 0, Waiting = 1, FadeingIn = 2, FullVisible = 3, Dismissing = 4 };

// The side of the trigger the tooltip is pinned to.
enum class Pivot { Up = 0, Right = 1, Bottom = 2, Left = 3 };

// The one tooltip of a screen: shown next to an element after the pointer rested on it for 0.9 s,
// faded in and out over 0.4 s, moved along with its element and kept inside its canvas. Positions
// are screen pixels (origin bottom left), the UI's world space.
class Tooltip : public engine::Component {
  public:
    static constexpr float delayBeforeShow = 0.9f;
    static constexpr float fadeDuration = 0.4f;

    engine::Ref<engine::ui::CanvasGroup> tooltipCanvasGroup;
    engine::Ref<engine::ui::Text> label;

    static Tooltip* Instance();

    void Show(const std::string& textToShow, engine::Vector2 position, engine::Vector2 transformPivot,
              engine::ui::RectTransform* parentObjectTransform);
    void Dismiss();

    TooltipState state() const { return state_; }
    float alpha() const;

    // Where an element's pivot is on the screen, and moving it there.
    static engine::Vector2 ScreenPosition(const engine::ui::RectTransform& rect);
    static void SetScreenPosition(engine::ui::RectTransform& rect, engine::Vector2 position);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void TakeRectangles();
    void SetAlpha(float alpha);
    engine::Routine KeepInsideCanvasAtEndOfFrame();
    void KeepInsideCanvas();

    engine::Ref<engine::ui::RectTransform> rectTransform_;
    engine::Ref<engine::ui::RectTransform> parentCanvasRectTransform_;
    TooltipState state_ = TooltipState::None;
    float timeCounterToShow_ = delayBeforeShow;
    engine::Ref<engine::ui::RectTransform> parentObjectTransform_;
    engine::Vector2 prevPosition_{0, 0};
    bool duplicate_ = false;
};

// On a UI element: asks for the tooltip with its text when the pointer enters, dismisses it when the
// pointer leaves or the element's button is clicked.
class TooltipTrigger : public engine::Component,
                       public engine::ui::IPointerEnterHandler,
                       public engine::ui::IPointerExitHandler {
  public:
    std::string localizationKey;
    Pivot tooltipPinnedPivot = Pivot::Up;

    // Used from the next pointer enter on.
    void SetLocalizationKey(std::string key) { localizationKey = std::move(key); }

    void OnPointerEnter(engine::ui::PointerEventData& data) override;
    void OnPointerExit(engine::ui::PointerEventData& data) override;

    // The anchor point and the tooltip pivot for a side of an element's screen corners
    // (bottom left, top left, top right, bottom right).
    struct Placement {
        engine::Vector2 anchor;
        engine::Vector2 pivot;
    };
    static Placement PlacementFor(const engine::Vector2 corners[4], Pivot side);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Ref<engine::ui::RectTransform> rectTransform_;
    engine::Ref<engine::ui::Button> button_;
};
