/*
 * Runs a match on screen: it takes over the game state once there is one, reacts to events of the
 * board and the HUD, and refreshes the panels to match. startRoutine subscribes, waits for the
 * state and enters at its current phase. Bids circle through proceedBid and OnBidAction until they
 * are in, the winner picks the first player, and proceedEndTurn passes play on.
 * proceedingOperation_ tells which longer action is open; its ReplayMoves value holds back saves,
 * AI requests and turn pop-ups. The panels object is used without a null test, so it must be set
 * before the routine starts.
 */
#include "match/GameplayController.h"

#include "board/Glow.h"
#include "board/RegionView.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "frame/GlobalPrefs.h"
#include "frame/MainCanvasManager.h"
#include "frame/SceneLoader.h"
#include "frame/SoundEffects.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/MultiplayerFacade.h"
#include "match/hud/PlayersPanel.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/GameDataManager.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/Map.h"
#include "rules/Region.h"

using Op = GameplayController::ProceedingOperation;

// ---- Camera driver ----------------------------------------------------------------------------------------

bool GameplayController::IsAnyPopUpActive() const {
    // Used to lock the expected-actions window while something else is waiting for an answer. The
    // gameplay menu and the end-game panel do not count here.
    return panels->ChoosePlayerIsVisible() || panels->ChooseActionsIsWindowVisible() ||
           panels->MessageIsVisible() || panels->SurrenderIsVisible() || panels->CardsIsAnyCardPresented();
}

engine::Rect GameplayController::VisibleScreenSpace() const {
    // Without a manager the whole screen counts as free: the rectangle is in fractions of the
    // screen, from 0, 0 with width and height 1.
    return mainCanvasManager != nullptr ? mainCanvasManager->VisibleScreenSpace() : engine::Rect{0, 0, 1, 1};
}

// ---- Predicates -------------------------------------------------------------------------------------------

bool GameplayController::isPlayerHumanAndLocal(int playerId) const {
    // Ids are used as indexes into Players, so the range test has to come before the cast, where a
    // -1 would become a huge index.
    if (gameState_ == nullptr || playerId < 0 || playerId >= gameState_->NumberOfPlayers()) return false;
    if (gameState_->Players()[static_cast<std::size_t>(playerId)]->PlayerType() != PlayerType::Human)
        return false;
    // Online seats wait for the online layer; offline every human is local.
    return !gameState_->MultiplayerGame();
}

int GameplayController::localHumanPlayerCount() const {
    int count = 0;
    if (gameState_ == nullptr) return 0;
    for (const auto& player : gameState_->Players())
        if (isPlayerHumanAndLocal(player->ID())) ++count;
    return count;
}

bool GameplayController::onlyHumanPlayerWonBid(const PlayerInfo* bidWinner) const {
    // With two or more local humans the answer is false whoever won. With one local human among AI
    // players it is true only if that human won.
    if (localHumanPlayerCount() > 1 || bidWinner == nullptr) return false;
    return isPlayerHumanAndLocal(bidWinner->ID());
}

const PlayerInfo* GameplayController::currentPlayer() const {
    return gameState_ != nullptr ? gameState_->CurrentPlayer() : nullptr;
}

bool GameplayController::currentIsHumanAndLocal() const {
    const PlayerInfo* current = currentPlayer();
    return current != nullptr && isPlayerHumanAndLocal(current->ID());
}

bool GameplayController::controlsLive() const {
    // True only while a local human may act: it is their turn, in the action phase, with no replay
    // running. setupUIForCurrentPlayer unlocks the cards, undo and end turn from this.
    return gameState_ != nullptr && currentIsHumanAndLocal() &&
           gameState_->GamePhase() == GamePhase::Action && proceedingOperation_ != Op::ReplayMoves;
}

bool GameplayController::cardChoosingState() const {
    // Says nothing about whose turn it is and holds on an AI turn too, so setupUIForCurrentPlayer
    // combines it with controlsLive before it lets a card be picked.
    return gameState_ != nullptr && gameState_->GamePhase() == GamePhase::Action &&
           !gameState_->IsCurrentGameEnded() && gameState_->selectedActionCard == nullptr;
}

HudView GameplayController::hudView() const {
    return BuildHudView(gameState_, MultiplayerFacade::NeverConnected());
}

RegionView* GameplayController::viewOf(const Region* region) const {
    return region != nullptr ? region->GetRegionView() : nullptr;
}

// ---- Life -------------------------------------------------------------------------------------------------

void GameplayController::Awake() {
    if (showResultsButton)
        showResultsButton->onClick.Subscribe([this](engine::ui::Button*) { OnShowResultsClicked(); }, this);
}

void GameplayController::Start() {
    // The set-up runs as a routine because it may have to wait many frames for a game state.
    StartRoutine(startRoutine());
}

void GameplayController::OnDestroy() {
    // Unsubscribed before Invalidate, so that nothing the helper raises from then on reaches this
    // object.
    if (aiHelper != nullptr) {
        aiHelper->OnAIPlayerTurnCalculationReady.UnsubscribeAll(this);
        aiHelper->Invalidate();
    }
    if (bidAndOrderPanel) {
        bidAndOrderPanel->OnBidLevelConfirmed.UnsubscribeAll(this);
        bidAndOrderPanel->OnBidResultsConfirmed.UnsubscribeAll(this);
        bidAndOrderPanel->OnSelectFirtPlayerConfirmed.UnsubscribeAll(this);
    }
    if (currentPlayerPanel) currentPlayerPanel->OnPlayerIconClicked.UnsubscribeAll(this);
    // The stored pointer is followed only while it is still the current game, since a state that
    // has been replaced may be gone and its regions with it. The releases below mirror the
    // subscriptions made in takeGameState.
    if (gameState_ != nullptr && GameState::GameStateInstance() == gameState_ && gameState_->Board()) {
        for (Map* map : gameState_->Board()->Maps()) map->OnMapClicked.UnsubscribeAll(this);
        for (Region* region : gameState_->Board()->GetRegions()) {
            region->OnRegionClicked.UnsubscribeAll(this);
            region->OnRegionOwnerHasChanged.UnsubscribeAll(this);
            region->OnCoinsTakenInRegion.UnsubscribeAll(this);
        }
        for (Continent* continent : gameState_->Board()->GetContinents())
            continent->OnContinentOwnerHasChanged.UnsubscribeAll(this);
    }
}

void GameplayController::Update() {
    // The helper is driven from here once a frame, before Escape is handled; a finished turn comes
    // back through OnAIPlayerTurnCalculationReady.
    if (aiHelper != nullptr) aiHelper->Update();
    engine::Engine* engine = engine::Engine::Current();
    if (engine != nullptr && engine->input().GetKeyDown(engine::KeyCode::Escape)) OnEscape();
}

engine::Routine GameplayController::startRoutine() {
    // The helper and the panels are subscribed before the first wait, so their events are not
    // missed while the game state is still awaited.
    if (aiHelper != nullptr) {
        aiHelper->OnAIPlayerTurnCalculationReady.Subscribe(
            [this](AIHelper* sender, int playerId, AIHelper::TurnInfoPtr turn) {
                OnAIOrNotLocalPlayerCompletedTurn(sender, playerId, std::move(turn));
            },
            this);
    }
    if (bidAndOrderPanel) {
        bidAndOrderPanel->OnBidLevelConfirmed.Subscribe(
            [this](BidAndOrderPanel* sender, int playerId, int bid) { OnBidAction(sender, playerId, bid); },
            this);
        bidAndOrderPanel->OnBidResultsConfirmed.Subscribe(
            [this](BidAndOrderPanel* sender, int suggested) { OnCloseEndBidWindow(sender, suggested); },
            this);
        bidAndOrderPanel->OnSelectFirtPlayerConfirmed.Subscribe(
            [this](BidAndOrderPanel* sender, int selected) {
                OnSelectFirstPlayerConfirmed(sender, selected);
            },
            this);
    }
    if (currentPlayerPanel)
        currentPlayerPanel->OnPlayerIconClicked.Subscribe(
            [this](CurrentPlayerPanel* sender) { OnPlayerIconClicked(sender); }, this);
    // One frame passes even if the state is already there. After that it is polled at the end of
    // each frame, with no time limit.
    co_await engine::EndOfFrame();
    while (GameState::GameStateInstance() == nullptr) co_await engine::EndOfFrame();
    takeGameState(*GameState::GameStateInstance());

    setupUIForCurrentPlayer();
    showOrHideLastRoundNotificationIfNeeded();
    // The match may be entered in the middle, so the phase decides how to go on. For an action
    // phase with a human player nothing is requested, and the panels set up above wait for input.
    switch (gameState_->GamePhase()) {
        case GamePhase::Action:
            requestAIComplexTurnInfoIfCurrenPlayerIsAI();
            break;
        case GamePhase::SelectPlayerToStartGame:
            // Takes the same path as a confirmed bid result, with -1 for no suggested player, so a
            // match resumed at this point still offers the choice of who starts.
            OnCloseEndBidWindow(this, -1);
            break;
        case GamePhase::Bid:
            proceedBid();
            break;
        default:
            break;
    }
    started_ = true;
    // The tutorial, the hint and the zoom come 0.4 seconds after the set-up, when the board and
    // the HUD are already in place.
    co_await engine::WaitSeconds(0.4);
    showTutorialMessageOrHintIfNeeded(HintMessageType::NoMessage);
    zoomOutIfNeeded();
}

void GameplayController::takeGameState(GameState& state) {
    gameState_ = &state;
    GlobalPrefs::LastGameWasOnline(state.MultiplayerGame());
    panels->CardsSetExpansionCardsPanelVisible(state.MountainsBuildersSettlersGame());
    // The board objects have to be made before the loop below asks the regions for their views; a
    // region without a view is still subscribed but not painted.
    if (createBoard) createBoard(state);
    const std::shared_ptr<Board>& board = state.Board();
    if (!board) return;
    for (Map* map : board->Maps())
        map->OnMapClicked.Subscribe([this](Map* clicked) { OnMapClicked(clicked); }, this);
    // Emptied first, so that views of an earlier board do not stay in the list.
    regionsViews_.clear();
    for (Region* region : board->GetRegions()) {
        RegionView* view = viewOf(region);
        if (view != nullptr) {
            regionsViews_.push_back(view);
            view->RefreshRegionView();
        }
        region->OnRegionClicked.Subscribe([this](Region* clicked) { OnRegionClicked(clicked); }, this);
        region->OnRegionOwnerHasChanged.Subscribe(
            [this](Region* changed, int owner, int previous) {
                OnRegionOwnerHasChanged(changed, owner, previous);
            },
            this);
        region->OnCoinsTakenInRegion.Subscribe([this](Region* taken) { OnCoinsTakenInRegion(taken); }, this);
        // Paints the owners the game already has. In a match taken up midway no change event would
        // do it.
        setGlowForRegion(view, region->GetWinningPlayerInRegion());
    }
    for (Continent* continent : board->GetContinents()) {
        continent->OnContinentOwnerHasChanged.Subscribe(
            [this](Continent* changed, int owner, int previous) {
                OnContinentOwnerHasChanged(changed, owner, previous);
            },
            this);
        // The handler is called directly to colour a continent for the holder it already has;
        // passing -2 keeps the conquest sound out.
        OnContinentOwnerHasChanged(continent, continent->GetWinningPlayerOnContinent(), -2);
    }
    // Searches regionsViews_, so it has to follow the loop that fills it.
    setCameraPositionToStartRegion();
    panels->MenuButtonRefresh(false);
}

// ---- HUD set-up -------------------------------------------------------------------------------------------

void GameplayController::setupUIForCurrentPlayer() {
    if (gameState_ == nullptr) return;
    // Both answers are taken once at the top, so that the cards and the buttons of one refresh
    // agree with each other.
    const bool controls = controlsLive();
    const bool choosing = cardChoosingState();
    const HudView view = hudView();
    if (currentPlayerPanel) currentPlayerPanel->Refresh(view);
    if (playersPanel) playersPanel->Refresh(view);
    panels->CardsRefresh(controls && choosing);
    // Ordinary cards can be picked only while none is chosen yet. The expansion cards follow
    // controls alone and so stay open after a card has been picked.
    panels->CardsSetSelectableCardsState(controls && choosing, controls);
    refreshUndoAndEndTurnButtons(controls);
    const PlayerInfo* current = currentPlayer();
    if (gameState_->IsAnyActionExpected() && current != nullptr) {
        // Worked out before the builders question below is opened. In later refreshes that
        // question's message box counts as a pop-up and locks the window.
        const bool interactable = controls && !IsAnyPopUpActive();
        if (panels->ExpectedActionsIsVisible())
            panels->ExpectedActionsSetupWindow(gameState_->GetExpectedActions(), current->PlayerColor(),
                                               interactable);
        else
            panels->ExpectedActionsShowAndSetupWindow(gameState_->GetExpectedActions(),
                                                      current->PlayerColor(), interactable);
        const std::shared_ptr<ActionInfo> expected = gameState_->GetExpectedActionInfo();
        // Only with no longer action open: clearing the selection in the middle of one would wipe
        // out the regions the player is choosing from.
        if (proceedingOperation_ == Op::None) {
            deselectAllRegions();
            if (currentIsHumanAndLocal() && expected) selectRegionsForAction(expected->ActionType);
        }
        if (expected && expected->ActionType == ActionType::DecideIfClaimBuilders &&
            currentIsHumanAndLocal() && proceedingOperation_ == Op::None) {
            // Set before the message opens, so that a refresh while it is up no longer finds None
            // and does not ask a second time.
            proceedingOperation_ = Op::DecidingIfClaimBuilders;
            // The number ties an answer to its question. If question 4 is still open when number 5
            // is taken, the answer to 4 no longer matches and is ignored.
            const int generation = ++questionGeneration_;
            showMessage("DecideIfClaimBuilders", "", [this, generation](bool confirmed) {
                if (generation == questionGeneration_) OnUserDecideIfClaimBuildersCard(confirmed);
            });
        }
    } else if (panels->ExpectedActionsIsVisible()) {
        // Nothing is expected any more but the window is still up, so the regions offered for the
        // last action are cleared together with it.
        deselectAllRegions();
        panels->ExpectedActionsCloseWindow();
    }
    refreshShowResultsButton();
}

void GameplayController::refreshUndoAndEndTurnButtons(bool actionPhaseControlsInteractable) {
    const bool action = gameState_ != nullptr && gameState_->GamePhase() == GamePhase::Action;
    const bool ended = gameState_ == nullptr || gameState_->IsCurrentGameEnded();
    const bool cardSelected = gameState_ != nullptr && gameState_->selectedActionCard != nullptr;
    // A chosen card is enough for undo, even before any move has been made, since the choice
    // itself can be taken back. Ending the turn needs the card in any case.
    const bool undo =
        actionPhaseControlsInteractable && !ended && (gameState_->IsAnyMoveToUdno() || cardSelected);
    const bool endTurn = actionPhaseControlsInteractable && !ended && cardSelected;
    if (undoMoveButton) {
        undoMoveButton->gameObject()->SetActive(action);
        undoMoveButton->SetInteractable(undo);
        // The off-and-on pair runs only when the button turns from locked to available, which the
        // remembered flag tells. Refreshes that leave it available do not repeat it.
        if (undo && !undoWasInteractable_) {
            undoMoveButton->SetEnabled(false);
            undoMoveButton->SetEnabled(true);
        }
    }
    if (endTurnButton) {
        // The parent is the holder made for this button alone. Under a shared parent this call
        // would hide the other children too.
        if (engine::GameObject* parent = endTurnButton->gameObject()->parent()) parent->SetActive(action);
        endTurnButton->SetInteractable(endTurn);
        if (endTurn && !endTurnWasInteractable_) {
            endTurnButton->SetEnabled(false);
            endTurnButton->SetEnabled(true);
        }
    }
    // Two or more expected actions turn the button into a skip button: with 2 it shows btn_skip,
    // with 1 or none btn_confirm. Whether it can be pressed has been decided separately above.
    const bool skip = gameState_ != nullptr && gameState_->IsAnyActionExpected() &&
                      gameState_->NumberOfExpectedActions() >= 2;
    if (endTurnButtonImage) {
        // The picture changes only if the atlas is loaded and has the sprite. The object's name
        // follows in any case and so always tells which of the two looks is meant.
        if (TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance();
            atlases != nullptr && atlases->UIAtlas() != nullptr) {
            if (auto sprite = atlases->UIAtlas()->GetSpriteByName(skip ? "btn_skip" : "btn_confirm"))
                endTurnButtonImage->SetSprite(sprite);
        }
        endTurnButtonImage->gameObject()->SetName(skip ? "btn_skip" : "btn_confirm");
    }
    // The glow says that nothing is left but to end the turn. With an action still expected the
    // button may be usable, but it does not glow.
    if (endTurnButtonGlow)
        endTurnButtonGlow->SetActive(endTurn && gameState_ != nullptr && !gameState_->IsAnyActionExpected());
    // Stored last, because the tests above compare with the values of the previous refresh.
    undoWasInteractable_ = undo;
    endTurnWasInteractable_ = endTurn;
}

void GameplayController::refreshShowResultsButton() {
    if (!showResultsButton || gameState_ == nullptr) return;
    // From the second game of a set on, the button stays available for the results of earlier
    // games. In the first game it appears only once that game has ended.
    showResultsButton->gameObject()->SetActive(gameState_->IsCurrentGameEnded() ||
                                               gameState_->GameNumber() > 1);
    if (showResultsGlow && showResultsButton->gameObject()->activeInHierarchy())
        showResultsGlow->SetActive(gameState_->IsCurrentGameEnded() && !panels->EndGameIsVisible());
}

void GameplayController::showOrHideLastRoundNotificationIfNeeded() {
    if (gameState_ == nullptr) return;
    // With 10 rounds the notice is up during round 10 and goes away when the game ends, because
    // both conditions are tested afresh at each call.
    if (gameState_->RoundNumber() == gameState_->RoundsAmount() && !gameState_->IsCurrentGameEnded())
        panels->LastRoundShow();
    else
        panels->LastRoundHide();
}

// ---- Owner colours ----------------------------------------------------------------------------------------

void GameplayController::setGlowForRegion(RegionView* view, int owner) {
    if (view == nullptr || gameState_ == nullptr) return;
    const Region* region = view->regionModel;
    // An owner outside the range of players means that nobody holds the region: the glow goes out,
    // and the marker of a mountain token has its colour reset.
    if (owner < 0 || owner >= gameState_->NumberOfPlayers()) {
        view->SetGlow(false, engine::Color::White());
        if (region != nullptr && region->MountainToken()) view->ResetAdditionalPointMarkerColor();
        return;
    }
    const PlayerColor color = gameState_->Players()[static_cast<std::size_t>(owner)]->PlayerColor();
    view->SetGlow(true, GlobalConsts::GetColorFromPlayerColor(color));
    if (region != nullptr && region->MountainToken())
        view->SetAdditionalPointMarkerColor(GlobalConsts::GetColorFromPlayerColor(color),
                                            GlobalConsts::GetContentColorForPlayerColorAsBackground(color));
}

void GameplayController::refreshAllRegionsAndContinentsGlows() {
    if (gameState_ == nullptr || !gameState_->Board()) return;
    // Reads the owners from the model instead of relying on events, so it also catches up with
    // changes that the handlers passed over while ignoreOwnerChangedEvents was set.
    for (RegionView* view : regionsViews_)
        if (view->regionModel != nullptr)
            setGlowForRegion(view, view->regionModel->GetWinningPlayerInRegion());
    const bool muted = ignoreOwnerChangedEvents;
    for (Continent* continent : gameState_->Board()->GetContinents()) {
        ContinentView* view = continent->GetContinentView();
        if (view == nullptr) continue;
        const int owner = continent->GetWinningPlayerOnContinent();
        // Painted here and not through OnContinentOwnerHasChanged, which returns at once while
        // events are ignored and may otherwise play the conquest sound.
        if (owner < 0 || owner >= gameState_->NumberOfPlayers())
            view->SetGlow(false, engine::Color::White());
        else
            view->SetGlow(true, GlobalConsts::GetColorFromPlayerColor(
                                    gameState_->Players()[static_cast<std::size_t>(owner)]->PlayerColor()));
    }
    ignoreOwnerChangedEvents = muted;
}

void GameplayController::OnRegionOwnerHasChanged(Region* region, int newOwnerId, int previousOwnerId) {
    (void)previousOwnerId;
    if (ignoreOwnerChangedEvents || region == nullptr) return;
    setGlowForRegion(viewOf(region), newOwnerId);
    const PlayerInfo* current = currentPlayer();
    // The sound belongs to the player whose turn it is and who gains the region. A region lost, or
    // gained by somebody else, changes its look in silence.
    if (current != nullptr && current->ID() == newOwnerId) SoundEffects::PlayFx(SoundType::ConquerRegion);
}

void GameplayController::OnContinentOwnerHasChanged(Continent* continent, int newOwnerId,
                                                    int previousOwnerId) {
    if (ignoreOwnerChangedEvents || continent == nullptr || gameState_ == nullptr) return;
    ContinentView* view = continent->GetContinentView();
    if (view != nullptr) {
        if (newOwnerId < 0 || newOwnerId >= gameState_->NumberOfPlayers())
            view->SetGlow(false, engine::Color::White());
        else
            view->SetGlow(true,
                          GlobalConsts::GetColorFromPlayerColor(
                              gameState_->Players()[static_cast<std::size_t>(newOwnerId)]->PlayerColor()));
    }
    // -2: the start's set-up, which is no change.
    const PlayerInfo* current = currentPlayer();
    if (previousOwnerId != -2 && current != nullptr && current->ID() == newOwnerId)
        SoundEffects::PlayFx(SoundType::ConquerContinent);
}

void GameplayController::OnCoinsTakenInRegion(Region* region) {
    // Without a view there is nothing to burst, so the sound is left out together with the
    // animation.
    if (RegionView* view = viewOf(region)) {
        view->ShowCoinsExplosionAnimation();
        SoundEffects::PlayFx(SoundType::CoinsChestExplosion);
    }
}

// ---- Bid and the first player -----------------------------------------------------------------------------

void GameplayController::getPlayersInBidWithBidsLevels(std::vector<HudPlayerView>& players,
                                                       std::vector<int>& bids) const {
    players.clear();
    bids.clear();
    if (gameState_ == nullptr) return;
    const HudView view = hudView();
    for (const auto& player : gameState_->Players()) {
        // Surrendered players are left out of both lists, so the panel presents only those still
        // in the game.
        if (player->Surrendered) continue;
        if (const HudPlayerView* seen = view.Find(player->ID())) players.push_back(*seen);
        bids.push_back(gameState_->GetBidLevelOfPlayer(player->ID()));
    }
}

void GameplayController::proceedBid() {
    // A pass moves the bid on as far as it can, and OnBidAction starts the next one. With one AI
    // and two local humans, the first pass enters the AI's bid and asks one human, the second asks
    // the other, and the third finds nobody left and ends the bid.
    if (gameState_ == nullptr || gameState_->GamePhase() != GamePhase::Bid) return;
    for (PlayerInfo* player : gameState_->GetPlayersThatNotBid()) {
        if (player->PlayerType() == PlayerType::Human) continue;
        // Without a helper an AI player bids 0, so the bid cannot get stuck on it.
        const int bid = aiHelper != nullptr ? aiHelper->GetBidValue(player->ID()) : 0;
        gameState_->Bid(player->ID(), bid);
    }
    if (gameState_->GetPlayersAmountThatNotBid() > 0) {
        // Stays null when none of the missing bids belongs to a local human. The panel is then
        // presented without a bidder and not interactable.
        const PlayerInfo* bidder = nullptr;
        for (PlayerInfo* player : gameState_->GetPlayersThatNotBid()) {
            if (isPlayerHumanAndLocal(player->ID())) {
                bidder = player;
                break;
            }
        }
        showBidControlPanelForPlayer(bidder);
    } else if (gameState_->EndBid(-1) != -1) {
        showBidResults();
    }
    // Saved after each pass, so that a match taken up again later already holds the bids entered
    // so far.
    makeAutoSave();
    setupUIForCurrentPlayer();
}

void GameplayController::showBidControlPanelForPlayer(const PlayerInfo* player) {
    std::vector<HudPlayerView> players;
    std::vector<int> bids;
    getPlayersInBidWithBidsLevels(players, bids);
    const HudView view = hudView();
    const HudPlayerView* bidder = player != nullptr ? view.Find(player->ID()) : nullptr;
    const bool interactable = player != nullptr && isPlayerHumanAndLocal(player->ID());
    if (bidAndOrderPanel)
        bidAndOrderPanel->PresentBidControl(players, bids, bidder, interactable, localHumanPlayerCount() > 1);
    if (currentPlayerPanel) currentPlayerPanel->SwitchToPlayer(bidder);
}

void GameplayController::showBidResults() {
    const PlayerInfo* winner = gameState_ != nullptr ? gameState_->BidWinner() : nullptr;
    if (winner == nullptr) return;
    std::vector<HudPlayerView> players;
    std::vector<int> bids;
    getPlayersInBidWithBidsLevels(players, bids);
    const HudView view = hudView();
    const HudPlayerView* seen = view.Find(winner->ID());
    if (bidAndOrderPanel && seen != nullptr)
        bidAndOrderPanel->PresentBidResults(players, bids, *seen, onlyHumanPlayerWonBid(winner));
    if (currentPlayerPanel) currentPlayerPanel->SwitchToPlayer(seen);
    SoundEffects::PlayFx(SoundType::EndBid);
}

void GameplayController::OnBidAction(void* sender, int playerId, int bidLevel) {
    (void)sender;
    // A confirmation that arrives after the bid phase has ended is dropped here.
    if (gameState_ == nullptr || gameState_->GamePhase() != GamePhase::Bid) return;
    gameState_->Bid(playerId, bidLevel);
    proceedBid();
}

void GameplayController::OnCloseEndBidWindow(void* sender, int suggestedFirstPlayerId) {
    (void)sender;
    if (gameState_ == nullptr) return;
    const PlayerInfo* winner = gameState_->BidWinner();
    if (winner == nullptr) return;
    const bool replay = proceedingOperation_ == Op::ReplayMoves;
    // Only a local human winner may choose, and only outside a replay. For the others the window
    // is just for viewing, and -1 takes the place of the suggestion so that nobody is preselected.
    const bool interactable = isPlayerHumanAndLocal(winner->ID()) && !replay;
    const HudView view = hudView();
    std::vector<HudPlayerView> inGame;
    for (PlayerInfo* player : gameState_->GetPlayersInGame())
        if (const HudPlayerView* seen = view.Find(player->ID())) inGame.push_back(*seen);
    if (bidAndOrderPanel) {
        if (const HudPlayerView* seen = view.Find(winner->ID()))
            bidAndOrderPanel->PresentSelectFirstPlayer(
                inGame, *seen, interactable ? suggestedFirstPlayerId : -1, interactable);
    }
    // An AI winner decides within this same call, after the window has been presented. Without a
    // helper it names itself, so the match can still begin. During a replay no choice is made
    // here.
    if (winner->PlayerType() != PlayerType::Human && !replay) {
        const int selected =
            aiHelper != nullptr ? aiHelper->GetPreferredStartPlayer(winner->ID()) : winner->ID();
        OnAIOrNotLocalPlayerSelectFirstPlayer(this, winner->ID(), selected);
    }
}

void GameplayController::OnSelectFirstPlayerConfirmed(void* sender, int selectedPlayerID) {
    (void)sender;
    // The panel closes first, even if the choice is then refused or there is no game.
    if (bidAndOrderPanel) bidAndOrderPanel->Hide();
    if (gameState_ == nullptr) return;
    const PlayerInfo* winner = gameState_->BidWinner();
    // The selection call both changes the game and reports whether the choice was accepted, so it
    // stands last: in a replay, or without a winner, it is not reached.
    if (proceedingOperation_ != Op::ReplayMoves && winner != nullptr &&
        gameState_->SelectPlayerToStartGameAfterBid(winner->ID(), selectedPlayerID)) {
        setupUIForCurrentPlayer();
        requestAIComplexTurnInfoIfCurrenPlayerIsAI();
        if (!showPlayerTurnPopUpIfPlayerIsHumanAndLocal()) showHintIfNeeded(HintMessageType::NoMessage);
        makeAutoSave();
    }
    // Built only now, because the selection above may have changed who the current player is.
    const HudView view = hudView();
    const PlayerInfo* current = currentPlayer();
    if (currentPlayerPanel)
        currentPlayerPanel->SwitchToPlayer(current != nullptr ? view.Find(current->ID()) : nullptr);
}

void GameplayController::requestAIComplexTurnInfoIfCurrenPlayerIsAI() {
    const PlayerInfo* current = currentPlayer();
    // Does nothing on a human turn or outside a running action phase, so callers need not check
    // for themselves. A current player implies a game state, which is why gameState_ has no test
    // of its own here.
    if (current == nullptr || current->PlayerType() == PlayerType::Human ||
        gameState_->IsCurrentGameEnded() || gameState_->GamePhase() != GamePhase::Action ||
        aiHelper == nullptr)
        return;
    aiHelper->RequestComplexPlayerTurnInfoForPlayer(current->ID());
}

// ---- End of a turn ----------------------------------------------------------------------------------------

void GameplayController::proceedEndTurn() {
    if (gameState_ == nullptr) return;
    panels->CardsShowNewCardAnimation();
    const HudView view = hudView();
    const PlayerInfo* current = currentPlayer();
    if (currentPlayerPanel)
        currentPlayerPanel->SwitchToPlayer(current != nullptr ? view.Find(current->ID()) : nullptr);
    deselectAllRegions();
    setupUIForCurrentPlayer();
    // A replay only repaints. Saving, asking the AI or checking achievements would treat its moves
    // as if they were being played now.
    const bool replay = proceedingOperation_ == Op::ReplayMoves;
    if (!replay) {
        makeAutoSave();
        requestAIComplexTurnInfoIfCurrenPlayerIsAI();
        // The current player may already be the next one, so the finished turn is taken from the
        // game's own record to see whose it was.
        const auto& completed = gameState_->LastCompletedTurn();
        if (completed && isPlayerHumanAndLocal(completed->PlayerId))
            panels->AchievementsCheckOnHumanEndTurn();
    }
    if (gameState_->IsCurrentGameEnded()) {
        // The panel counts games from 0 and GameNumber from 1, so the first game gives index 0.
        panels->EndGamePresentEndGamePanel(gameState_->GameNumber() - 1);
        SoundEffects::PlayFx(SoundType::GameEnd);
        refreshShowResultsButton();
        if (!replay) panels->AchievementsCheckOnEndGame();
        showOrHideLastRoundNotificationIfNeeded();
        // An ended game has no next turn, so the turn pop-up and the hint are left out.
        return;
    }
    // If the turn pop-up is shown, these three steps wait for OnClosePlayerTurnPopUpWindow, which
    // makes the same calls once it has been closed.
    if (!showPlayerTurnPopUpIfPlayerIsHumanAndLocal()) {
        showHintIfNeeded(HintMessageType::NoMessage);
        showOrHideLastRoundNotificationIfNeeded();
        panels->MenuButtonRefresh(true);
    }
}

bool GameplayController::showPlayerTurnPopUpIfPlayerIsHumanAndLocal() {
    if (proceedingOperation_ == Op::ReplayMoves || gameState_ == nullptr || !currentIsHumanAndLocal())
        return false;
    // The current player is followed without a test, because currentIsHumanAndLocal has just ruled
    // out null.
    panels->PlayerTurnShow(currentPlayer()->ID(),
                           [this](bool confirmed) { OnClosePlayerTurnPopUpWindow(confirmed); });
    return true;
}

void GameplayController::OnClosePlayerTurnPopUpWindow(bool userConfirmedAction) {
    (void)userConfirmedAction;
    // A tutorial message goes first. The hint then follows from OnCloseTutorialMessagePopUpWindow
    // when that message is closed.
    if (panels->TutorialCheckIfThereIsAnyMessageToShow()) return;
    showHintIfNeeded(HintMessageType::NoMessage);
    showOrHideLastRoundNotificationIfNeeded();
    panels->MenuButtonRefresh(true);
}

// ---- Hints ------------------------------------------------------------------------------------------------

void GameplayController::showHintIfNeeded(HintMessageType forcedHintMessageType, bool ignorePrefsSetting) {
    // A forced type is shown as it is, ahead of the checks on the turn, the phase and the user's
    // setting.
    if (forcedHintMessageType != HintMessageType::NoMessage) {
        panels->HintPresentHintWindow(forcedHintMessageType);
        return;
    }
    if (gameState_ == nullptr || !currentIsHumanAndLocal() || gameState_->GamePhase() != GamePhase::Action ||
        gameState_->IsCurrentGameEnded()) {
        panels->HintCloseWindow();
        return;
    }
    HintMessageType type = HintMessageType::NoMessage;
    // A longer action that is open decides the hint by itself. Otherwise the hint follows the
    // turn: choose a card, choose an action on it, carry out what is expected, end the turn.
    switch (proceedingOperation_) {
        case Op::MoveArmiesAction:
            type = HintMessageType::MoveArmiesProceeding;
            break;
        case Op::DestroyArmyAction:
            type = HintMessageType::DestroyArmiesProceeding;
            break;
        case Op::SelectingPlayerForSettlers:
            type = HintMessageType::SelectingPlayerForSettlersProceeding;
            break;
        case Op::ReplayMoves:
            panels->HintCloseWindow();
            return;
        case Op::DecidingIfClaimBuilders:
            panels->HintCloseWindow();
            // The question on screen already says what to do. The history is cleared too, so that
            // a click on the player icon does not bring back a hint from before it.
            panels->HintClearHistory();
            return;
        case Op::None:
            if (gameState_->selectedActionCard == nullptr) {
                type = panels->CardsIsAnyCardPresented() ? HintMessageType::ChooseAction
                                                         : HintMessageType::ChooseCard;
            } else if (!gameState_->IsAnyActionExpected()) {
                type = HintMessageType::EndTurn;
            } else {
                const auto expected = gameState_->GetExpectedActionInfo();
                // The cast keeps the number: an action with value 5 becomes the hint with value 5,
                // while 6 and above become NoMessage and end in the closing branch below.
                const ActionType action = expected ? expected->ActionType : ActionType::NoAction;
                // Hints share the numbers of the first action kinds.
                type = static_cast<int>(action) < 6 ? static_cast<HintMessageType>(action)
                                                    : HintMessageType::NoMessage;
                const PlayerInfo* current = currentPlayer();
                // With no troops left the general hint would ask for something impossible, so the
                // one about the limit replaces it; cities are handled alike. The current player
                // was found not to be null at the top.
                if (action == ActionType::PlaceNewArmies && current->AvailableTroops() <= 0)
                    type = HintMessageType::MaxNumberOfTroops;
                if (action == ActionType::BuildCity && current->AvailableCities() <= 0)
                    type = HintMessageType::MaxNumberOfCities;
            }
            if (type == HintMessageType::NoMessage) {
                panels->HintCloseWindow();
                panels->HintClearHistory();
                return;
            }
            break;
    }
    // ignorePrefsSetting lets a hint through that the user has asked for, even with the instructor
    // messages switched off.
    if (GlobalPrefs::GameInstructorMessagesEnabled() || ignorePrefsSetting) {
        panels->HintPresentHintWindow(type);
    } else {
        panels->HintCloseWindow();
        panels->HintClearHistory();
    }
}

void GameplayController::showTutorialMessageOrHintIfNeeded(HintMessageType forcedHintMessageType) {
    if (panels->TutorialCheckIfThereIsAnyMessageToShow()) return;
    const PlayerInfo* current = currentPlayer();
    // The offer to turn hints off is for a human with hints on who has not seen it yet and has
    // started at least 3 games. With 2 started games the ordinary hint is shown, with 3 the
    // question.
    if (gameState_ == nullptr || current == nullptr || current->PlayerType() != PlayerType::Human ||
        !GlobalPrefs::GameInstructorMessagesEnabled() || GlobalPrefs::TuringOffHintsPromtShowed() ||
        GlobalPrefs::AmountOfStartedGames() < 3) {
        showHintIfNeeded(forcedHintMessageType, false);
        return;
    }
    showMessage("TurnOffHintsPromt_Message", "TurnOffHintsPromt_Title", [this](bool confirmed) {
        OnCloseTuringOffHintsPromtWindowWithConfirmOptionHandler(confirmed);
    });
    // Marked as soon as the box is requested and not only on the answer, so leaving the match with
    // the box open does not bring the question back.
    GlobalPrefs::TuringOffHintsPromtShowed(true);
}

void GameplayController::OnCloseTuringOffHintsPromtWindowWithConfirmOptionHandler(bool userConfirmedAction) {
    GlobalPrefs::TuringOffHintsPromtShowed(true);
    // Changed before the hint is requested, so that the answer already applies to it and the hint
    // closes instead of appearing.
    if (userConfirmedAction) GlobalPrefs::GameInstructorMessagesEnabled(false);
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnCloseTutorialMessagePopUpWindow() {
    showHintIfNeeded(HintMessageType::NoMessage);
}

void GameplayController::OnPlayerIconClicked(void* sender) {
    (void)sender;
    // The last hint is shown again if there is one. If not, a new one is worked out regardless of
    // the user's setting, because the click is a request for it.
    if (gameState_ != nullptr && !gameState_->IsCurrentGameEnded() &&
        !panels->HintPresentHintWindowWithLastDisplayedHint())
        showHintIfNeeded(HintMessageType::NoMessage, true);
}

// ---- Camera, Escape, menu ---------------------------------------------------------------------------------

void GameplayController::setCameraPositionToStartRegion() {
    // Round 1 in the bid phase means a match that has just begun. One taken up at a later point
    // leaves the camera where it is.
    if (gameState_ == nullptr || gameState_->RoundNumber() != 1 || gameState_->GamePhase() != GamePhase::Bid)
        return;
    CameraScroll* scroll = GetComponent<CameraScroll>();
    if (scroll == nullptr) return;
    for (RegionView* view : regionsViews_) {
        // The first start city in the order of the board's regions is taken, and the search ends
        // there.
        if (view->regionModel != nullptr && view->regionModel->IsStartCity()) {
            scroll->SetPositionToRegion(view);
            return;
        }
    }
}

void GameplayController::zoomOutIfNeeded() {
    // The same condition as in setCameraPositionToStartRegion, so the zoom-out runs only for a
    // match whose camera was to be placed on the start city.
    if (gameState_ == nullptr || gameState_->RoundNumber() != 1 || gameState_->GamePhase() != GamePhase::Bid)
        return;
    if (CameraScroll* scroll = GetComponent<CameraScroll>()) scroll->StartZoomOut();
}

void GameplayController::OnEscape() {
    // For a local human, Escape first backs out of an open action or a presented card, and the
    // menu is touched only when there is neither. During a replay it goes straight to the menu.
    if (proceedingOperation_ != Op::ReplayMoves && gameState_ != nullptr && currentIsHumanAndLocal() &&
        (proceedingOperation_ != Op::None || panels->CardsIsAnyCardPresented())) {
        abandonProceedingAction();
        panels->CardsHidePresentedCard(false);
        // Comes last, so that the HUD is drawn from the state after both the action and the card
        // have been put away.
        setupUIForCurrentPlayer();
        return;
    }
    if (panels->MenuIsVisible())
        panels->MenuClose();
    else
        OnMenuButtonClicked(this);
}

void GameplayController::OnMenuButtonClicked(void* sender) {
    (void)sender;
    if (gameState_ == nullptr) {
        // Before a game exists the menu still opens, with replay and surrender unavailable.
        panels->MenuShow(false, false, false);
        return;
    }
    // A replay is offered only in the action phase and not from within another replay. Surrender
    // stays available until the whole set of games has ended, so the end of a single game does not
    // remove it.
    panels->MenuShow(gameState_->MultiplayerGame(),
                     gameState_->GamePhase() == GamePhase::Action && proceedingOperation_ != Op::ReplayMoves,
                     !gameState_->IsSetOfGamesEnded());
}

// ---- Saves and messages -----------------------------------------------------------------------------------

void GameplayController::makeAutoSave() {
    // Counted whichever way the save goes. A callback in autosave takes the place of the normal
    // save and does not run in addition to it.
    ++autosavesMade_;
    if (autosave)
        autosave();
    else
        GameDataManager::MakeAutoSave(false);
}

void GameplayController::showMessage(const std::string& key, const std::string& titleKey,
                                     MatchPanels::CloseHandler onClose) {
    const LocalizationTable& texts = LocalizationTable::Current();
    // Callers pass keys, not texts. An empty title key means no title and is not looked up, as
    // with the builders question.
    panels->MessageShow(texts.Get(key), titleKey.empty() ? std::string() : texts.Get(titleKey),
                        std::move(onClose));
}
