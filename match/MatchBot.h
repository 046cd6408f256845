#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

class GameplayController;

// Plays the human seats of a local match for development runs and tests: bids, the first-player choice
// and whole turns as a computer player of the given level would, entered step by step through the match
// driver's own input handlers and the open message pop-up's buttons (card, set and ship, one click per
// army, source then target for a move, the victim's choice, the Builders answer, skip, end of turn), then
// the next game of a set. It never calls the rules itself.
class MatchBot : public engine::Component {
  public:
    PlayerType level = PlayerType::AIMedium;
    // Frames between two inputs, so that the driver's routines and the pop-ups move on.
    int framesPerInput = 3;
    engine::Ref<GameplayController> controller;

    bool SetEnded() const;
    int TurnsPlayed() const { return turnsPlayed; }
    // Inputs the driver turned down (a refused move, a skip instead), as "player: what".
    const std::vector<std::string>& Fallbacks() const { return fallbacks; }

  protected:
    void Update() override;

  private:
    bool answerMessage();
    void playTurnStep();
    void planTurn();

    int wait = 0;
    int plannedPlayer = -1;
    int plannedRound = -1;
    std::shared_ptr<ComplexPlayerTurnInfo> plan;
    std::size_t nextMove = 0;
    int clicksDone = 0;
    bool cardDone = false;
    int turnsPlayed = 0;
    std::vector<std::string> fallbacks;
};
