#pragma once

#include <memory>
#include <vector>

#include "rules/ActionInfo.h"
#include "rules/MoveInfo.h"
#include "rules/SavedGameCodec.h"

// One complete turn: the card taken, the action set, the ship and settlers options and the moves in the
// order they were made. The computer players return it, the journal stores it, online peers exchange it.
class ComplexPlayerTurnInfo {
  public:
    int PlayerId = 0;
    int SelectedActionCardId = -1;  // slot 0..5 of the card row, -1 none
    int SelectedActionSetId = -1;   // 0 main set, 1 alternative, -1 not recorded
    bool SettlersUsed = false;
    int SettlersTargetPlayerId = -1;
    bool BuildersUsed = false;  // only the computer players' plans fill it
    bool ShipUsed = false;
    std::vector<std::shared_ptr<MoveInfo>> DoneMoves;
    std::vector<std::shared_ptr<::ActionInfo>> ActionInfo;  // the computer players' working list
    // How the turn text this turn was read from laid out its lists, so that writing it back unchanged
    // gives the same text. Empty for a turn made here; a copy does not take it.
    SavedGameCodec::ListShapes listShapes;

    ComplexPlayerTurnInfo() = default;
    // The start of a planned turn.
    ComplexPlayerTurnInfo(int actionCardId, int actionSetId, bool shipUsed);
    // The record made at the end of a turn: it shares the given move records.
    ComplexPlayerTurnInfo(int playerId, int actionCardId, int actionSetId, bool settlersUsed, bool shipUsed,
                          int settlersTargetPlayerId,
                          const std::vector<std::shared_ptr<MoveInfo>>& doneMoves);
    // A deep copy: new move and action records.
    ComplexPlayerTurnInfo(const ComplexPlayerTurnInfo& other);
    ComplexPlayerTurnInfo& operator=(const ComplexPlayerTurnInfo& other);
    ComplexPlayerTurnInfo(ComplexPlayerTurnInfo&&) = default;
    ComplexPlayerTurnInfo& operator=(ComplexPlayerTurnInfo&&) = default;

    // The coins the turn costs: the card's slot cost, plus the ship and the settlers when used. Takes the
    // game that holds the card row (its GetExposedCardCost and its AddShipCost and SettlersCost constants).
    template <typename Game>
    int CalculateCost(const Game& game) const {
        return game.GetExposedCardCost(SelectedActionCardId) + (ShipUsed ? Game::AddShipCost : 0) +
               (SettlersUsed ? Game::SettlersCost : 0);
    }
};
