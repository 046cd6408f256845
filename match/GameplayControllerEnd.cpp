/*
 * Handles surrender, the results panel, the next game of a set, restarts and the ways out to the
 * menu. Giving up, and starting again while play is unfinished, go through a confirmation box
 * whose callback does the work. Starting a new game and restarting share one order: invalidate the
 * AI helper, change gameState_ with ignoreOwnerChangedEvents raised, refresh the views, autosave,
 * then proceedBid. The handlers that leave for the menu meet in loadMainMenu, which also discards
 * AI work.
 */
#include "frame/Analytics.h"
#include "frame/GlobalPrefs.h"
#include "frame/SceneLoader.h"
#include "match/GameplayController.h"

using Op = GameplayController::ProceedingOperation;

// ---- Surrender --------------------------------------------------------------------------------------------

bool GameplayController::proceedSurrender(int playerId, bool sendToOtherPlayersInOnlineGame) {
    (void)sendToOtherPlayersInOnlineGame;
    if (gameState_ == nullptr) return false;
    const PlayerInfo* current = currentPlayer();
    // Read before the surrender is recorded, so the comparison further down is with the player who
    // was on turn when the call came, whoever is current afterwards.
    const int currentId = current != nullptr ? current->ID() : -1;
    if (!gameState_->MarkPlayerAsSurrendered(playerId)) return false;
    // Online sends wait for the online layer; offline the HUD follows at once.
    setupUIForCurrentPlayer();
    makeAutoSave();
    // During bidding the surrender simply moves the bid on, without a pop-up. In other phases the
    // AI is asked for a turn only if the player who gave up was the one on turn; a surrender out
    // of turn leaves the running turn alone.
    if (gameState_->GamePhase() == GamePhase::Bid) {
        proceedBid();
    } else {
        panels->SurrenderShow(playerId, [this](bool confirmed) { OnUserCloseSurrenderPopUp(confirmed); });
        if (playerId == currentId) requestAIComplexTurnInfoIfCurrenPlayerIsAI();
    }
    return true;
}

void GameplayController::OnUserCloseSurrenderPopUp(bool confirmValue) {
    (void)confirmValue;
    // The answer does not matter, closing the pop-up is enough: an offline game with no human left
    // has nobody to play for and goes to the menu.
    if (gameState_ != nullptr && !gameState_->MultiplayerGame() &&
        gameState_->GetNumberOfHumanPlayersInGame() == 0)
        loadMainMenu(WindowToLoad::MainMenu);
}

void GameplayController::OnGiveUpClicked(void* sender) {
    (void)sender;
    abandonProceedingAction();
    panels->CardsHidePresentedCard(false);
    if (gameState_ == nullptr) return;
    showMessage("SurrenderConfirmation", "",
                [this](bool confirmed) { OnSurrenderPopUpConfirmationClose(confirmed); });
}

void GameplayController::OnSurrenderPopUpConfirmationClose(bool userConfirmedAction) {
    if (!userConfirmedAction || gameState_ == nullptr) return;
    // Looked up when the answer arrives, not when the box opened, so the surrender applies to
    // whoever is on turn now.
    const PlayerInfo* current = currentPlayer();
    // Offline the player on turn gives up, and only a human one.
    if (current == nullptr || current->PlayerType() != PlayerType::Human) return;
    proceedSurrender(current->ID(), true);
}

// ---- Results, next game, restart --------------------------------------------------------------------------

void GameplayController::OnShowResultsClicked() {
    if (gameState_ == nullptr) return;
    // Game number 1 opens the panel with 0. The set result is added only while a game of a longer
    // set is still running.
    panels->EndGamePresentEndGamePanel(gameState_->GameNumber() - 1);
    if (!gameState_->IsCurrentGameEnded() && gameState_->GamesAmountInSet() > 1)
        panels->EndGameShowSetResult();
    refreshShowResultsButton();
}

void GameplayController::OnEndGamePanelClosed(void* sender) {
    (void)sender;
    refreshShowResultsButton();
}

void GameplayController::OnNextGameClicked(void* sender) {
    (void)sender;
    if (gameState_ == nullptr || !gameState_->IsCurrentGameEnded() || gameState_->IsSetOfGamesEnded()) return;
    if (aiHelper != nullptr) aiHelper->Invalidate();
    // Stays raised through the reset and both refreshes, because the region changes made here
    // belong to setting up the board and not to play.
    ignoreOwnerChangedEvents = true;
    gameState_->StartNewGameInSet();
    deselectAllRegions();
    refreshAllRegionsViews();
    refreshAllRegionsAndContinentsGlows();
    ignoreOwnerChangedEvents = false;
    makeAutoSave();
    panels->EndGameHideEndPanelGame();
    proceedBid();
    setCameraPositionToStartRegion();
    zoomOutIfNeeded();
}

void GameplayController::OnStartAgainClicked(void* sender) {
    (void)sender;
    abandonProceedingAction();
    if (gameState_ == nullptr) return;
    // A finished offline set has no progress to lose, so it restarts without asking.
    if (!gameState_->MultiplayerGame() && gameState_->IsCurrentGameEnded() &&
        gameState_->IsSetOfGamesEnded()) {
        restartGame();
        return;
    }
    showMessage("StartAgainConfirm", "",
                [this](bool confirmed) { OnStartAgainPopUpConfirmationClose(confirmed); });
}

void GameplayController::OnStartAgainPopUpConfirmationClose(bool userConfirmedAction) {
    if (userConfirmedAction) restartGame();
}

void GameplayController::restartGame() {
    if (gameState_ == nullptr || gameState_->MultiplayerGame()) return;
    // Only a restart after a finished game counts as another started game; restarting halfway
    // leaves the counter and the analytics alone.
    if (gameState_->IsCurrentGameEnded()) {
        GlobalPrefs::IncreaseStartedGamesCounter();
        Analytics::LogStartGameEvent(nullptr);
    }
    if (!panels->TutorialAreAllTutorialMessagesShowed()) GlobalPrefs::SetAllTutorialMessagesAsNotShowed();
    // A turn being computed belongs to the game before the restart.
    if (aiHelper != nullptr) aiHelper->Invalidate();
    // Must stop before RestartGame: a suspended playback would wake after its wait and apply the
    // old turn's remaining moves to the new game.
    if (playback_.IsRunning()) StopRoutine(playback_);
    ignoreOwnerChangedEvents = true;
    gameState_->RestartGame();
    refreshAllRegionsViews();
    refreshAllRegionsAndContinentsGlows();
    ignoreOwnerChangedEvents = false;
    makeAutoSave();
    panels->EndGameHideEndPanelGame();
    panels->CardsHidePresentedCard(false);
    proceedBid();
    panels->TutorialHideCurrentMessage();
    showTutorialMessageOrHintIfNeeded(HintMessageType::NoMessage);
    setCameraPositionToStartRegion();
    zoomOutIfNeeded();
    panels->MenuButtonRefresh(false);
}

// ---- In-game menu and exits -------------------------------------------------------------------------------

void GameplayController::OnBackToMenuClicked(void* sender) {
    (void)sender;
    loadMainMenu(WindowToLoad::MainMenu);
}

void GameplayController::OnReplayClicked(void* sender) {
    (void)sender;
    playReplayFromLastMoveOfCurrentOrLocalPlayer();
}

void GameplayController::OnHelpClicked(void* sender) {
    (void)sender;
    loadMainMenu(WindowToLoad::Help);
}

void GameplayController::OnSettingsClicked(void* sender) {
    (void)sender;
    loadMainMenu(WindowToLoad::Settings);
}

void GameplayController::loadMainMenu(WindowToLoad windowToLoad) {
    reloadedWithError = false;
    if (aiHelper != nullptr) aiHelper->Invalidate();
    // A menuRoad callback takes the place of the scene loader. With neither of them present the
    // call ends without leaving the game.
    if (menuRoad) {
        menuRoad(windowToLoad);
        return;
    }
    if (SceneLoader* loader = SceneLoader::Registered()) loader->LoadMainMenu(windowToLoad);
}
