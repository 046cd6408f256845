#pragma once

class EndGamePanel;
class PlayerGameResultDataView;
class PlayerSetResultDataView;
namespace engine {
class GameObject;
}

// The results pop-up, full-screen under the HUD canvas and hidden: a tab per game of a three-game set
// and one for the set (tabsForGames 3), the title alone for one game. The rows are made on first use.
EndGamePanel* BuildEndGamePanel(engine::GameObject* parent, int tabsForGames = 3);
PlayerGameResultDataView* BuildPlayerGameResultDataView(engine::GameObject* container);
PlayerSetResultDataView* BuildPlayerSetResultDataView(engine::GameObject* container, int gamesInSet = 3);
