/*
 * Keeps a button's face coloured by the button's own state. A change of state starts a fade from
 * the colour on the face to that state's colour, and each frame's update moves it along until its
 * duration is set back to zero. Dressing a button first turns off the button's built-in
 * transition, so that the two do not both write the tint.
 */
#include "frame/ui/OwnStateTint.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"

using engine::Color;
using engine::ui::Button;

OwnStateTint* OwnStateTint::Dress(Button* button) {
    if (button == nullptr) return nullptr;
    button->transition = Button::Transition::None;
    auto* tint = button->gameObject()->AddComponent<OwnStateTint>();
    tint->button = button;
    tint->Apply(true);
    return tint;
}

Button::State OwnStateTint::Shown(const Button& button) {
    const Button::State state = button.currentState();
    return state == Button::State::Disabled && button.interactable() ? Button::State::Normal : state;
}

void OwnStateTint::OnEnable() {
    Apply(true);
}

void OwnStateTint::Apply(bool instant) {
    if (!button || !button->targetGraphic) return;
    shown_ = Shown(*button);
    const Color target = Button::StateColor(button->colors, shown_);
    if (instant || button->colors.fadeDuration <= 0) {
        button->targetGraphic->SetTint(target);
        from_ = to_ = target;
        duration_ = 0;
        return;
    }
    // Starting from the present tint lets a change in mid-fade carry on without a jump.
    from_ = button->targetGraphic->tint();
    to_ = target;
    elapsed_ = 0;
    duration_ = button->colors.fadeDuration;
}

void OwnStateTint::Update() {
    if (!button || !button->targetGraphic) return;
    if (Shown(*button) != shown_) Apply(false);
    if (duration_ <= 0) return;
    elapsed_ += engine::Time::deltaTime();
    // The cap stops an overshoot: 0.15 s into a 0.1 s fade gives 1, not 1.5.
    const float t = std::min(1.0f, elapsed_ / duration_);
    button->targetGraphic->SetTint({from_.r + (to_.r - from_.r) * t, from_.g + (to_.g - from_.g) * t,
                                    from_.b + (to_.b - from_.b) * t, from_.a + (to_.a - from_.a) * t});
    if (t >= 1) duration_ = 0;
}
