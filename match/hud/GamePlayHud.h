#pragma once

#include "match/hud/HudView.h"

class AchievementsPanel;
class BidAndOrderPanel;
class CardsPanel;
class ChoosePlayerPanel;
class CurrentPlayerPanel;
class ExpectedActionsPanel;
class EdgePinedPanel;
class GameState;
class MultiplayerFacade;
class PlayersPanel;
namespace engine {
class GameObject;
}

// Told of every panel at a screen edge, so that the camera's free area can leave it out. The match
// scene's canvas manager fills it.
class HudPanelsSink {
  public:
    virtual ~HudPanelsSink() = default;
    virtual void AddEdgePanel(EdgePinedPanel* panel) = 0;
};

// The HUD canvas of the match scene, each panel at its edge. The panels place themselves hidden at
// their first frame; the driver refreshes them from then on.
struct GamePlayHud {
    engine::GameObject* canvas = nullptr;
    PlayersPanel* playersPanel = nullptr;
    CurrentPlayerPanel* currentPlayerPanel = nullptr;
    BidAndOrderPanel* bidAndOrderPanel = nullptr;
    // The card row (its trays are edge panels of their own), the expected actions, the choose-player
    // pop-up: the driver drives them by their operations and events.
    CardsPanel* cardsPanel = nullptr;
    ExpectedActionsPanel* expectedActionsPanel = nullptr;
    ChoosePlayerPanel* choosePlayerPanel = nullptr;
    // The unlock notices, above the other panels; they hear the match's achievement checks by themselves.
    AchievementsPanel* achievementsPanel = nullptr;

    // The players column and the banner follow the state; the bid panel follows the driver's calls.
    void Refresh(const HudView& view) const;
    void Refresh(const GameState* state, const MultiplayerFacade& multiplayer) const;
};

GamePlayHud BuildGamePlayHud(HudPanelsSink* sink = nullptr);
