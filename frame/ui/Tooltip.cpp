/*
 * Turns pointer events on UI elements into one shared tooltip that waits, fades in, follows its
 * element and fades out. A trigger works out an anchor point and a pivot from its screen corners
 * and passes them with the localized text to Show on the registered instance. Show and Dismiss
 * change the state, and Update moves the countdown and the alpha forward. Show also starts a
 * routine that pushes the tooltip back inside its canvas at the end of the frame.
 */
#include "frame/ui/Tooltip.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "rules/LocalizationTable.h"

using engine::Ref;
using engine::Vector2;
using engine::ui::RectTransform;

namespace {
Ref<Tooltip> instance;
}

Tooltip* Tooltip::Instance() {
    return instance.get();
}

void Tooltip::Awake() {
    if (instance && instance.get() != this) {
        // Marked at once, because Show may still be called before the destruction takes effect; it
        // then does nothing.
        duplicate_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
}

void Tooltip::OnDestroy() {
    // A duplicate that is destroyed leaves the registered tooltip in place.
    if (instance.get() == this) instance.reset();
}

void Tooltip::Start() {
    TakeRectangles();
}

void Tooltip::TakeRectangles() {
    rectTransform_ = GetComponent<RectTransform>();
    auto* canvas = gameObject()->GetComponentInParent<engine::ui::Canvas>();
    parentCanvasRectTransform_ = canvas != nullptr ? canvas->GetComponent<RectTransform>() : nullptr;
}

float Tooltip::alpha() const {
    return tooltipCanvasGroup ? tooltipCanvasGroup->alpha : 0;
}

void Tooltip::SetAlpha(float value) {
    if (tooltipCanvasGroup) tooltipCanvasGroup->alpha = std::clamp(value, 0.0f, 1.0f);
}

Vector2 Tooltip::ScreenPosition(const RectTransform& rect) {
    return rect.LocalToScreen().Apply({0, 0});
}

void Tooltip::SetScreenPosition(RectTransform& rect, Vector2 position) {
    // The anchored position counts in the parent's units, so both screen points are converted and
    // subtracted: under a parent scaled by 2, a move of 20 pixels adds 10. Without a parent, or
    // with a transform that can't be inverted, the screen difference is added as it is.
    Vector2 delta = position - ScreenPosition(rect);
    if (RectTransform* parent = rect.parentRect()) {
        engine::ui::Affine toLocal;
        if (parent->LocalToScreen().Invert(toLocal))
            delta = toLocal.Apply(position) - toLocal.Apply(ScreenPosition(rect));
    }
    rect.SetAnchoredPosition(rect.anchoredPosition() + delta);
}

void Tooltip::Show(const std::string& textToShow, Vector2 position, Vector2 transformPivot,
                   RectTransform* parentObjectTransform) {
    if (duplicate_) return;
    if (!rectTransform_) TakeRectangles();
    if (label) label->text = textToShow;
    if (rectTransform_) {
        // The pivot goes first, since the position that follows is where this pivot lands.
        rectTransform_->SetPivot(transformPivot);
        SetScreenPosition(*rectTransform_, position);
    }
    parentObjectTransform_ = parentObjectTransform;
    // Later motion is measured from here, so Update follows what the element does after this call.
    prevPosition_ = parentObjectTransform != nullptr ? ScreenPosition(*parentObjectTransform) : Vector2{0, 0};
    switch (state_) {
        case TooltipState::None:
        case TooltipState::Waiting:
            // A new request while waiting starts the full delay again.
            state_ = TooltipState::Waiting;
            timeCounterToShow_ = delayBeforeShow;
            break;
        case TooltipState::Dismissing:
            // Turns the running fade-out around from its present alpha, without a new delay: at
            // 0.6 it climbs from 0.6.
            state_ = TooltipState::FadeingIn;
            break;
        case TooltipState::FadeingIn:
        case TooltipState::FullVisible:
            break;
    }
    if (isActiveAndEnabled()) StartRoutine(KeepInsideCanvasAtEndOfFrame());
}

void Tooltip::Dismiss() {
    switch (state_) {
        case TooltipState::Waiting:
            state_ = TooltipState::None;
            break;
        case TooltipState::FadeingIn:
        case TooltipState::FullVisible:
            state_ = TooltipState::Dismissing;
            break;
        case TooltipState::None:
        case TooltipState::Dismissing:
            break;
    }
}

void Tooltip::Update() {
    // A trigger that is gone is no longer followed.
    if (parentObjectTransform_ && rectTransform_) {
        const Vector2 now = ScreenPosition(*parentObjectTransform_);
        // An element that went from (100, 50) to (110, 50) carries the tooltip 10 pixels right,
        // keeping the shift the canvas check gave it.
        if (now != prevPosition_)
            SetScreenPosition(*rectTransform_, ScreenPosition(*rectTransform_) + now - prevPosition_);
        prevPosition_ = now;
    }
    const float dt = engine::Time::deltaTime();
    switch (state_) {
        case TooltipState::Dismissing:
            // A frame of 0.1 s takes off 0.25, so a full fade needs about four of them; SetAlpha
            // clamps the last step.
            SetAlpha(alpha() - dt / fadeDuration);
            if (alpha() <= 0) state_ = TooltipState::None;
            break;
        case TooltipState::FadeingIn:
            SetAlpha(alpha() + dt / fadeDuration);
            if (alpha() >= 1) state_ = TooltipState::FullVisible;
            break;
        case TooltipState::Waiting:
            timeCounterToShow_ -= dt;
            if (timeCounterToShow_ <= 0) state_ = TooltipState::FadeingIn;
            break;
        case TooltipState::None:
        case TooltipState::FullVisible:
            break;
    }
}

engine::Routine Tooltip::KeepInsideCanvasAtEndOfFrame() {
    co_await engine::EndOfFrame();
    KeepInsideCanvas();
}

void Tooltip::KeepInsideCanvas() {
    if (state_ == TooltipState::None || !parentCanvasRectTransform_ || !rectTransform_) return;
    Vector2 own[4], canvas[4];
    rectTransform_->GetWorldCorners(own);
    parentCanvasRectTransform_->GetWorldCorners(canvas);
    Vector2 shift{0, 0};
    // Corner 0 is bottom left and 2 top right. With the canvas ending at x = 800 and the tooltip
    // at 830, the shift is -30; if it sticks out on both sides, the left and bottom edges win.
    if (own[0].x < canvas[0].x)
        shift.x = canvas[0].x - own[0].x;
    else if (own[2].x > canvas[2].x)
        shift.x = canvas[2].x - own[2].x;
    if (own[0].y < canvas[0].y)
        shift.y = canvas[0].y - own[0].y;
    else if (own[2].y > canvas[2].y)
        shift.y = canvas[2].y - own[2].y;
    if (shift != Vector2{0, 0}) SetScreenPosition(*rectTransform_, ScreenPosition(*rectTransform_) + shift);
}

TooltipTrigger::Placement TooltipTrigger::PlacementFor(const Vector2 corners[4], Pivot side) {
    // Starts at the element's centre and moves one coordinate to the chosen edge. For corners
    // (100, 100) to (200, 140), Up gives anchor (150, 140) and pivot (0.5, 0), so the tooltip's
    // bottom centre touches the top edge.
    Placement p{(corners[0] + corners[2]) / 2, {0.5f, 0.5f}};
    switch (side) {
        case Pivot::Up:
            p.anchor.y = corners[1].y;
            p.pivot = {0.5f, 0};
            break;
        case Pivot::Right:
            p.anchor.x = corners[2].x;
            p.pivot = {0, 0.5f};
            break;
        case Pivot::Bottom:
            p.anchor.y = corners[0].y;
            p.pivot = {0.5f, 1};
            break;
        case Pivot::Left:
            p.anchor.x = corners[0].x;
            p.pivot = {1, 0.5f};
            break;
    }
    return p;
}

void TooltipTrigger::Start() {
    rectTransform_ = GetComponent<RectTransform>();
    button_ = gameObject()->GetComponentInChildren<engine::ui::Button>();
    if (button_)
        button_->onClick.Subscribe(
            [](engine::ui::Button*) {
                if (Tooltip* tooltip = Tooltip::Instance()) tooltip->Dismiss();
            },
            this);
}

void TooltipTrigger::OnDestroy() {
    if (button_) button_->onClick.UnsubscribeAll(this);
}

void TooltipTrigger::OnPointerEnter(engine::ui::PointerEventData&) {
    Tooltip* tooltip = Tooltip::Instance();
    if (tooltip == nullptr) return;
    if (!rectTransform_) rectTransform_ = GetComponent<RectTransform>();
    if (!rectTransform_) return;
    Vector2 corners[4];
    rectTransform_->GetWorldCorners(corners);
    const Placement p = PlacementFor(corners, tooltipPinnedPivot);
    tooltip->Show(LocalizationTable::Current().Get(localizationKey), p.anchor, p.pivot, rectTransform_.get());
}

void TooltipTrigger::OnPointerExit(engine::ui::PointerEventData&) {
    // Dismisses the tooltip whichever trigger asked for it, so when the pointer moves straight to
    // another trigger, this exit has to arrive before that enter.
    if (Tooltip* tooltip = Tooltip::Instance()) tooltip->Dismiss();
}
