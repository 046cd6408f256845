#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIHelper.h"
#include "board/CameraScroll.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "match/MatchPanels.h"
#include "match/hud/HintMessageType.h"
#include "match/hud/HudView.h"
#include "rules/ComplexPlayerTurnInfo.h"
#include "rules/Enums.h"
#include "rules/GameState.h"

class BidAndOrderPanel;
class Continent;
class CurrentPlayerPanel;
class MainCanvasManager;
class Map;
class PlayersPanel;
class Region;
class RegionView;
class SelectionShade;
enum class WindowToLoad : std::int32_t;
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

// The match driver: the one component of the match scene that calls the rules of the current game. It
// turns clicks, panel choices and computed turns into rule calls, board animations and HUD refreshes, and
// sets the HUD up from the game after every step. It sits on the camera's object beside CameraScroll, which
// reads its pop-up state and the HUD's free screen area. Computer turns are played back through the same
// rule steps as the headless driver (ai/TurnSteps), with the camera, animations and pauses between them.
class GameplayController : public engine::Component, public CameraScrollDriver {
  public:
    enum class ProceedingOperation : int {
        None = 0,
        MoveArmiesAction = 1,
        DestroyArmyAction = 2,
        SelectingPlayerForSettlers = 3,
        DecidingIfClaimBuilders = 4,
        ReplayMoves = 5,
    };

    static constexpr float aiOrNotLocalPlayerBaseWaitTime = 0.85f;
    static constexpr const char* PlaybackErrorLine =
        "Wystąpił bład przy przeprowadzaniu/odtwarzaniu ruchu gracza: ";
    static constexpr const char* ReplayErrorLine = "Wystapił błąd przy odtwarzaniu rozgrywki";
    // Survives the scene's reload: the match was reloaded because a played-back turn did not fit.
    static inline bool reloadedWithError = false;

    // Scene references.
    AIHelper* aiHelper = nullptr;
    // The scene's helper when the driver owns it (its worker ends with the driver).
    std::unique_ptr<AIHelper> aiHelperOwned;
    std::shared_ptr<MatchPanels> panels = std::make_shared<MatchPanels>();
    engine::Ref<PlayersPanel> playersPanel;
    engine::Ref<CurrentPlayerPanel> currentPlayerPanel;
    engine::Ref<BidAndOrderPanel> bidAndOrderPanel;
    engine::Ref<engine::ui::Button> undoMoveButton, endTurnButton, showResultsButton;
    // The end-turn button's face (its sprite follows the expected actions) and the two glows.
    engine::Ref<engine::ui::Image> endTurnButtonImage;
    engine::Ref<engine::GameObject> endTurnButtonGlow, showResultsGlow;
    engine::Ref<SelectionShade> selectionShade;
    MainCanvasManager* mainCanvasManager = nullptr;
    // Builds the board's object for the game's board once the game exists (the scene's board template).
    std::function<void(GameState&)> createBoard;
    // The reload and the way to the menu (the scene loader's roads; tests record them).
    std::function<void(bool withError)> reloadRoad;
    std::function<void(WindowToLoad)> menuRoad;
    // Saves the game at each autosave site.
    std::function<void()> autosave;

    // CameraScrollDriver.
    bool IsAnyPopUpActive() const override;
    engine::Rect VisibleScreenSpace() const override;

    // ---- Read by tests and the scene --------------------------------------------------------------------
    GameState* gameState() const { return gameState_; }
    ProceedingOperation proceedingOperation() const { return proceedingOperation_; }
    Region* lastClickedRegion() const { return lastClickedRegion_; }
    const std::vector<RegionView*>& regionsViews() const { return regionsViews_; }
    // Whether a playback of a computed turn runs now.
    bool IsPlayingBack() const { return playback_.IsRunning(); }
    bool Started() const { return started_; }
    int AutosavesMade() const { return autosavesMade_; }

    // ---- Predicates -------------------------------------------------------------------------------------
    bool isPlayerHumanAndLocal(int playerId) const;
    int localHumanPlayerCount() const;
    bool onlyHumanPlayerWonBid(const PlayerInfo* bidWinner) const;
    bool controlsLive() const;
    bool cardChoosingState() const;

    // ---- Phase flow -------------------------------------------------------------------------------------
    void setupUIForCurrentPlayer();
    void refreshUndoAndEndTurnButtons(bool actionPhaseControlsInteractable);
    void refreshShowResultsButton();
    void showOrHideLastRoundNotificationIfNeeded();
    void proceedBid();
    void OnBidAction(void* sender, int playerId, int bidLevel);
    void OnCloseEndBidWindow(void* sender, int suggestedFirstPlayerId);
    void OnSelectFirstPlayerConfirmed(void* sender, int selectedPlayerID);
    void requestAIComplexTurnInfoIfCurrenPlayerIsAI();
    void proceedEndTurn();
    bool showPlayerTurnPopUpIfPlayerIsHumanAndLocal();
    void OnClosePlayerTurnPopUpWindow(bool userConfirmedAction);
    void showHintIfNeeded(HintMessageType forcedHintMessageType, bool ignorePrefsSetting = false);
    void showTutorialMessageOrHintIfNeeded(HintMessageType forcedHintMessageType);
    void OnCloseTuringOffHintsPromtWindowWithConfirmOptionHandler(bool userConfirmedAction);
    void OnCloseTutorialMessagePopUpWindow();
    void OnPlayerIconClicked(void* sender);
    void OnMenuButtonClicked(void* sender);
    void OnRegionOwnerHasChanged(Region* region, int newOwnerId, int previousOwnerId);
    void OnContinentOwnerHasChanged(Continent* continent, int newOwnerId, int previousOwnerId);
    void OnCoinsTakenInRegion(Region* region);
    void refreshAllRegionsAndContinentsGlows();
    void setCameraPositionToStartRegion();
    void zoomOutIfNeeded();
    void OnEscape();

    // ---- Human input ------------------------------------------------------------------------------------
    void abandonProceedingAction();
    void deselectAllRegions();
    void selectRegionsForAction(ActionType actionType);
    void refreshAllRegionsViews();
    bool isAnyRegionAnimating() const;
    void OnCardSelected(int cardId, int actionSetId, bool addShip);
    void OnAddShipOptionSelected();
    void OnCardPresented(int cardId);
    void OnExpansionCardPresented(ExpansionCardType expansionCardType);
    void OnCardHide(int cardId);
    void OnExpansionCardSelected(ExpansionCardType expansionCardType);
    void OnUserDecideIfClaimBuildersCard(bool userWantToClaimBuilders);
    void OnRegionClicked(Region* region);
    void OnPlayerSelected(int playerId);
    void OnMapClicked(Map* clickedMap);
    void OnSkipActionSelected();
    void OnEndTurnClicked();
    void OnUserSelectSkipConfirmationOption(bool userWantToSkip);
    void OnUndoMoveClicked();

    // ---- Playback and reload ----------------------------------------------------------------------------
    void OnAIOrNotLocalPlayerCompletedTurn(AIHelper* sender, int playerId,
                                           std::shared_ptr<ComplexPlayerTurnInfo> playerTurnInfo);
    void OnAIOrNotLocalPlayerSelectFirstPlayer(void* sender, int playerID, int selectedPlayerID);
    void playReplayFromLastMoveOfCurrentOrLocalPlayer();
    void reloadCurrentGame(bool withError);
    void OnErrorPopUpClosed(bool userConfirmedAction);

    // ---- Surrender, results, restart, exits -------------------------------------------------------------
    bool proceedSurrender(int playerId, bool sendToOtherPlayersInOnlineGame);
    void OnGiveUpClicked(void* sender);
    void OnSurrenderPopUpConfirmationClose(bool userConfirmedAction);
    void OnUserCloseSurrenderPopUp(bool confirmValue);
    void OnShowResultsClicked();
    void OnEndGamePanelClosed(void* sender);
    void OnNextGameClicked(void* sender);
    void OnStartAgainClicked(void* sender);
    void OnStartAgainPopUpConfirmationClose(bool userConfirmedAction);
    void restartGame();
    void OnBackToMenuClicked(void* sender);
    void OnReplayClicked(void* sender);
    void OnHelpClicked(void* sender);
    void OnSettingsClicked(void* sender);
    void loadMainMenu(WindowToLoad windowToLoad);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    engine::Routine startRoutine();
    engine::Routine proceedAIOrNotLocalPlayerTurn(int playerId, std::shared_ptr<ComplexPlayerTurnInfo> turn);
    engine::Routine clearMoveDataAndShowPopUp(std::shared_ptr<ComplexPlayerTurnInfo> turn);
    engine::Routine proceedAIOrNotLocalPlayerSelectFirstPlayer(int playerID, int selectedPlayerID);
    engine::Routine proceedReplay(GameState::JournalList logsToReplay);
    engine::Routine proceedDestroyingArmies(int playerId);
    engine::Routine refreshRegionsAfterAnimations();

    void takeGameState(GameState& state);
    void setGlowForRegion(RegionView* view, int owner);
    void showBidControlPanelForPlayer(const PlayerInfo* player);
    void showBidResults();
    void getPlayersInBidWithBidsLevels(std::vector<HudPlayerView>& players, std::vector<int>& bids) const;
    HudView hudView() const;
    const PlayerInfo* currentPlayer() const;
    bool currentIsHumanAndLocal() const;
    void makeAutoSave();
    void showMessage(const std::string& key, const std::string& titleKey, MatchPanels::CloseHandler onClose);
    void setSelectionNeighboursOfRegion(Region* region, bool waterNeighboursIncluded, bool selected);
    void setArrowAnimationsToNeighboursOfRegion(Region* region, bool waterNeighboursIncluded, int playerID,
                                                PlayerColor playerColor);
    void showLastCancelledActionMove();
    RegionView* viewOf(const Region* region) const;
    void fail(int playerId);

    GameState* gameState_ = nullptr;
    std::vector<RegionView*> regionsViews_;
    Region* lastClickedRegion_ = nullptr;
    ProceedingOperation proceedingOperation_ = ProceedingOperation::None;
    bool ignoreOwnerChangedEvents = false;
    bool started_ = false;
    int autosavesMade_ = 0;
    // Bumped when an open question's answer must be dropped unheard (the builders question abandoned).
    int questionGeneration_ = 0;
    bool endTurnWasInteractable_ = false, undoWasInteractable_ = false;
    engine::RoutineHandle playback_;
};
