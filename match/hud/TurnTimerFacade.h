#pragma once

#include "engine/Event.h"

// What the HUD hears of the online turn countdown. The online layer installs its facade; until then
// none exists and the countdown widget stays hidden.
class TurnTimerFacade {
  public:
    enum class TurnTimerState : int { Off = 0, Running = 1, Pasued = 2 };

    virtual ~TurnTimerFacade() = default;

    engine::Event<TurnTimerFacade*, TurnTimerState> OnTurnTimerStateChanged;
    // The remaining turn time in seconds, at each countdown step.
    engine::Event<TurnTimerFacade*, float> OnTimeElapsed;

    virtual bool IsTurnTimerRunning() const = 0;
    // The room's game is a live game.
    virtual bool IsSyncGame() const = 0;

    // Null while no facade exists. The facade outlives every widget that listens to it, or is
    // replaced only between scenes.
    static TurnTimerFacade* Active();
    static void SetActive(TurnTimerFacade* facade);
};
