/*
 * Holds a card's good and its action sets and finds which set offers a given kind of action. The
 * constructors log an error when the main set is missing, but the card is still made.
 */
#include "rules/Card.h"

#include "engine/Log.h"

Card::Card(const ::GoodInfo& goodInfo, std::shared_ptr<ActionInfo> actionInfo,
           std::shared_ptr<ActionInfo> alternativeActionInfo)
    : GoodInfo(goodInfo) {
    // A missing main action is not pushed, so the set stays empty instead of holding a null entry.
    if (actionInfo)
        ActionsInfo.push_back(std::move(actionInfo));
    else
        engine::Log::Error("Podstawowa akcje nie może być nullem!");
    // Pushing a null here would make HasAlternative report a second set that offers nothing.
    if (alternativeActionInfo) AlternativeActionsInfo.push_back(std::move(alternativeActionInfo));
}

Card::Card(const ::GoodInfo& goodInfo, ActionsList actionsInfo, ActionsList alternativeActionsInfo)
    : GoodInfo(goodInfo),
      ActionsInfo(std::move(actionsInfo)),
      AlternativeActionsInfo(std::move(alternativeActionsInfo)) {
    // Tests the member, because the parameter of similar name has already been moved from.
    if (ActionsInfo.empty())
        engine::Log::Error("Lista kacji podstawowych nie może być nullem ani być pusta!");
}

void Card::Setup(const ::GoodInfo& goodInfo, ActionsList actionsInfo, ActionsList alternativeActionsInfo) {
    GoodInfo = goodInfo;
    ActionsInfo = std::move(actionsInfo);
    AlternativeActionsInfo = std::move(alternativeActionsInfo);
}

// The list handed back is the card's own, not a copy: the pointer must not outlive the card, and a
// later Setup changes what it shows.
bool Card::DoesCardIncludeActionType(ActionType actionType, const ActionsList*& setThatIncludesActionType,
                                     int& actionSetId) const {
    if (ActionInfo::IncludesActionType(actionType, ActionsInfo)) {
        setThatIncludesActionType = &ActionsInfo;
        actionSetId = 0;
        return true;
    }
    if (HasAlternative() && ActionInfo::IncludesActionType(actionType, AlternativeActionsInfo)) {
        setThatIncludesActionType = &AlternativeActionsInfo;
        actionSetId = 1;
        return true;
    }
    setThatIncludesActionType = nullptr;
    actionSetId = -1;
    return false;
}
