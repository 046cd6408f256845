/*
 * Plays back what was not clicked on this board: finished turns of AI or remote players, their
 * choice of the first player, and a replay of the journal. A turn runs as a routine that shows the
 * card, applies it, then applies the moves one by one with camera, animation and pauses, and
 * finally ends the turn; the replay runs that same routine for its turn entries. Errors in the
 * card or a move have two stages, told apart by reloadedWithError: the first reloads the saved
 * game, a further one shows a message and drops the rest of the turn.
 */
#include "ai/TurnSteps.h"
#include "board/RegionView.h"
#include "engine/Log.h"
#include "frame/SceneLoader.h"
#include "match/GameplayController.h"
#include "match/hud/BidAndOrderPanel.h"
#include "rules/ActionData.h"
#include "rules/GameStateLog.h"
#include "rules/MoveInfo.h"
#include "rules/Region.h"

using Op = GameplayController::ProceedingOperation;

void GameplayController::OnAIOrNotLocalPlayerCompletedTurn(
    AIHelper* sender, int playerId, std::shared_ptr<ComplexPlayerTurnInfo> playerTurnInfo) {
    (void)sender;
    const PlayerInfo* current = currentPlayer();
    // A turn is valid only for the player on turn. One for somebody else means the game and the
    // sender disagree, so the saved game is loaded instead of applying it.
    if (current == nullptr || current->ID() != playerId) {
        reloadCurrentGame(true);
        return;
    }
    // The handle is kept so that restartGame can stop the playback halfway.
    playback_ = StartRoutine(proceedAIOrNotLocalPlayerTurn(playerId, std::move(playerTurnInfo)));
}

// Logs the player and starts a reload marked as an error. It does not stop the calling routine, so
// callers must leave right after it and not touch the state further.
void GameplayController::fail(int playerId) {
    engine::Log::Error(std::string(PlaybackErrorLine) + std::to_string(playerId));
    reloadCurrentGame(true);
}

engine::Routine GameplayController::proceedAIOrNotLocalPlayerTurn(
    int playerId, std::shared_ptr<ComplexPlayerTurnInfo> turn) {
    const double base = aiOrNotLocalPlayerBaseWaitTime;
    while (panels->SurrenderIsVisible()) co_await engine::NextFrame();
    if (!turn || gameState_ == nullptr) {
        // No turn at all: the same failure path as a refused one.
        fail(playerId);
        co_return;
    }
    // The coroutine holds its own shared pointer to the turn, which keeps the turn alive across
    // all the waits while its steps are being played.
    std::vector<TurnSteps::Step> steps = TurnSteps::Of(turn.get());
    panels->CardsShowBigCard(turn->SelectedActionCardId, true);
    // The highlight lasts exactly as long as the wait that follows: with a base of 1.5, both take
    // 2.5 seconds, and then the card is hidden.
    panels->CardsHighlightSelectedAction(turn->SelectedActionSetId, turn->ShipUsed,
                                         static_cast<float>(base + 1.0));
    co_await engine::WaitSeconds(base + 1.0);
    panels->CardsHidePresentedCard(true);
    const TurnSteps::Result card = TurnSteps::ApplyCard(*gameState_, playerId, *turn);
    setupUIForCurrentPlayer();
    co_await engine::WaitSeconds(base);
    // On the first failure the saved game is reloaded and this routine ends. If that reload has
    // already happened, the user is told instead, the steps are cleared, the loop below has
    // nothing to do and the turn is ended without moves.
    if (card.outcome != TurnSteps::Outcome::Done) {
        if (!reloadedWithError) {
            fail(playerId);
            co_return;
        }
        co_await StartRoutine(clearMoveDataAndShowPopUp(turn));
        steps.clear();
    }
    CameraScroll* scroll = GetComponent<CameraScroll>();
    for (const TurnSteps::Step& step : steps) {
        if (step.kind != TurnSteps::Kind::Move) continue;
        const MoveInfo& move = *step.move;
        const ActionType type = move.ActionInfo->ActionType;
        Region* target = move.ActionData ? move.ActionData->TargetRegion() : nullptr;
        Region* source = move.ActionData ? move.ActionData->SourceRegion() : nullptr;
        // The camera arrives before the move is applied, so the change happens in view. Movements
        // frame both regions, actions in one region only the target. Without a CameraScroll
        // component or a view of the target the move is applied at once.
        if (scroll != nullptr && viewOf(target) != nullptr) {
            if (type == ActionType::MoveArmies || type == ActionType::MoveArmiesOverWater) {
                scroll->StartScrollAnimationToRegion(viewOf(target), viewOf(source));
            } else if (type == ActionType::PlaceNewArmies || type == ActionType::BuildCity ||
                       type == ActionType::DestroyArmies) {
                scroll->StartScrollAnimationToRegion(viewOf(target));
            }
            while (scroll->State() == CameraState::animating) co_await engine::NextFrame();
        }
        const TurnSteps::Result result = TurnSteps::ApplyMove(*gameState_, step);
        // Not an error: the remaining moves are left out and the turn still ends normally below.
        if (result.outcome == TurnSteps::Outcome::DropsTheRest) break;
        // The same two stages as for the card. In the second, the last move is undone, the message
        // is shown, and the loop is left so that the turn can end with the moves made so far.
        if (result.outcome == TurnSteps::Outcome::Refused) {
            if (!reloadedWithError) {
                fail(playerId);
                co_return;
            }
            gameState_->UndoLastMove();
            co_await StartRoutine(clearMoveDataAndShowPopUp(turn));
            break;
        }
        // The animations take the move as gameState_ recorded it, not the one from the turn. It is
        // null when nothing was recorded.
        const std::shared_ptr<MoveInfo> made =
            gameState_->doneMoves.empty() ? nullptr : gameState_->doneMoves.back();
        switch (type) {
            case ActionType::PlaceNewArmies:
                if (RegionView* view = viewOf(target))
                    view->ShowPlaceNewArmiesAnimation(turn->PlayerId, made.get(),
                                                      gameState_->SettlersTargetPlayerId());
                break;
            case ActionType::MoveArmies:
            case ActionType::MoveArmiesOverWater:
                if (RegionView* view = viewOf(source)) view->ShowMoveAnimation(turn->PlayerId, made.get());
                // A crossing between water neighbours gets extra time on top of the common pause:
                // with a base of 1.5 that is 1.0 + 1.5, so 2.5 seconds before the views are
                // refreshed.
                if (target != nullptr && source != nullptr && target->IsRegionWaterNeighbourOfRegion(source))
                    co_await engine::WaitSeconds(base - 0.5);
                break;
            case ActionType::BuildCity:
                if (RegionView* view = viewOf(target)) view->ShowBuildCityAnimation(turn->PlayerId);
                break;
            case ActionType::DestroyArmies:
                if (RegionView* view = viewOf(target))
                    view->ShowDestroyArmiesAnimation(move.ActionData->TargetId);
                break;
            case ActionType::AddSettlersToActions:
                panels->CardsShowExpansionCard(ExpansionCardType::Settlers);
                co_await engine::WaitSeconds(base + 1.0);
                panels->CardsHidePresentedCard(true);
                break;
            case ActionType::DecideIfClaimBuilders:
                // Only a yes shows the builders card; a no just takes the common pause.
                if (move.ActionData && move.ActionData->Decision) {
                    panels->CardsShowExpansionCard(ExpansionCardType::Builders);
                    co_await engine::WaitSeconds(base + 1.0);
                    panels->CardsHidePresentedCard(true);
                }
                break;
            default:
                break;
        }
        // The pause comes before the refresh, giving the animation time before the region is
        // redrawn from the new state.
        co_await engine::WaitSeconds(base);
        refreshAllRegionsViews();
        setupUIForCurrentPlayer();
    }
    if (gameState_->EndPlayersTurn(playerId)) {
        refreshAllRegionsViews();
        proceedEndTurn();
        co_return;
    }
    fail(playerId);
}

// Holds the playback until the error message is closed, then lowers reloadedWithError, so that a
// later failure starts again with a reload. Finally it turns the turn's moves into NoAction. This
// writes to the shared ActionInfo objects, so other holders of them see the change too.
engine::Routine GameplayController::clearMoveDataAndShowPopUp(std::shared_ptr<ComplexPlayerTurnInfo> turn) {
    showMessage("ReloadErrorMessage", "ReloadErrorTitle",
                [this](bool confirmed) { OnErrorPopUpClosed(confirmed); });
    co_await engine::NextFrame();
    while (panels->MessageIsVisible()) co_await engine::NextFrame();
    reloadedWithError = false;
    for (const auto& move : turn->DoneMoves)
        if (move && move->ActionInfo) move->ActionInfo->ActionType = ActionType::NoAction;
}

void GameplayController::OnErrorPopUpClosed(bool userConfirmedAction) {
    // Confirming leads to the feedback window. Declining needs no action here, because the waiting
    // routine goes on by itself once the message is gone.
    if (userConfirmedAction) loadMainMenu(WindowToLoad::Feedback);
}

void GameplayController::reloadCurrentGame(bool withError) {
    // Remembered before loading starts, because the next failed playback uses it to choose between
    // another reload and the message. AI work in progress is dropped as well, since it was based
    // on the state being left.
    reloadedWithError = withError;
    if (aiHelper != nullptr) aiHelper->Invalidate();
    if (reloadRoad) {
        reloadRoad(withError);
        return;
    }
    if (SceneLoader* loader = SceneLoader::Registered()) loader->LoadAutosavedGame(false);
}

// ---- First player chosen by a computer seat ---------------------------------------------------------------

void GameplayController::OnAIOrNotLocalPlayerSelectFirstPlayer(void* sender, int playerID,
                                                               int selectedPlayerID) {
    (void)sender;
    const PlayerInfo* winner = gameState_ != nullptr ? gameState_->BidWinner() : nullptr;
    // Only the winner of the bid may choose, and only in the phase for choosing. Anything else is
    // treated as a mismatch and answered with the saved game.
    if (gameState_ == nullptr || gameState_->GamePhase() != GamePhase::SelectPlayerToStartGame ||
        winner == nullptr || winner->ID() != playerID) {
        reloadCurrentGame(true);
        return;
    }
    StartRoutine(proceedAIOrNotLocalPlayerSelectFirstPlayer(playerID, selectedPlayerID));
}

engine::Routine GameplayController::proceedAIOrNotLocalPlayerSelectFirstPlayer(int playerID,
                                                                               int selectedPlayerID) {
    (void)playerID;
    co_await engine::WaitSeconds(aiOrNotLocalPlayerBaseWaitTime);
    if (bidAndOrderPanel) bidAndOrderPanel->SelectPlayerAsFirstWithAnimation(selectedPlayerID);
    co_await engine::WaitSeconds(aiOrNotLocalPlayerBaseWaitTime + 0.3);
    OnSelectFirstPlayerConfirmed(this, selectedPlayerID);
}

// ---- Replay of the journal --------------------------------------------------------------------------------

void GameplayController::playReplayFromLastMoveOfCurrentOrLocalPlayer() {
    if (gameState_ == nullptr || gameState_->GamePhase() != GamePhase::Action) return;
    const PlayerInfo* current = currentPlayer();
    if (current == nullptr) return;
    panels->CardsHidePresentedCard(false);
    panels->TutorialHideCurrentMessage();
    bool reverted = false;
    // This winds back the live game, not a copy. The returned entries lead forward again, so they
    // have to be replayed in order to get back to the present.
    GameState::JournalList logs = gameState_->RevertGameStateToLastActivityOfPlayer(current->ID(), &reverted);
    if (!reverted) {
        // The walk back could not be made (the game is as it was): the saved game stands in for it.
        reloadCurrentGame(true);
        return;
    }
    // Set only after the walk back has succeeded, and before the HUD is set up, so board clicks
    // are blocked for the whole replay.
    proceedingOperation_ = Op::ReplayMoves;
    setupUIForCurrentPlayer();
    refreshAllRegionsViews();
    StartRoutine(proceedReplay(std::move(logs)));
}

// Applies the journal entries one after another, waiting for each animation or panel before the
// next, as each entry builds on the state the one before it left. An entry that cannot be applied
// ends the replay with a reload.
engine::Routine GameplayController::proceedReplay(GameState::JournalList logsToReplay) {
    bool success = false;
    co_await engine::EndOfFrame();
    refreshAllRegionsAndContinentsGlows();
    for (const auto& entry : logsToReplay) {
        switch (entry->LogType) {
            case GameStateLogType::PlayerTurn: {
                success = entry->PlayerTurnInfo != nullptr;
                if (success) {
                    auto turn = std::make_shared<ComplexPlayerTurnInfo>(*entry->PlayerTurnInfo);
                    // The turn's regions are resolved against the present board before playback
                    // uses them as targets and sources.
                    AIHelper::ResolveRegions(*turn, *gameState_->Board());
                    playback_ = StartRoutine(proceedAIOrNotLocalPlayerTurn(entry->PlayerID, turn));
                    co_await playback_;
                    while (panels->CardsIsNewCardAnimationProceeding()) co_await engine::NextFrame();
                }
                break;
            }
            case GameStateLogType::PlayerSurrendered:
                success = gameState_->MarkPlayerAsSurrendered(entry->PlayerID);
                if (success) {
                    // The callback is left empty on purpose: closing this pop-up must only
                    // continue the replay, while OnUserCloseSurrenderPopUp could leave for the
                    // menu.
                    panels->SurrenderShow(entry->PlayerID, {});
                    while (panels->SurrenderIsVisible()) co_await engine::NextFrame();
                }
                // A surrender can leave the game waiting for the choice of the first player. The
                // bid results are then shown here, and the replay waits until they are confirmed.
                if (gameState_->GamePhase() == GamePhase::SelectPlayerToStartGame) {
                    showBidResults();
                    while (bidAndOrderPanel && !bidAndOrderPanel->BidResultConfirmedAsReaded)
                        co_await engine::NextFrame();
                }
                break;
            case GameStateLogType::PlayerBid:
                success = gameState_->Bid(entry->PlayerID, entry->BidValue);
                break;
            case GameStateLogType::EndBid:
                // The winner is worked out anew and must match the journal. If the entry names
                // player 2 and EndBid returns 1, the replay has drifted from the recorded game and
                // stops.
                success = gameState_->EndBid(entry->PlayerID) == entry->PlayerID;
                if (success) {
                    showBidResults();
                    while (bidAndOrderPanel && !bidAndOrderPanel->BidResultConfirmedAsReaded)
                        co_await engine::NextFrame();
                }
                break;
            case GameStateLogType::SelectPlayerToStartAfterBid: {
                // The entry's PlayerID is the player chosen to start, not the one who chose; the
                // latter is the bid winner and is taken from the state.
                const PlayerInfo* winner = gameState_->BidWinner();
                success = winner != nullptr &&
                          gameState_->SelectPlayerToStartGameAfterBid(winner->ID(), entry->PlayerID);
                if (success)
                    co_await StartRoutine(
                        proceedAIOrNotLocalPlayerSelectFirstPlayer(winner->ID(), entry->PlayerID));
                break;
            }
            default:
                engine::Log::Error("Nieznany typ loga");
                break;
        }
        // ReplayMoves has to be cleared on this exit too, otherwise the board would go on ignoring
        // clicks. Entries not yet replayed are dropped.
        if (!success) {
            engine::Log::Error(ReplayErrorLine);
            reloadCurrentGame(true);
            proceedingOperation_ = Op::None;
            setupUIForCurrentPlayer();
            requestAIComplexTurnInfoIfCurrenPlayerIsAI();
            showHintIfNeeded(HintMessageType::NoMessage);
            co_return;
        }
    }
    // Cleared before the HUD is set up, so the set-up already sees normal play. If the replay ends
    // on an AI player's turn, that turn is requested now.
    proceedingOperation_ = Op::None;
    setupUIForCurrentPlayer();
    requestAIComplexTurnInfoIfCurrenPlayerIsAI();
    showHintIfNeeded(HintMessageType::NoMessage);
}
