#pragma once

#include <vector>

#include "engine/ColorBlock.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "engine/ui/Button.h"

namespace engine {
class GameObject;
}

namespace engine::ui {
class Graphic;
class Image;
class RectTransform;
}  // namespace engine::ui

// The HUD buttons' own looks in the flat style, in place of the toolkit's faint grey tints: hover (and the
// keyboard's or pad's focus) lays the face's own shape over it, lighter in the face's own hue, so that it
// reads as live and never as the faded disabled face; pressed darkens the face and nudges what lies on it
// down, disabled (by the button's own flag, not by a window holding back its input) fades the face and
// its icons and labels alike.
class HudButtonLook : public engine::Component {
  public:
    static constexpr float kWashAlpha = 0.35f;  // the veil over a face coloured by its sprite
    static constexpr float kHoverGain = 1.3f;   // a coloured face: brighter, its hue kept
    static constexpr float kHoverLift = 0.06f;
    static constexpr float kPressedShade = 0.72f;
    static constexpr float kDisabledAlpha = 0.4f;
    static constexpr float kNudge = 3;

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> wash;
    // Off where a button that cannot be clicked still shows at full strength (the shown tab, a token).
    bool fadeWhenDisabled = true;

    // Dresses the button: its colour block and the look beside it. The face is its target graphic. A
    // button dressed without the disabled fade keeps its face at full strength when off as well.
    static HudButtonLook* Dress(engine::ui::Button* button, bool fadeWhenDisabled = true);
    // Dresses every button under root (root too) that has no look yet: for layouts built elsewhere.
    static void DressAll(engine::GameObject* root);
    static engine::ColorBlock Colors();
    // The wash over a face of this colour.
    static engine::Color WashFor(engine::Color face);

    engine::ui::Button::State Shown() const { return shown_; }

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    void Show(engine::ui::Button::State state);
    std::vector<engine::ui::Graphic*> Content() const;

    struct Nudged {
        engine::Ref<engine::ui::RectTransform> rect;
        engine::Vector2 base;
    };
    std::vector<Nudged> nudged_;
    std::vector<engine::Ref<engine::ui::Graphic>> faded_;
    engine::ui::Button::State shown_ = engine::ui::Button::State::Normal;
};
