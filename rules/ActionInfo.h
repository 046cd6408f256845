#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/Enums.h"

// A kind of action and how many times: one action of a card's set, an entry of a turn's expected
// actions, the "what" of a move. Records are shared by pointer the way the game passes them around;
// the computer players derive their working record from it.
class ActionInfo {
  public:
    static constexpr int NumberOfActionTypes = 9;

    ::ActionType ActionType = ::ActionType::NoAction;
    int Amount = 0;
    // The kind as the card defined it; differs from ActionType only after the ship option turned a land
    // move into a move over water.
    ::ActionType OriginActionType = ::ActionType::NoAction;

    ActionInfo() = default;
    ActionInfo(::ActionType type, int amount) : ActionType(type), Amount(amount), OriginActionType(type) {}
    ActionInfo(const ActionInfo&) = default;
    ActionInfo& operator=(const ActionInfo&) = default;
    virtual ~ActionInfo() = default;

    bool Equals(const ActionInfo* other) const;

    static bool IncludesActionType(::ActionType type,
                                   const std::vector<std::shared_ptr<ActionInfo>>& actions);
    static bool IsActionTypeCardActionType(::ActionType type);
    static int GetAmountOfCardActionTypesOnActionInfoList(
        const std::vector<std::shared_ptr<ActionInfo>>& actions);
};

// The name of an action kind as log lines write it ("MoveArmies"); the number for a value outside the list.
std::string ActionTypeName(ActionType type);
