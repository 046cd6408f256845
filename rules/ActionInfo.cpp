/*
 * Compares, searches and counts action records and turns their kinds into text. The list helpers
 * skip null entries, so a list with gaps gives the same answer as one without them.
 */
#include "rules/ActionInfo.h"

// Records match by value, not identity. The origin counts too: a land move turned into a move over
// water differs from a card's own move over water of equal amount.
bool ActionInfo::Equals(const ActionInfo* other) const {
    return other != nullptr && ActionType == other->ActionType && Amount == other->Amount &&
           OriginActionType == other->OriginActionType;
}

bool ActionInfo::IncludesActionType(::ActionType type,
                                    const std::vector<std::shared_ptr<ActionInfo>>& actions) {
    for (const auto& action : actions)
        if (action && action->ActionType == type) return true;
    return false;
}

// Rests on the numeric values of the enum: renumbering its members changes the answer here without
// a compile error.
bool ActionInfo::IsActionTypeCardActionType(::ActionType type) {
    const int v = static_cast<int>(type);
    return v >= 1 && v <= 5;
}

// Counts entries and ignores Amount: a single card action with Amount 3 adds 1.
int ActionInfo::GetAmountOfCardActionTypesOnActionInfoList(
    const std::vector<std::shared_ptr<ActionInfo>>& actions) {
    int count = 0;
    for (const auto& action : actions)
        if (action && IsActionTypeCardActionType(action->ActionType)) ++count;
    return count;
}

std::string ActionTypeName(ActionType type) {
    switch (type) {
        case ActionType::NoAction:
            return "NoAction";
        case ActionType::PlaceNewArmies:
            return "PlaceNewArmies";
        case ActionType::MoveArmies:
            return "MoveArmies";
        case ActionType::MoveArmiesOverWater:
            return "MoveArmiesOverWater";
        case ActionType::BuildCity:
            return "BuildCity";
        case ActionType::DestroyArmies:
            return "DestroyArmies";
        case ActionType::SkipAction:
            return "SkipAction";
        case ActionType::AddShipToActions:
            return "AddShipToActions";
        case ActionType::AddSettlersToActions:
            return "AddSettlersToActions";
        case ActionType::DecideIfClaimBuilders:
            return "DecideIfClaimBuilders";
    }
    // Reached only by a value that no case names, such as one cast from a stored number.
    return std::to_string(static_cast<int>(type));
}
