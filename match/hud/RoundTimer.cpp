/*
 * Shows the countdown of a turn as a clock text and a gauge, fed by events of the active
 * TurnTimerFacade. The state subscription lasts from Awake to OnDestroy, since a hidden widget
 * must still hear that the timer has started; the elapsed-time one lasts only while the widget is
 * enabled. A facade therefore has to be set before Awake for the widget to follow it.
 */
#include "match/hud/RoundTimer.h"

#include <cmath>
#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ui/SmallBehaviours.h"
#include "match/hud/HudWidgets.h"
#include "rules/GameState.h"

namespace {
TurnTimerFacade* activeFacade = nullptr;
}  // namespace

TurnTimerFacade* TurnTimerFacade::Active() {
    return activeFacade;
}

void TurnTimerFacade::SetActive(TurnTimerFacade* facade) {
    activeFacade = facade;
}

std::string RoundTimer::TimeText(int wholeSeconds) {
    char text[32];
    // Seconds are padded to two digits: 125 becomes "2:05".
    std::snprintf(text, sizeof text, "%d:%02d", wholeSeconds / 60, wholeSeconds % 60);
    return text;
}

void RoundTimer::Awake() {
    if (timerLabel) labelDefaultColor = timerLabel->color;
    stateSource_ = TurnTimerFacade::Active();
    if (stateSource_ != nullptr) {
        stateSource_->OnTurnTimerStateChanged.Subscribe(
            [this](TurnTimerFacade*, TurnTimerFacade::TurnTimerState) { refreshActiveState(); }, this);
    }
}

void RoundTimer::OnEnable() {
    elapsedSource_ = TurnTimerFacade::Active();
    if (elapsedSource_ != nullptr) {
        elapsedSource_->OnTimeElapsed.Subscribe([this](TurnTimerFacade*, float left) { onTimeElapsed(left); },
                                                this);
    }
    refreshActiveState();
}

void RoundTimer::OnDisable() {
    // Unsubscribes only if the facade is still the active one; the kept pointer may otherwise
    // refer to an object that is gone, so it is compared but not used.
    if (elapsedSource_ != nullptr && elapsedSource_ == TurnTimerFacade::Active()) {
        elapsedSource_->OnTimeElapsed.UnsubscribeAll(this);
    }
    elapsedSource_ = nullptr;
}

void RoundTimer::OnDestroy() {
    if (stateSource_ != nullptr && stateSource_ == TurnTimerFacade::Active()) {
        stateSource_->OnTurnTimerStateChanged.UnsubscribeAll(this);
    }
    stateSource_ = nullptr;
}

void RoundTimer::refreshActiveState() {
    TurnTimerFacade* facade = TurnTimerFacade::Active();
    const bool active = facade != nullptr && facade->IsTurnTimerRunning();
    // Read before SetActive, so the button is refreshed just when the widget goes from hidden to
    // shown.
    const bool wasActive = gameObject()->activeSelf();
    gameObject()->SetActive(active);
    if (active && !wasActive) {
        // The graphic button around the widget, when there is one, takes its fresh graphics.
        for (engine::Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
            if (auto* button = t->gameObject()->GetComponent<ButtonWithGraphicsContent>()) {
                button->RefreshGraphics();
                break;
            }
        }
    }
}

void RoundTimer::onTimeElapsed(float remainingTime) {
    if (!isActiveAndEnabled()) return;
    TurnTimerFacade* facade = TurnTimerFacade::Active();
    const GameState* state = GameState::GameStateInstance();
    if (facade == nullptr || state == nullptr || !state->MultiplayerGame() || !facade->IsSyncGame()) return;
    // Time is cut to whole seconds, so text and gauge change once a second at most; after the end
    // of the game the last time stays.
    const int t = static_cast<int>(std::trunc(remainingTime));
    if (t == prevTime || state->IsCurrentGameEnded()) return;
    prevTime = t;
    if (timerLabel) {
        timerLabel->text = TimeText(t);
        timerLabel->color = t <= redFromSeconds ? engine::Color::FromBytes(225, 35, 40) : labelDefaultColor;
    }
    // Fills as time runs out: with 45 left of a turnTime of 180 it stands at 0.75.
    if (timerImage) timerImage->SetFillAmount(1.0f - remainingTime / turnTime);
}

RoundTimer* BuildRoundTimer(engine::GameObject* canvas) {
    using namespace HudWidgets;
    engine::GameObject* o = Node("RoundTimer", canvas, {0, 1}, {0, 1}, {14, -114}, {132, 48});
    Panel("Back", o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {132, 48}, HudArt::kWoodDark, 14);
    Picture("GaugeTrack", o, {0, 0.5f}, {24, 0}, {38, 38}, "gauge_ring", HudArt::kWood);
    auto* gauge = Picture("Gauge", o, {0, 0.5f}, {24, 0}, {38, 38}, "gauge_ring", HudArt::kGold);
    gauge->type = engine::ui::Image::Type::Filled;
    gauge->SetFillAmount(0);
    Picture("Hourglass", o, {0, 0.5f}, {24, 0}, {24, 24}, "ic_timer");
    auto* label = Label("Time", o, {0, 0.5f}, {0, 0.5f}, {48, 0}, {78, 36}, 24,
                        engine::ui::TextAnchor::MiddleCenter, engine::Color::White(), true);
    label->text = "3:00";
    // It hides itself at once while no countdown runs.
    auto* timer = o->AddComponent<RoundTimer>();
    timer->timerLabel = label;
    timer->timerImage = gauge;
    // Awake reads the label's colour only if the label is already there, so here it is set by
    // hand; it is the colour the text has outside the red seconds.
    timer->labelDefaultColor = label->color;
    return timer;
}
