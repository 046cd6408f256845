/*
 * Turns clicks on regions, cards, the map and the turn buttons into moves on gameState_, then
 * brings the views, the HUD and the hints into line. Actions that need two inputs are tracked in
 * proceedingOperation_: the first input sets it, the second completes the move and resets it, and
 * abandonProceedingAction cancels it. lastClickedRegion_ carries the first region over to the
 * second input. MakeMove decides whether a move is legal, and a board animation starts only after
 * it has accepted. While proceedingOperation_ is ReplayMoves, clicks on regions and on the map are
 * ignored.
 */
#include "board/Glow.h"
#include "board/RegionView.h"
#include "engine/Log.h"
#include "frame/SoundEffects.h"
#include "match/GameplayController.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/Map.h"
#include "rules/MoveInfo.h"
#include "rules/PlayerInfo.h"
#include "rules/Region.h"

using Op = GameplayController::ProceedingOperation;

namespace {

// Wraps one click as a move ready for MakeMove. The source is null for actions that take place in
// a single region. The victim is the acting player's own id, except when armies are destroyed,
// where it is the player chosen in the window.
std::shared_ptr<MoveInfo> ClickMove(int playerId, ActionType type, Region* target, Region* source,
                                    int victim) {
    return std::make_shared<MoveInfo>(playerId, std::make_shared<ActionInfo>(type, 1),
                                      std::make_shared<ActionData>(target, source, victim, false));
}

}  // namespace

// ---- Operations in progress and the region selection
// -------------------------------------------------------

void GameplayController::abandonProceedingAction() {
    // A replay ends its own operation. Resetting it from here would open the board to clicks while
    // journal entries are still being applied.
    if (proceedingOperation_ == Op::ReplayMoves) return;
    panels->ChoosePlayerClose();
    if (proceedingOperation_ == Op::DecidingIfClaimBuilders) {
        // The answer is dropped unheard: the question stays expected and the next set-up asks it again.
        ++questionGeneration_;
        panels->MessageClose();
    }
    proceedingOperation_ = Op::None;
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::deselectAllRegions() {
    for (RegionView* view : regionsViews_) {
        view->SetSelectionState(false);
        view->StopArrowsAnimation();
    }
    if (selectionShade) selectionShade->FadeOut();
}

// Highlights the regions where the player on turn could carry out the action. It only switches
// highlights on, so earlier ones have to be cleared with deselectAllRegions first. The shade
// follows the count: a player with no available troops gets no region for PlaceNewArmies, selected
// stays 0 and the shade fades out.
void GameplayController::selectRegionsForAction(ActionType actionType) {
    const PlayerInfo* player = currentPlayer();
    if (player == nullptr) return;
    const int id = player->ID();
    int selected = 0;
    for (RegionView* view : regionsViews_) {
        const Region* region = view->regionModel;
        if (region == nullptr) continue;
        bool select = false;
        switch (actionType) {
            case ActionType::PlaceNewArmies:
                select = player->AvailableTroops() > 0 &&
                         region->CanPlayerRecruitInRegion(id, gameState_->SettlersTargetPlayerId());
                break;
            case ActionType::BuildCity:
                select = player->AvailableCities() > 0 && region->CanPlayerBuildCityInRegion(id);
                break;
            case ActionType::DestroyArmies:
                // One occupant is enough, whoever it is, so a region holding only the acting
                // player's troops is highlighted too.
                select = !region->GetPlayersWithTroopsInRegion().empty();
                break;
            case ActionType::MoveArmies:
            case ActionType::MoveArmiesOverWater:
                select =
                    region->CanPlayerMoveTroopsFromRegion(id, actionType == ActionType::MoveArmiesOverWater);
                break;
            default:
                break;
        }
        if (select) {
            view->SetSelectionState(true);
            ++selected;
        }
    }
    if (selectionShade) {
        if (selected > 0)
            selectionShade->FadeIn();
        else
            selectionShade->FadeOut();
    }
}

// Sets or clears the highlight on the neighbours and leaves the region itself as it was. The shade
// appears only when something is really selected; clearing, or a region without neighbours, fades
// it out. The region must not be null.
void GameplayController::setSelectionNeighboursOfRegion(Region* region, bool waterNeighboursIncluded,
                                                        bool selected) {
    const std::vector<Region*> neighbours = region->GetListOfNeighbours(waterNeighboursIncluded);
    for (Region* neighbour : neighbours)
        if (RegionView* view = viewOf(neighbour)) view->SetSelectionState(selected);
    if (selectionShade) {
        if (selected && !neighbours.empty())
            selectionShade->FadeIn();
        else
            selectionShade->FadeOut();
    }
}

// Builds its list with the same neighbour query as setSelectionNeighboursOfRegion, so with the
// same water flag the arrows point at exactly the highlighted regions.
void GameplayController::setArrowAnimationsToNeighboursOfRegion(Region* region, bool waterNeighboursIncluded,
                                                                int playerID, PlayerColor playerColor) {
    if (RegionView* view = viewOf(region))
        view->ShowArrowsAnimationToRegions(playerID, playerColor,
                                           region->GetListOfNeighbours(waterNeighboursIncluded));
}

void GameplayController::refreshAllRegionsViews() {
    for (RegionView* view : regionsViews_) view->RefreshRegionView();
}

bool GameplayController::isAnyRegionAnimating() const {
    for (const RegionView* view : regionsViews_)
        if (view->isAnimationRunningInRegion()) return true;
    return false;
}

// ---- Card row ---------------------------------------------------------------------------------------------

void GameplayController::OnCardSelected(int cardId, int actionSetId, bool addShip) {
    if (gameState_ == nullptr) return;
    const PlayerInfo* current = currentPlayer();
    // The order matters: the card first, then the action set if the state still expects one, and
    // the ship last, as a move of its own. When the card is refused, the set and the ship are
    // skipped and the HUD is simply set up again from the unchanged state.
    if (current != nullptr && gameState_->SelectCard(current->ID(), cardId)) {
        if (gameState_->IsActionsSetSelectionOperationExpected())
            gameState_->SelectActionsSet(current->ID(), actionSetId);
        if (addShip) OnAddShipOptionSelected();
    }
    setupUIForCurrentPlayer();
    showTutorialMessageOrHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnAddShipOptionSelected() {
    const PlayerInfo* current = currentPlayer();
    if (current == nullptr) return;
    gameState_->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(current->ID()));
    setupUIForCurrentPlayer();
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnCardPresented(int cardId) {
    (void)cardId;
    // Looking at a card gives up a half-made action, such as a movement whose source is already
    // chosen.
    abandonProceedingAction();
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnExpansionCardPresented(ExpansionCardType expansionCardType) {
    (void)expansionCardType;
    abandonProceedingAction();
}

void GameplayController::OnCardHide(int cardId) {
    (void)cardId;
    showHintIfNeeded(HintMessageType::NoMessage);
}

// Settlers only opens the choice of a player here; the move itself follows in OnPlayerSelected.
// Builders answers the claim question with yes, taking back an earlier answer first if there is
// one.
void GameplayController::OnExpansionCardSelected(ExpansionCardType expansionCardType) {
    const PlayerInfo* current = currentPlayer();
    if (expansionCardType == ExpansionCardType::Settlers && current != nullptr) {
        proceedingOperation_ = Op::SelectingPlayerForSettlers;
        // Everyone but the player on turn is offered: with 4 players and id 2 on turn, the list is
        // 0, 1, 3.
        std::vector<int> others;
        for (int id = 0; id < gameState_->NumberOfPlayers(); ++id)
            if (id != current->ID()) others.push_back(id);
        panels->ChoosePlayerShowWindowAndSetupPlayersToChoose(others);
        showHintIfNeeded(HintMessageType::NoMessage);
        setupUIForCurrentPlayer();
    } else if (expansionCardType == ExpansionCardType::Builders && current != nullptr) {
        // If the latest move was the builders decision, undoing it makes the question expected
        // again, so a previous no can be turned into a yes. With any other move on top nothing is
        // undone, and the claim goes ahead only if the question is expected anyway.
        const std::shared_ptr<MoveInfo> last = gameState_->FirstMoveToUndo();
        if (last && last->ActionInfo && last->ActionInfo->ActionType == ActionType::DecideIfClaimBuilders)
            gameState_->UndoLastMove();
        const auto expected = gameState_->GetExpectedActionInfo();
        if (expected && expected->ActionType == ActionType::DecideIfClaimBuilders)
            OnUserDecideIfClaimBuildersCard(true);
    } else {
        engine::Log::Error("Nieznany Typ karty");
    }
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnUserDecideIfClaimBuildersCard(bool userWantToClaimBuilders) {
    const auto expected = gameState_ != nullptr ? gameState_->GetExpectedActionInfo() : nullptr;
    const PlayerInfo* current = currentPlayer();
    // The answer counts only while the question is still expected. One that comes too late changes
    // nothing in the game and just refreshes the HUD and the hint.
    if (expected && current != nullptr && expected->ActionType == ActionType::DecideIfClaimBuilders) {
        gameState_->MakeMove(
            MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(current->ID(), userWantToClaimBuilders));
        proceedingOperation_ = Op::None;
    }
    setupUIForCurrentPlayer();
    showHintIfNeeded(HintMessageType::NoMessage);
}

// ---- Clicks on the board ----------------------------------------------------------------------------------

void GameplayController::OnRegionClicked(Region* region) {
    if (proceedingOperation_ == Op::ReplayMoves || gameState_ == nullptr || region == nullptr ||
        !currentIsHumanAndLocal())
        return;
    // With a pop-up open, the click is spent on closing and never becomes a move. A running
    // operation is cancelled first; a presented card is hidden only when no operation is running.
    if (IsAnyPopUpActive()) {
        if (proceedingOperation_ != Op::None) {
            abandonProceedingAction();
            showHintIfNeeded(HintMessageType::NoMessage);
        } else if (panels->CardsIsAnyCardPresented()) {
            panels->CardsHidePresentedCard(false);
        }
        setupUIForCurrentPlayer();
        return;
    }
    const std::shared_ptr<ActionInfo> expected = gameState_->GetExpectedActionInfo();
    if (expected) {
        const PlayerInfo* player = currentPlayer();
        const int id = player->ID();
        // Stays NoMessage unless a refused click has a reason worth telling the player, in which
        // case it replaces the usual hint after the switch.
        HintMessageType forced = HintMessageType::NoMessage;
        switch (expected->ActionType) {
            case ActionType::BuildCity: {
                auto move = ClickMove(id, ActionType::BuildCity, region, nullptr, id);
                if (gameState_->MakeMove(move)) {
                    if (RegionView* view = viewOf(region)) view->ShowBuildCityAnimation(id);
                } else if (region->CanPlayerBuildCityInRegion(id) && player->AvailableCities() <= 0) {
                    forced = HintMessageType::MaxNumberOfCities;
                }
                break;
            }
            case ActionType::PlaceNewArmies: {
                auto move = ClickMove(id, ActionType::PlaceNewArmies, region, nullptr, id);
                if (gameState_->MakeMove(move)) {
                    if (RegionView* view = viewOf(region))
                        view->ShowPlaceNewArmiesAnimation(id, move.get(),
                                                          gameState_->SettlersTargetPlayerId());
                } else if (region->CanPlayerRecruitInRegion(id, gameState_->SettlersTargetPlayerId()) &&
                           player->AvailableTroops() <= 0) {
                    refreshAllRegionsViews();
                    showTutorialMessageOrHintIfNeeded(HintMessageType::MaxNumberOfTroops);
                    lastClickedRegion_ = region;
                    setupUIForCurrentPlayer();
                    return;
                }
                break;
            }
            case ActionType::DestroyArmies: {
                // The region alone does not say whose armies go, so the click only opens the
                // choice. The region is stored in lastClickedRegion_ below the switch and picked
                // up by proceedDestroyingArmies. An empty region opens nothing and leaves the
                // operation unset.
                const std::vector<int> present = region->GetPlayersWithTroopsInRegion();
                if (!present.empty()) {
                    panels->ChoosePlayerShowWindowAndSetupPlayersToChoose(present);
                    proceedingOperation_ = Op::DestroyArmyAction;
                }
                break;
            }
            case ActionType::MoveArmies:
            case ActionType::MoveArmiesOverWater: {
                const bool overWater = expected->ActionType == ActionType::MoveArmiesOverWater;
                // Second click of a movement. lastClickedRegion_ still holds the first click
                // because it is overwritten only after the switch: clicking A and then B gives
                // source A and target B, and the animation runs from the view of A. The operation
                // ends even if the move is refused, so the next click picks a source again.
                if (proceedingOperation_ == Op::MoveArmiesAction) {
                    auto move = ClickMove(id, expected->ActionType, region, lastClickedRegion_, id);
                    if (gameState_->MakeMove(move)) {
                        if (RegionView* view = viewOf(lastClickedRegion_))
                            view->ShowMoveAnimation(id, move.get());
                    }
                    proceedingOperation_ = Op::None;
                } else if (region->CanPlayerMoveTroopsFromRegion(id, overWater)) {
                    deselectAllRegions();
                    setSelectionNeighboursOfRegion(region, overWater, true);
                    setArrowAnimationsToNeighboursOfRegion(region, overWater, id, player->PlayerColor());
                    SoundEffects::PlayFx(SoundType::SelectArmies);
                    proceedingOperation_ = Op::MoveArmiesAction;
                } else if (region->MountainToken() && region->GetNumberOfTroopsOfPlayerInRegion(id) == 1) {
                    forced = HintMessageType::MoveArmiesOverMountains;
                }
                break;
            }
            default:
                break;
        }
        refreshAllRegionsViews();
        showTutorialMessageOrHintIfNeeded(forced);
    }
    // Recorded for each click that gets past the checks at the top, also when no action is
    // expected. Moving this above the switch would make the source of a movement equal to its
    // target.
    lastClickedRegion_ = region;
    setupUIForCurrentPlayer();
}

void GameplayController::OnPlayerSelected(int playerId) {
    if (gameState_ == nullptr) return;
    const PlayerInfo* current = currentPlayer();
    // The operation tells what the chosen player is for: the target of the settlers, or the owner
    // of the armies to destroy. With neither under way, the choice leads to no move.
    if (proceedingOperation_ == Op::SelectingPlayerForSettlers && current != nullptr) {
        proceedingOperation_ = Op::None;
        gameState_->MakeMove(MoveInfo::GetAddSettlersMoveInfo(current->ID(), playerId));
    } else if (proceedingOperation_ == Op::DestroyArmyAction) {
        StartRoutine(proceedDestroyingArmies(playerId));
    }
    showHintIfNeeded(HintMessageType::NoMessage);
    setupUIForCurrentPlayer();
}

// Makes the destroying move once the choice window has closed; until then the operation stays
// DestroyArmyAction. The player on turn and the game are read after the wait, since either may
// have changed meanwhile. playerId is the owner of the armies, not the one who acts.
engine::Routine GameplayController::proceedDestroyingArmies(int playerId) {
    while (panels->ChoosePlayerIsVisible()) co_await engine::NextFrame();
    proceedingOperation_ = Op::None;
    const PlayerInfo* current = currentPlayer();
    if (current != nullptr && gameState_ != nullptr) {
        auto move =
            ClickMove(current->ID(), ActionType::DestroyArmies, lastClickedRegion_, nullptr, playerId);
        if (gameState_->MakeMove(move)) {
            if (RegionView* view = viewOf(lastClickedRegion_)) view->ShowDestroyArmiesAnimation(playerId);
        }
    }
    refreshAllRegionsViews();
    showHintIfNeeded(HintMessageType::NoMessage);
    setupUIForCurrentPlayer();
}

void GameplayController::OnMapClicked(Map* clickedMap) {
    (void)clickedMap;
    if (proceedingOperation_ == Op::ReplayMoves || !currentIsHumanAndLocal()) return;
    abandonProceedingAction();
    panels->CardsHidePresentedCard(false);
    setupUIForCurrentPlayer();
}

// ---- Skip, end of turn, undo ------------------------------------------------------------------------------

void GameplayController::OnSkipActionSelected() {
    const PlayerInfo* current = currentPlayer();
    if (current == nullptr) return;
    gameState_->MakeMove(MoveInfo::GetSkipActionMoveInfo(current->ID()));
    setupUIForCurrentPlayer();
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnEndTurnClicked() {
    if (gameState_ == nullptr || !currentIsHumanAndLocal()) return;
    // The turn ends at once only when nothing is left to do. Otherwise the player is asked whether
    // to skip, and the turn stays open until the answer. If EndPlayersTurn refuses, neither the
    // next turn is started nor the card hidden.
    if (!gameState_->IsAnyActionExpected()) {
        if (!gameState_->IsCurrentGameEnded() && gameState_->EndPlayersTurn(currentPlayer()->ID())) {
            proceedEndTurn();
            panels->TutorialHideCurrentMessage();
            panels->CardsHidePresentedCard(false);
        }
        return;
    }
    showMessage("SkipConfirm", "", [this](bool confirmed) { OnUserSelectSkipConfirmationOption(confirmed); });
}

void GameplayController::OnUserSelectSkipConfirmationOption(bool userWantToSkip) {
    if (!userWantToSkip || gameState_ == nullptr) return;
    panels->CardsHidePresentedCard(false);
    abandonProceedingAction();
    OnSkipActionSelected();
    // One confirmation skips one action. If that was the last one expected, the turn ends
    // directly, and OnEndTurnClicked cannot ask again because it then takes its branch for a
    // finished turn. If more actions follow, the player goes on with the next.
    if (!gameState_->IsAnyActionExpected()) OnEndTurnClicked();
    setupUIForCurrentPlayer();
}

void GameplayController::OnUndoMoveClicked() {
    if (gameState_ == nullptr) return;
    // A half-made operation counts as the latest step: the first press only cancels it, and moves
    // already made are kept until the next press.
    if (proceedingOperation_ != Op::None) {
        abandonProceedingAction();
        return;
    }
    // The ship option is never undone alone: the step before it goes with it.
    for (int guard = 0; guard < 64; ++guard) {
        // With no moves left, the undo reaches the choices that came before them, in reverse order
        // of making: first the action set, then the card.
        if (!gameState_->IsAnyMoveToUdno()) {
            if (gameState_->CanPlayerUndoActionsSetSelection()) gameState_->UndoActionSetSelection();
            if (gameState_->CanPlayerUndoCardSelection()) gameState_->UndoCardSelection();
            break;
        }
        if (!gameState_->UndoLastMove()) break;
        showLastCancelledActionMove();
        const auto& cancelled = gameState_->LastCancelledMove();
        const ActionType type =
            cancelled && cancelled->ActionInfo ? cancelled->ActionInfo->ActionType : ActionType::NoAction;
        // Taking back only this answer would put the player straight back before the same
        // question, so the move made before it is undone as well.
        if (type == ActionType::DecideIfClaimBuilders) {
            if (gameState_->UndoLastMove()) showLastCancelledActionMove();
            break;
        }
        if (type != ActionType::AddShipToActions) break;
    }
    setupUIForCurrentPlayer();
    refreshAllRegionsViews();
    showHintIfNeeded(HintMessageType::NoMessage);
    // The refresh above may run while undo animations are still moving, so the views are refreshed
    // once more when the last of them has finished.
    if (isAnyRegionAnimating()) StartRoutine(refreshRegionsAfterAnimations());
}

// Shows an undone move as its opposite: a city is pulled down, armies walk back. For other actions
// there is no animation, and the caller's refresh shows the result. It must run right after
// UndoLastMove, since it reads the latest cancelled move.
void GameplayController::showLastCancelledActionMove() {
    const auto& cancelled = gameState_ != nullptr ? gameState_->LastCancelledMove() : nullptr;
    const PlayerInfo* current = currentPlayer();
    if (!cancelled || !cancelled->ActionInfo || !cancelled->ActionData || current == nullptr) return;
    switch (cancelled->ActionInfo->ActionType) {
        case ActionType::BuildCity:
            if (RegionView* view = viewOf(cancelled->ActionData->TargetRegion()))
                view->ShowDestroyCityAnimation(current->ID());
            break;
        case ActionType::MoveArmies:
        case ActionType::MoveArmiesOverWater: {
            // The way back is set up on a copy with new ActionData, leaving the cancelled move as
            // it was. For a move from A to B the copy has target A and source B, and the animation
            // starts from the view of B.
            MoveInfo reverse(*cancelled);
            Region* target = cancelled->ActionData->TargetRegion();
            Region* source = cancelled->ActionData->SourceRegion();
            reverse.ActionData =
                std::make_shared<ActionData>(source, target, cancelled->ActionData->TargetId, false);
            if (RegionView* view = viewOf(target)) view->ShowMoveAnimation(current->ID(), &reverse);
            break;
        }
        default:
            break;
    }
}

engine::Routine GameplayController::refreshRegionsAfterAnimations() {
    while (isAnyRegionAnimating()) co_await engine::NextFrame();
    refreshAllRegionsViews();
}
