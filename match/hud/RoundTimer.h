#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "match/hud/TurnTimerFacade.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

// The turn countdown of live online games: minutes and seconds left ("{0}:{1:00}"), a gauge of the
// time used of 180 s, the label red from 10 s down. Its object is active exactly while the facade's
// turn timer runs.
//
// Usage: put it on the HUD (BuildRoundTimer); it listens to TurnTimerFacade::Active() by itself.
class RoundTimer : public engine::Component {
  public:
    static constexpr float turnTime = 180.0f;
    static constexpr int redFromSeconds = 10;

    engine::Ref<engine::ui::Text> timerLabel;
    engine::Ref<engine::ui::Image> timerImage, glowImage;
    engine::Color labelDefaultColor = engine::Color::White();

    static std::string TimeText(int wholeSeconds);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void refreshActiveState();
    void onTimeElapsed(float remainingTime);

    int prevTime = -1;
    TurnTimerFacade* stateSource_ = nullptr;
    TurnTimerFacade* elapsedSource_ = nullptr;
};

namespace engine {
class GameObject;
}
// Below the menu button at the top left.
RoundTimer* BuildRoundTimer(engine::GameObject* canvas);
