/*
 * Builds and copies the record of a player's turn. Copying clones the moves and actions, so
 * changes to the copy's entries do not reach the original, and assignment is built on the copy
 * constructor.
 */
#include "rules/ComplexPlayerTurnInfo.h"

ComplexPlayerTurnInfo::ComplexPlayerTurnInfo(int actionCardId, int actionSetId, bool shipUsed)
    : SelectedActionCardId(actionCardId), SelectedActionSetId(actionSetId), ShipUsed(shipUsed) {}

// Only the list is copied here: its entries stay shared with the caller, unlike in the copy
// constructor.
ComplexPlayerTurnInfo::ComplexPlayerTurnInfo(int playerId, int actionCardId, int actionSetId,
                                             bool settlersUsed, bool shipUsed, int settlersTargetPlayerId,
                                             const std::vector<std::shared_ptr<MoveInfo>>& doneMoves)
    : PlayerId(playerId),
      SelectedActionCardId(actionCardId),
      SelectedActionSetId(actionSetId),
      SettlersUsed(settlersUsed),
      SettlersTargetPlayerId(settlersTargetPlayerId),
      ShipUsed(shipUsed),
      DoneMoves(doneMoves) {}

// Members are listed by hand, so a new field must be added here too, or copies and assignments
// would silently lose it.
ComplexPlayerTurnInfo::ComplexPlayerTurnInfo(const ComplexPlayerTurnInfo& other)
    : PlayerId(other.PlayerId),
      SelectedActionCardId(other.SelectedActionCardId),
      SelectedActionSetId(other.SelectedActionSetId),
      SettlersUsed(other.SettlersUsed),
      SettlersTargetPlayerId(other.SettlersTargetPlayerId),
      BuildersUsed(other.BuildersUsed),
      ShipUsed(other.ShipUsed) {
    // Null entries are carried over as null, so length and positions match the source.
    DoneMoves.reserve(other.DoneMoves.size());
    for (const auto& move : other.DoneMoves)
        DoneMoves.push_back(move ? std::make_shared<MoveInfo>(*move) : nullptr);
    ActionInfo.reserve(other.ActionInfo.size());
    // The leading :: is needed because the member of the same name hides the type inside this
    // class.
    for (const auto& action : other.ActionInfo)
        ActionInfo.push_back(action ? std::make_shared<::ActionInfo>(*action) : nullptr);
}

ComplexPlayerTurnInfo& ComplexPlayerTurnInfo::operator=(const ComplexPlayerTurnInfo& other) {
    if (this != &other) {
        // The copy is finished before this object changes, so an allocation that throws leaves it
        // as it was. The next line needs a move assignment in the class; without one it would call
        // this operator again without end.
        ComplexPlayerTurnInfo copy(other);
        *this = std::move(copy);
    }
    return *this;
}
