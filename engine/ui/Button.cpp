/*
 * Turns pointer events, focus and interactability into one visual state, and that state into a
 * tint. The event handlers only set a flag and call ApplyState, which works out the state, starts
 * or skips a fade and then calls the subclass hook. Update moves a running fade along and also
 * catches state changes that no handler reported. Clicks take a separate path, straight to
 * onClick.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
Color LerpColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

Button::State Button::StateFor(bool interactable, bool hovered, bool pressed) {
    if (!interactable) return State::Disabled;
    if (pressed) return State::Pressed;
    if (hovered) return State::Highlighted;
    return State::Normal;
}

Color Button::StateColor(const ColorBlock& colors, State state) {
    Color c = colors.normalColor;
    switch (state) {
        case State::Normal:
            break;
        case State::Highlighted:
            c = colors.highlightedColor;
            break;
        case State::Pressed:
            c = colors.pressedColor;
            break;
        case State::Disabled:
            c = colors.disabledColor;
            break;
    }
    const float m = colors.colorMultiplier;
    // The cap applies after multiplying, alpha included: 0.8 times 1.5 would be 1.2 and becomes 1.
    return {std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
            std::min(1.0f, c.a * m)};
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Button::OnEnable() {
    Selectable::OnEnable();
    ApplyState(true);
}

void Button::OnDisable() {
    Selectable::OnDisable();
    // Cleared here so that a button disabled under the pointer does not come back highlighted or
    // pressed. This must precede ApplyState, which reads both flags.
    hovered_ = pressed_ = false;
    ApplyState(true);
}

bool Button::IsInteractable() const {
    return interactable_ && CanvasGroup::On(gameObject()).interactable;
}

void Button::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    ApplyState(false);
}

Button::State Button::currentState() const {
    // The keyboard and pad focus shows as hover does.
    return StateFor(IsInteractable(), hovered_ || isSelected(), pressed_);
}

void Button::ApplyState(bool instant) {
    // Stored first because ApplyOwnTint reads it, and Update compares against it to notice the
    // next change.
    shown_ = currentState();
    ApplyOwnTint(instant);
    OnStateTransition(shown_, instant);
}

void Button::ApplyOwnTint(bool instant) {
    if (transition != Transition::ColorTint || !targetGraphic) return;
    const Color target = StateColor(colors, shown_);
    if (instant || colors.fadeDuration <= 0) {
        targetGraphic->SetTint(target);
        // A zero duration means no fade is running, so this also stops one already under way from
        // overwriting the tint in Update.
        fadeDuration_ = 0;
        from_ = to_ = target;
        return;
    }
    // Starts from the tint on screen, not the old state's colour, so a fade interrupted halfway
    // turns round without a jump.
    from_ = targetGraphic->tint();
    to_ = target;
    fadeElapsed_ = 0;
    fadeDuration_ = colors.fadeDuration;
}

void Button::Update() {
    // A canvas group above may change interactability at any time.
    if (currentState() != shown_) ApplyState(false);
    if (fadeDuration_ <= 0 || !targetGraphic) return;
    fadeElapsed_ += Time::deltaTime();
    // With a duration of 0.1 s, 0.05 s elapsed gives 0.5; the cap makes a long frame end exactly
    // on the target colour.
    const float t = std::min(1.0f, fadeElapsed_ / fadeDuration_);
    targetGraphic->SetTint(LerpColor(from_, to_, t));
    if (t >= 1) fadeDuration_ = 0;
}

void Button::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    ApplyState(false);
}

void Button::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    ApplyState(false);
}

void Button::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    ApplyState(false);
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    ApplyState(false);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Raise(this);
}

}  // namespace engine::ui
