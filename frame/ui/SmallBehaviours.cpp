/*
 * Small UI components that react to clicks and button states. PlaySoundOnClick and VisibleSwitch
 * subscribe in Start under their own pointer and unsubscribe with it in OnDestroy, so no handler
 * outlives its component. ButtonWithGraphicsContent caches the graphics below it, records a fade
 * for each on a state change and advances the fades in Update. VisibleSwitch keeps a visible flag
 * and turns its arrow to match, at once or by a tween.
 */
#include "frame/ui/SmallBehaviours.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "frame/ui/EdgePinedPanel.h"
#include "frame/ui/UIOnClickEventDetector.h"

using engine::Color;
using engine::Ref;

void PlaySoundOnClick::Start() {
    clickEventDetector_ = GetComponent<UIOnClickEventDetector>();
    // A detector already on the object is shared; one is added if there is none.
    if (!clickEventDetector_) clickEventDetector_ = gameObject()->AddComponent<UIOnClickEventDetector>();
    clickEventDetector_->OnClick.Subscribe(
        [this](engine::GameObject* clicked) {
            // Ignores clicks reported for another object. The silent flag is read at click time,
            // so it can change after Start.
            if (clicked != gameObject() || silentButton_) return;
            SoundEffects::PlayFx(soundType);
        },
        this);
}

void PlaySoundOnClick::OnDestroy() {
    if (clickEventDetector_) clickEventDetector_->OnClick.UnsubscribeAll(this);
}

Color ButtonWithGraphicsContent::getColorForState(State state) const {
    switch (state) {
        case State::Normal:
            return colors.normalColor;
        case State::Highlighted:
            return colors.highlightedColor;
        case State::Pressed:
            return colors.pressedColor;
        case State::Disabled:
            return colors.disabledColor;
    }
    return Color(0, 0, 0, 1);
}

// The list is a snapshot: a graphic added later is not tinted until RefreshGraphics collects
// again.
void ButtonWithGraphicsContent::CollectGraphics() {
    collected_ = true;
    m_graphics.clear();
    for (engine::ui::Graphic* g : gameObject()->GetComponentsInChildren<engine::ui::Graphic>())
        m_graphics.emplace_back(g);
}

void ButtonWithGraphicsContent::OnStateTransition(State state, bool instant) {
    const Color color = getColorForState(state);
    if (!gameObject()->activeInHierarchy() || transition != Transition::ColorTint || !targetGraphic) return;
    if (!collected_) CollectGraphics();
    const float m = colors.colorMultiplier;
    const Color target(color.r * m, color.g * m, color.b * m, color.a * m);
    fades_.clear();
    for (const Ref<engine::ui::Graphic>& g : m_graphics) {
        if (g) fades_.push_back({g, g->tint(), target});
    }
    fadeElapsed_ = 0;
    fadeDuration_ = instant ? 0 : colors.fadeDuration;
    if (fadeDuration_ <= 0) {
        for (Fade& f : fades_) f.graphic->SetTint(target);
        fades_.clear();
    }
}

void ButtonWithGraphicsContent::Update() {
    Button::Update();
    if (fades_.empty()) return;
    fadeElapsed_ += engine::Time::deltaTime();
    // The share of time passed is capped at 1, so a long frame lands on the target and not beyond
    // it. Halfway from 1 to 0.5 the tint is 0.75.
    const float t = fadeDuration_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1;
    for (Fade& f : fades_) {
        if (!f.graphic) continue;
        f.graphic->SetTint({f.from.r + (f.to.r - f.from.r) * t, f.from.g + (f.to.g - f.from.g) * t,
                            f.from.b + (f.to.b - f.from.b) * t, f.from.a + (f.to.a - f.from.a) * t});
    }
    if (t >= 1) fades_.clear();
}

void ButtonWithGraphicsContent::RefreshGraphics() {
    CollectGraphics();
    if (!targetGraphic) return;
    // Running fades are dropped first, or the next Update would overwrite the colour set here.
    fades_.clear();
    const Color color = getColorForState(currentState());
    for (const Ref<engine::ui::Graphic>& g : m_graphics) {
        if (g) g->SetTint(color);
    }
}

void VisibleSwitch::Start() {
    // A button assigned beforehand wins over the one on this object.
    if (!switchButton) switchButton = GetComponent<engine::ui::Button>();
    if (switchButton) switchButton->onClick.Subscribe([this](engine::ui::Button*) { OnClick(); }, this);
    TurnArrowAtOnce();
}

void VisibleSwitch::OnDestroy() {
    if (switchButton) switchButton->onClick.UnsubscribeAll(this);
}

void VisibleSwitch::SetVisibleState(bool visible) {
    visibleState_ = visible;
    TurnArrowAtOnce();
}

void VisibleSwitch::TurnArrowAtOnce() {
    if (!arrowImage) return;
    arrowImage->transform().SetLocalRotation(visibleState_ ? degreesValueWhenVisible : degreesValueWhenHide);
}

void VisibleSwitch::OnClick() {
    // With a panel the flag is copied from it rather than flipped, so it cannot end up inverted
    // against the panel; without one each click flips it. This happens even when there is no arrow
    // to turn.
    visibleState_ = parentPanel ? parentPanel->IsVisbile() : !visibleState_;
    if (!arrowImage) return;
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;
    engine::GameObject* arrow = arrowImage->gameObject();
    // Stopping the earlier tween keeps two from turning the same arrow. The new one starts at the
    // present angle, so a second click at 90 degrees turns back from 90.
    engine->tweens().Stop(arrow, arrowTweenName);
    engine::TweenOptions options;
    options.ease = engine::Ease::Linear;
    options.name = arrowTweenName;
    // The setter holds a checked reference because the arrow may be destroyed while the tween
    // runs.
    Ref<engine::GameObject> target(arrow);
    engine->tweens().ValueFloat(
        arrow, arrow->transform().localRotation(),
        visibleState_ ? degreesValueWhenVisible : degreesValueWhenHide,
        AnimationsConsts::ShowHidePanelArrowRotationAnimationDuration,
        [target](float degrees) {
            if (target) target->transform().SetLocalRotation(degrees);
        },
        {}, options);
}
