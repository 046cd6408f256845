#pragma once

#include <memory>
#include <vector>

#include "rules/ActionInfo.h"
#include "rules/GoodInfo.h"

using ActionsList = std::vector<std::shared_ptr<ActionInfo>>;

// One card: the good the buyer receives and one or two action sets, of which he uses one. Nothing changes
// a card once made; the rules copy a chosen set before working on it.
class Card {
  public:
    ::GoodInfo GoodInfo;
    ActionsList ActionsInfo;             // the main set
    ActionsList AlternativeActionsInfo;  // empty when the card has none

    Card() = default;
    // Single actions; the alternative may be none.
    Card(const ::GoodInfo& goodInfo, std::shared_ptr<ActionInfo> actionInfo,
         std::shared_ptr<ActionInfo> alternativeActionInfo);
    Card(const ::GoodInfo& goodInfo, ActionsList actionsInfo, ActionsList alternativeActionsInfo);

    void Setup(const ::GoodInfo& goodInfo, ActionsList actionsInfo, ActionsList alternativeActionsInfo);

    bool HasAlternative() const { return !AlternativeActionsInfo.empty(); }

    // True when a set holds an action of that type (the main set first); gives that set and its id
    // (0 main, 1 alternative), or none and -1.
    bool DoesCardIncludeActionType(ActionType actionType, const ActionsList*& setThatIncludesActionType,
                                   int& actionSetId) const;
};
