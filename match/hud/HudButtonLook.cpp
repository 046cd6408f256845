#include "match/hud/HudButtonLook.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "frame/ui/OwnStateTint.h"

using engine::Color;
using engine::ui::Button;

engine::ColorBlock HudButtonLook::Colors() {
    engine::ColorBlock c;
    c.normalColor = Color::White();
    c.highlightedColor = Color::White();  // the wash lightens; a tint can only darken
    c.pressedColor = Color(kPressedShade, kPressedShade, kPressedShade, 1);
    c.disabledColor = Color::White().WithAlpha(kDisabledAlpha);
    return c;
}

Color HudButtonLook::WashFor(Color face) {
    // A white face takes its colours from its sprite: only a light veil can lighten that.
    if (face.r > 0.97f && face.g > 0.97f && face.b > 0.97f) return Color::White().WithAlpha(kWashAlpha);
    auto up = [](float v) { return std::min(1.0f, v * kHoverGain + kHoverLift); };
    return Color(up(face.r), up(face.g), up(face.b), face.a);
}

HudButtonLook* HudButtonLook::Dress(Button* button, bool fadeWhenDisabled) {
    if (button == nullptr) return nullptr;
    button->colors = Colors();
    if (!fadeWhenDisabled) button->colors.disabledColor = button->colors.normalColor;
    // The look tints the face itself: the toolkit's tint would fade it whenever a window it stands in
    // takes no input for a moment (coming in, going out), and then the button reads as off.
    button->transition = Button::Transition::None;
    if (button->targetGraphic) button->targetGraphic->SetTint(Color::White());
    auto* look = button->gameObject()->AddComponent<HudButtonLook>();
    look->button = button;
    look->fadeWhenDisabled = fadeWhenDisabled;
    auto* face = dynamic_cast<engine::ui::Image*>(button->targetGraphic.get());
    if (face != nullptr) {
        // The face's own shape, first under it so that icons and labels stay on top.
        engine::GameObject* o = engine::GameObject::Create("HoverWash", face->gameObject());
        o->AddComponent<engine::ui::RectTransform>()->Stretch();
        o->SetAsFirstSibling();
        auto* wash = o->AddComponent<engine::ui::Image>();
        wash->SetSprite(face->sprite());
        wash->type = face->type;
        wash->preserveAspect = face->preserveAspect;
        wash->color = WashFor(face->color);
        wash->raycastTarget = false;
        wash->SetEnabled(false);
        look->wash = wash;
    }
    return look;
}

void HudButtonLook::DressAll(engine::GameObject* root) {
    if (root == nullptr) return;
    std::vector<engine::GameObject*> open{root};
    while (!open.empty()) {
        engine::GameObject* o = open.back();
        open.pop_back();
        for (auto* button : o->GetComponents<Button>()) {
            if (o->GetComponent<HudButtonLook>() == nullptr) Dress(button);
        }
        for (std::size_t i = 0; i < o->childCount(); ++i) open.push_back(o->GetChild(i));
    }
}

std::vector<engine::ui::Graphic*> HudButtonLook::Content() const {
    std::vector<engine::ui::Graphic*> out;
    const engine::ui::Graphic* face = button ? button->targetGraphic.get() : nullptr;
    // Walks down, leaving out the face, the wash and any button nested inside with its own looks.
    std::vector<engine::GameObject*> open{gameObject()};
    while (!open.empty()) {
        engine::GameObject* o = open.back();
        open.pop_back();
        if (o != gameObject() && o->GetComponent<engine::ui::Selectable>() != nullptr) continue;
        for (auto* g : o->GetComponents<engine::ui::Graphic>()) {
            if (g != face && g != wash.get()) out.push_back(g);
        }
        for (std::size_t i = 0; i < o->childCount(); ++i) open.push_back(o->GetChild(i));
    }
    return out;
}

void HudButtonLook::Show(Button::State state) {
    shown_ = state;
    if (wash) {
        // The face may have taken another sprite since (a sprite set late, a button that changes icon).
        auto* face = dynamic_cast<engine::ui::Image*>(button ? button->targetGraphic.get() : nullptr);
        if (face != nullptr && face->sprite() != wash->sprite()) wash->SetSprite(face->sprite());
        if (face != nullptr) wash->color = WashFor(face->color);
        wash->SetEnabled(state == Button::State::Highlighted);
    }
    if (button && button->targetGraphic)
        button->targetGraphic->SetTint(Button::StateColor(button->colors, state));
    // Back to rest first, then the state's own changes from there.
    for (auto& n : nudged_) {
        if (n.rect) n.rect->SetAnchoredPosition(n.base);
    }
    nudged_.clear();
    for (auto& g : faded_) {
        if (g) g->SetTint(Color::White());
    }
    faded_.clear();
    // What a layout group places is left where it put it.
    if (state == Button::State::Pressed && GetComponent<engine::ui::LayoutGroup>() == nullptr) {
        for (std::size_t i = 0; i < gameObject()->childCount(); ++i) {
            auto* rect = gameObject()->GetChild(i)->GetComponent<engine::ui::RectTransform>();
            if (rect == nullptr) continue;
            nudged_.push_back({rect, rect->anchoredPosition()});
            rect->SetAnchoredPosition(rect->anchoredPosition() + engine::Vector2{0, -kNudge});
        }
    }
    if (state == Button::State::Disabled && fadeWhenDisabled) {
        for (auto* g : Content()) {
            g->SetTint(Color::White().WithAlpha(kDisabledAlpha));
            faded_.emplace_back(g);
        }
    }
}

void HudButtonLook::OnDisable() {
    Show(Button::State::Normal);
}

void HudButtonLook::Update() {
    if (!button) return;
    // Off only by its own flag: a window that holds back its input while it moves keeps its buttons' looks.
    Button::State state = OwnStateTint::Shown(*button);
    if (state == Button::State::Disabled && !fadeWhenDisabled) state = Button::State::Normal;
    if (state != shown_) Show(state);
}
