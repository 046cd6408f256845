#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/Button.h"

// Tints a button's face by its states as the toolkit does, save that the disabled colour shows only
// when the button itself is switched off: a pop-up refuses input while it comes in and goes out, and
// the toolkit's tint would fade its buttons for that moment, so that they read as off and the still
// window counts as changing on every frame of its motion. Input is refused there all the same.
class OwnStateTint : public engine::Component {
  public:
    engine::Ref<engine::ui::Button> button;

    // Puts the tint on the button (on its object) in place of the toolkit's.
    static OwnStateTint* Dress(engine::ui::Button* button);
    // The state shown: the button's own, with a refusal from the groups above shown as normal.
    static engine::ui::Button::State Shown(const engine::ui::Button& button);

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    void Apply(bool instant);

    engine::ui::Button::State shown_ = engine::ui::Button::State::Normal;
    engine::Color from_ = engine::Color::White(), to_ = engine::Color::White();
    float elapsed_ = 0, duration_ = 0;
};
