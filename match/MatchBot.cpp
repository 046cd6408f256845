#include "match/MatchBot.h"

#include <algorithm>

#include "ai/AIHelper.h"
#include "engine/GameObject.h"
#include "frame/ui/PopUpWindow.h"
#include "match/GameplayController.h"
#include "match/hud/BidAndOrderPanel.h"
#include "rules/ActionData.h"
#include "rules/GameState.h"
#include "rules/Region.h"

using Op = GameplayController::ProceedingOperation;

namespace {

bool IsMoveKind(ActionType type) {
    return type == ActionType::MoveArmies || type == ActionType::MoveArmiesOverWater;
}

bool Shown(const engine::Component* component) {
    return component != nullptr && component->gameObject()->activeInHierarchy();
}

}  // namespace

bool MatchBot::SetEnded() const {
    const GameplayController* ctrl = controller.get();
    const GameState* game = ctrl != nullptr ? ctrl->gameState() : nullptr;
    return game != nullptr && game->IsSetOfGamesEnded();
}

// The open message pop-up: the Builders question answered as the plan has it, every other question
// (skip, surrender, the hints prompt) confirmed, except the hints prompt, which keeps the hints.
bool MatchBot::answerMessage() {
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    if (box == nullptr || !box->IsVisbile()) return false;
    if (box->proceedingShowAnimation() || box->proceedingHideAnimation()) return true;
    GameState* game = controller->gameState();
    bool answer = true;
    if (controller->proceedingOperation() == Op::DecidingIfClaimBuilders) {
        answer = true;
        if (plan) {
            for (std::size_t i = nextMove; i < plan->DoneMoves.size(); ++i) {
                const auto& move = plan->DoneMoves[i];
                if (move && move->ActionInfo &&
                    move->ActionInfo->ActionType == ActionType::DecideIfClaimBuilders) {
                    answer = move->ActionData && move->ActionData->Decision;
                    nextMove = i + 1;
                    break;
                }
            }
        }
    } else if (game != nullptr && game->selectedActionCard == nullptr) {
        answer = false;  // the hints prompt at the start of a turn
    }
    if (answer)
        box->OnConfirmButtonClicked();
    else
        box->OnCancelButtonClicked();
    return true;
}

void MatchBot::planTurn() {
    GameState* game = controller->gameState();
    const PlayerInfo* current = game->CurrentPlayer();
    plannedPlayer = current->ID();
    plannedRound = game->RoundNumber();
    plan = AIHelper::TurnAs(*game, current->ID(), level);
    nextMove = 0;
    clicksDone = 0;
    cardDone = false;
}

void MatchBot::playTurnStep() {
    GameState* game = controller->gameState();
    const PlayerInfo* current = game->CurrentPlayer();
    const int id = current->ID();
    if (!cardDone) {
        cardDone = true;
        if (plan)
            controller->OnCardSelected(plan->SelectedActionCardId, std::max(0, plan->SelectedActionSetId),
                                       plan->ShipUsed);
        for (int slot = 0; game->selectedActionCard == nullptr && slot < game->NumberOfExposedCards();
             ++slot) {
            if (!game->CanCurrentPlayerSelectCard(slot)) continue;
            fallbacks.push_back(std::to_string(id) + ": card " + std::to_string(slot));
            controller->OnCardSelected(slot, 0, false);
        }
        return;
    }
    const std::shared_ptr<ActionInfo> expected = game->GetExpectedActionInfo();
    if (!expected) {
        controller->OnEndTurnClicked();
        if (game->CurrentPlayer() == nullptr || game->CurrentPlayer()->ID() != id ||
            game->IsCurrentGameEnded()) {
            ++turnsPlayed;
            plan.reset();
            plannedPlayer = -1;
        }
        return;
    }
    if (expected->ActionType == ActionType::DecideIfClaimBuilders) return;  // the question pop-up answers it
    // The plan's next move that still means something now.
    std::shared_ptr<MoveInfo> move;
    while (plan && nextMove < plan->DoneMoves.size()) {
        const auto& candidate = plan->DoneMoves[nextMove];
        const ActionType type =
            candidate && candidate->ActionInfo ? candidate->ActionInfo->ActionType : ActionType::NoAction;
        if (type == ActionType::AddShipToActions || type == ActionType::DecideIfClaimBuilders ||
            type == ActionType::NoAction) {
            ++nextMove;
            continue;
        }
        move = candidate;
        break;
    }
    const ActionType planned = move ? move->ActionInfo->ActionType : ActionType::NoAction;
    Region* target = move && move->ActionData ? move->ActionData->TargetRegion() : nullptr;
    Region* source = move && move->ActionData ? move->ActionData->SourceRegion() : nullptr;
    const int amount = move ? std::max(1, move->ActionInfo->Amount) : 1;
    const std::size_t doneBefore = game->doneMoves.size();
    const auto countClick = [&] {
        if (game->doneMoves.size() == doneBefore) {
            // Turned down: the driver leaves the action expected; it is skipped instead.
            fallbacks.push_back(std::to_string(id) + ": " + ActionTypeName(planned));
            controller->OnSkipActionSelected();
            ++nextMove;
            clicksDone = 0;
            return;
        }
        if (++clicksDone >= amount) {
            ++nextMove;
            clicksDone = 0;
        }
    };
    if (planned == ActionType::AddSettlersToActions && move->ActionData) {
        controller->OnExpansionCardSelected(ExpansionCardType::Settlers);
        controller->panels->ChoosePlayerClose();
        controller->OnPlayerSelected(move->ActionData->TargetId);
        ++nextMove;
        return;
    }
    if (planned == ActionType::SkipAction) {
        controller->OnSkipActionSelected();
        ++nextMove;
        return;
    }
    const bool matches =
        planned == expected->ActionType || (IsMoveKind(planned) && IsMoveKind(expected->ActionType));
    if (!matches || target == nullptr) {
        fallbacks.push_back(std::to_string(id) + ": skip " + ActionTypeName(expected->ActionType));
        controller->OnSkipActionSelected();
        if (move && !matches) ++nextMove;
        return;
    }
    switch (planned) {
        case ActionType::PlaceNewArmies:
        case ActionType::BuildCity:
            controller->OnRegionClicked(target);
            countClick();
            break;
        case ActionType::MoveArmies:
        case ActionType::MoveArmiesOverWater:
            if (controller->proceedingOperation() != Op::MoveArmiesAction) {
                controller->OnRegionClicked(source);
                if (controller->proceedingOperation() != Op::MoveArmiesAction) countClick();
            } else {
                controller->OnRegionClicked(target);
                countClick();
            }
            break;
        case ActionType::DestroyArmies:
            if (controller->proceedingOperation() != Op::DestroyArmyAction) {
                controller->OnRegionClicked(target);
                if (controller->proceedingOperation() != Op::DestroyArmyAction) countClick();
            } else {
                controller->panels->ChoosePlayerClose();
                controller->OnPlayerSelected(move->ActionData->TargetId);
                // The destroy is made by the driver's routine at its next frame; counted then.
                clicksDone = amount - 1 > clicksDone ? clicksDone + 1 : 0;
                if (clicksDone == 0) ++nextMove;
            }
            break;
        default:
            controller->OnSkipActionSelected();
            ++nextMove;
            break;
    }
}

void MatchBot::Update() {
    if (wait > 0) {
        --wait;
        return;
    }
    GameplayController* ctrl = controller.get();
    if (ctrl == nullptr || !ctrl->Started() || ctrl->gameState() == nullptr) return;
    GameState* game = ctrl->gameState();
    wait = framesPerInput;
    if (answerMessage()) return;
    if (ctrl->IsPlayingBack()) return;
    if (game->IsCurrentGameEnded()) {
        if (!game->IsSetOfGamesEnded()) ctrl->OnNextGameClicked(nullptr);
        return;
    }
    BidAndOrderPanel* bid = ctrl->bidAndOrderPanel.get();
    switch (game->GamePhase()) {
        case GamePhase::Bid: {
            BidControlPanel* control = bid != nullptr ? bid->bidControlPanel.get() : nullptr;
            if (!Shown(control) || !control->Interactable()) return;
            const int bidder = control->CurrentPlayerID();
            if (bidder < 0) return;
            const int money = game->Players()[static_cast<std::size_t>(bidder)]->Money();
            const int wanted = std::clamp(AIHelper::BidAs(*game, bidder, level), 0, money);
            for (int guard = 0; control->CurrentBidLevel() < wanted && guard < 32; ++guard)
                control->OnIncreaseButtonClicked();
            control->OnConfirmButtonClicked();
            return;
        }
        case GamePhase::SelectPlayerToStartGame: {
            BidResultControlsPanel* results = bid != nullptr ? bid->bidResultControlPanel.get() : nullptr;
            if (Shown(results) && !bid->BidResultConfirmedAsReaded) {
                results->OnConfirmButtonClicked();
                return;
            }
            SelectFirstPlayerControlsPanel* first =
                bid != nullptr ? bid->selectingFirstPlayerControlPanel.get() : nullptr;
            const PlayerInfo* winner = game->BidWinner();
            if (!Shown(first) || !first->Interactable() || winner == nullptr) return;
            ctrl->OnSelectFirstPlayerConfirmed(bid,
                                               AIHelper::PreferredStartPlayerAs(*game, winner->ID(), level));
            return;
        }
        case GamePhase::Action: {
            const PlayerInfo* current = game->CurrentPlayer();
            if (current == nullptr || !ctrl->isPlayerHumanAndLocal(current->ID())) return;
            if (plannedPlayer != current->ID() || plannedRound != game->RoundNumber() || (!plan && !cardDone))
                planTurn();
            playTurnStep();
            return;
        }
        default:
            return;
    }
}
