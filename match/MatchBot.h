#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"

class BigCardView;
class GameplayController;
class Region;
class TutorialMessageView;
namespace engine::ui {
class Button;
}

// Plays the human seats of a local match for development runs and tests as a player would: it reads the
// HUD and clicks screen points through the engine's input queue (the centres of the buttons' rectangles,
// a free point of a region's outline, a drag of the board where a panel hides it), so the colliders, the
// map click filter and the UI raycasts decide. Its choices are a computer player's of the given level:
// bids, the first player and whole turns (card and set or the ship row, one click per army, source then
// target for a move, the victim, the Builders answer, skip, end of turn), then the next game of a set.
// It never calls the rules or the driver's handlers.
class MatchBot : public engine::Component {
  public:
    PlayerType level = PlayerType::AIMedium;
    // Frames after a click before the next look at the HUD, so that the routines and pop-ups move on.
    int framesPerInput = 3;
    engine::Ref<GameplayController> controller;

    bool SetEnded() const;
    // Turns of the human seats played to their end.
    int TurnsPlayed() const;
    // Inputs the driver turned down (a refused move, a skip instead), as "player: what".
    const std::vector<std::string>& Fallbacks() const { return fallbacks; }
    // Clicks made, and drags of the board to bring a hidden region into the free area.
    int Clicks() const { return clicks; }
    int Drags() const { return drags; }

  protected:
    void Update() override;

  private:
    enum class RegionClick { Clicked, Moving, Unreachable };

    bool plannedTurnOver() const;
    bool answerMessage();
    void playBid();
    void playFirstPlayer();
    void playTurnStep();
    bool pickCard();
    bool cardArrived(const BigCardView* big);
    void planTurn();
    void skip(const std::string& why);

    void queueClick(engine::Vector2 at, std::function<void()> then = {});
    bool click(const engine::ui::Button* button, std::function<void()> then = {});
    RegionClick clickRegion(Region* region, std::function<void()> then);

    engine::Ref<TutorialMessageView> tutorial;
    std::deque<std::function<void()>> steps;
    int plannedPlayer = -1;
    int plannedRound = -1;
    int plannedGame = -1;
    std::shared_ptr<ComplexPlayerTurnInfo> plan;
    std::size_t nextMove = 0;
    int clicksDone = 0;
    bool cardFallbackNoted = false;
    bool shipDone = false;
    int stepLooks = 0;
    int dragTries = 0;
    const void* presentedSeen = nullptr;
    double presentedAt = 0;
    int bidder = -1;
    int bidWanted = 0;
    int firstPlayerTurns = 0;
    int turnsPlayed = 0;
    int clicks = 0;
    int drags = 0;
    std::vector<std::string> fallbacks;
};
