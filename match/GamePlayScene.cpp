/*
 * Builds the objects of a match and wires them to the driver. Build puts up the shared services,
 * the camera with the driver on it and the soundtrack, then the HUD and the pop-ups, subscribing
 * the driver's handlers along the way. Calls in the other direction go through ScenePanels, which
 * forwards the driver's requests to the panels that are present. FreeAreaSink gathers the edge
 * panels while the HUD is built, so its Install has to follow that. The board itself comes later,
 * through the createBoard callback, once a game state exists.
 */
#include "match/GamePlayScene.h"

#include "board/BoardTemplates.h"
#include "board/CameraScroll.h"
#include "board/FxSingleton.h"
#include "board/GamePlayeSoundtrackRandomizer.h"
#include "board/Glow.h"
#include "board/TroopsView.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/MainCanvasManager.h"
#include "frame/MusicOnOff.h"
#include "frame/SceneLoader.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "frame/ui/EdgePinedPanel.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "match/GameplayController.h"
#include "match/MatchAchievements.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/CardsPanel.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/EndGamePanelBuild.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/HintPanel.h"
#include "match/hud/HudButtonLook.h"
#include "match/hud/LastRoundNotificationPanel.h"
#include "match/hud/MultiplayerFacade.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/PlayersPanel.h"
#include "match/hud/TutorialController.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/PlayerInfo.h"

namespace GamePlayScene {

namespace {

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::RectTransform;

// The panels of the scene that the driver reaches through MatchPanels.
class ScenePanels : public MatchPanels {
  public:
    // The Refs stay empty until Build fills them. The forwarding methods test them first, so a
    // request to an absent panel does nothing and a query answers with a fixed default.
    engine::Ref<CardsPanel> cards;
    // The visibility the driver last asked for, kept apart from the panel's own state so that
    // CardsRefresh can compare the two and bring the panel into line.
    bool expansionVisible = false;
    engine::Ref<PlayersPanel> playersPanel;
    engine::Ref<ExpectedActionsPanel> expected;
    engine::Ref<ChoosePlayerPanel> choosePlayer;
    engine::Ref<EndGamePanel> endGamePanel;
    engine::Ref<MenuButton> menuButton;
    engine::Ref<LastRoundNotificationPanel> lastRound;
    engine::Ref<TutorialController> tutorial;
    engine::Ref<HintPanel> hint;

    void CardsRefresh(bool isCardSelectionOperationExpected) override {
        if (!cards) return;
        // The expansion panel starts shown and may take its first frame after the driver hid it.
        if (cards->ExpansionCardsPanelVisible() != expansionVisible)
            cards->ExpansionCardsPanelVisible(expansionVisible);
        cards->Refresh(isCardSelectionOperationExpected, playersPanel.get());
    }
    void CardsSetSelectableCardsState(bool selectable, bool expansionCardsSelectable) override {
        if (cards) cards->SetSelectableCardsState(selectable, expansionCardsSelectable);
    }
    void CardsShowNewCardAnimation() override {
        if (cards) cards->ShowNewCardAnimation();
    }
    void CardsShowBigCard(int cardIndex, bool fromReplay) override {
        if (cards) cards->ShowBigCard(cardIndex, fromReplay);
    }
    void CardsShowExpansionCard(ExpansionCardType type) override {
        if (cards) cards->ShowExpansionCard(type);
    }
    void CardsHidePresentedCard(bool cardSelected) override {
        if (cards) cards->HidePresentedCard(cardSelected);
    }
    void CardsHighlightSelectedAction(int selectedActionSetId, bool shipUsed, float duration) override {
        if (cards) cards->HighlightSelectedAction(selectedActionSetId, shipUsed, duration);
    }
    bool CardsIsAnyCardPresented() const override { return cards && cards->IsAnyCardPresented(); }
    bool CardsIsNewCardAnimationProceeding() const override {
        return cards && cards->IsNewCardAnimationProceeding();
    }
    void CardsSetExpansionCardsPanelVisible(bool visible) override {
        // Stored even while no card row is attached, so that the first CardsRefresh with a row
        // applies it.
        expansionVisible = visible;
        if (cards) cards->ExpansionCardsPanelVisible(visible);
    }
    bool ExpectedActionsIsVisible() const override { return expected && expected->IsVisbile(); }
    void ExpectedActionsShowAndSetupWindow(const ActionsList& actions, PlayerColor color,
                                           bool interactable) override {
        if (expected) expected->ShowAndSetupWindow(actions, color, interactable);
    }
    void ExpectedActionsSetupWindow(const ActionsList& actions, PlayerColor color,
                                    bool interactable) override {
        if (expected) expected->SetupWindow(actions, color, interactable);
    }
    void ExpectedActionsCloseWindow() override {
        if (expected) expected->CloseWindow();
    }
    bool ChoosePlayerIsVisible() const override { return choosePlayer && choosePlayer->IsVisbile(); }
    void ChoosePlayerShowWindowAndSetupPlayersToChoose(const std::vector<int>& playerIds) override {
        // The player views are built anew from the current game at each call, so the panel gets
        // the figures of this moment and not those of the last HUD refresh.
        if (choosePlayer)
            choosePlayer->ShowWindowAndSetupPlayersToChoose(
                playerIds,
                BuildHudView(GameState::GameStateInstance(), MultiplayerFacade::NeverConnected()).players);
    }
    void ChoosePlayerClose() override {
        // Close is called only on a visible window. MenuClose and MessageClose keep the same
        // guard, so the driver may ask for closing at any time.
        if (choosePlayer && choosePlayer->IsVisbile()) choosePlayer->Close();
    }
    bool EndGameIsVisible() const override { return endGamePanel && endGamePanel->IsVisbile(); }
    // Achievements have no panel: this call and the next go straight to the shared
    // MatchAchievements object, whatever has been built.
    void AchievementsCheckOnHumanEndTurn() override { MatchAchievements::Current().CheckOnHumanEndTurn(); }
    void AchievementsCheckOnEndGame() override { MatchAchievements::Current().CheckOnEndGame(); }
    void EndGamePresentEndGamePanel(int gameIndex) override {
        if (endGamePanel) endGamePanel->PresentEndGamePanel(gameIndex);
    }
    void EndGameShowSetResult() override {
        if (endGamePanel) endGamePanel->ShowSetResult();
    }
    void EndGameHideEndPanelGame() override {
        if (endGamePanel) endGamePanel->HideEndPanelGame();
    }
    void PlayerTurnShow(int playerId, CloseHandler onClose) override {
        // The driver speaks in player ids while the pop-up needs the PlayerInfo itself. An id
        // outside the current game gives null, and then nothing opens.
        const PlayerInfo* player = playerOf(playerId);
        if (PopUpWindowPlayerTurn* popUp = PopUpWindowPlayerTurn::Instance();
            popUp != nullptr && player != nullptr)
            popUp->Show(*player, std::move(onClose));
    }
    bool SurrenderIsVisible() const override {
        // This pop-up is looked up through Instance at each call instead of being held in a Ref,
        // so Build has nothing to store for it here.
        const PopUpWindowPlayerSurrender* popUp = PopUpWindowPlayerSurrender::Instance();
        return popUp != nullptr && popUp->IsVisbile();
    }
    void SurrenderShow(int playerId, CloseHandler onClose) override {
        const PlayerInfo* player = playerOf(playerId);
        if (PopUpWindowPlayerSurrender* popUp = PopUpWindowPlayerSurrender::Instance();
            popUp != nullptr && player != nullptr)
            popUp->Show(*player, std::move(onClose));
    }
    bool MenuIsVisible() const override {
        const PopUpGameplayMenu* menu = PopUpGameplayMenu::Instance();
        return menu != nullptr && menu->IsVisbile();
    }
    void MenuShow(bool multiplayerGame, bool replayAvailable, bool surrenderAvailable) override {
        if (PopUpGameplayMenu* menu = PopUpGameplayMenu::Instance())
            menu->Show(multiplayerGame, replayAvailable, surrenderAvailable);
    }
    void MenuClose() override {
        if (PopUpGameplayMenu* menu = PopUpGameplayMenu::Instance(); menu != nullptr && menu->IsVisbile())
            menu->Close();
    }
    void MenuButtonRefresh(bool animated) override {
        if (menuButton) menuButton->Refresh(animated);
    }
    void LastRoundShow() override {
        if (lastRound) lastRound->Show();
    }
    void LastRoundHide() override {
        if (lastRound) lastRound->Hide();
    }
    bool TutorialCheckIfThereIsAnyMessageToShow() override {
        return tutorial && tutorial->CheckIfThereIsAnyMessageToShow();
    }
    void TutorialHideCurrentMessage() override {
        if (tutorial) tutorial->HideCurrentMessage();
    }
    bool TutorialAreAllTutorialMessagesShowed() const override {
        // With no tutorial in the scene there is nothing left to show, so a missing panel answers
        // true here, while the other queries answer false for one.
        return !tutorial || tutorial->AreAllTutorialMessagesShowed();
    }
    void HintPresentHintWindow(HintMessageType hintType) override {
        if (hint) hint->PresentHintWindow(hintType);
    }
    bool HintPresentHintWindowWithLastDisplayedHint() override {
        // False tells the driver that no earlier hint could be brought back; OnPlayerIconClicked
        // then works out a fresh one.
        return hint && hint->PresentHintWindowWithLastDisplayedHint();
    }
    void HintCloseWindow() override {
        if (hint) hint->CloseWindow();
    }
    void HintClearHistory() override {
        if (hint) hint->clearHistory();
    }
    bool MessageIsVisible() const override {
        const PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
        return box != nullptr && box->IsVisbile();
    }
    void MessageShow(const std::string& message, const std::string& title, CloseHandler onClose) override {
        if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
            box->Show(message, title, std::move(onClose));
    }
    void MessageClose() override {
        if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
            box != nullptr && box->IsVisbile())
            box->Close();
    }

  private:
    static const PlayerInfo* playerOf(int playerId) {
        const GameState* game = GameState::GameStateInstance();
        // The id doubles as an index into Players, so it is checked before the cast, where -1
        // would turn into a huge size_t. In a game of 3 players the ids 0 to 2 pass and 3 gives
        // null.
        if (game == nullptr || playerId < 0 || playerId >= game->NumberOfPlayers()) return nullptr;
        return game->Players()[static_cast<std::size_t>(playerId)].get();
    }
};

// Takes the deepest HUD panel at each edge for the canvas manager's free area of the board camera. The
// bid panel is left out: it covers the board only while the bid runs, when nothing on it is clicked.
class FreeAreaSink : public HudPanelsSink {
  public:
    void AddEdgePanel(EdgePinedPanel* panel) override {
        // The cast recognises the bid panel by its dynamic type, so a class derived from it would
        // be skipped as well.
        if (panel == nullptr || dynamic_cast<BidAndOrderPanel*>(panel) != nullptr) return;
        auto* rect = panel->GetComponent<RectTransform>();
        if (rect == nullptr) return;
        // The enum value is the array index, so PinedEdge has to number the edges in the order in
        // which Install reads them: top, bottom, left, right.
        const auto edge = static_cast<std::size_t>(panel->pinedEdge);
        // Depth is how far a panel reaches in from its edge: the width for one on the left or
        // right, the height for one at the top or bottom.
        const bool across = panel->pinedEdge == EdgePinedPanel::PinedEdge::Left ||
                            panel->pinedEdge == EdgePinedPanel::PinedEdge::Right;
        const float depth = across ? rect->rect().width : rect->rect().height;
        // The null test lets the first panel at an edge in even when its depth is 0. After that
        // only a deeper one replaces it: with depths 40, 60 and 60 in turn, the second panel
        // stays.
        if (edges[edge] == nullptr || depth > depths[edge]) {
            edges[edge] = rect;
            depths[edge] = depth;
        }
    }
    // The manager on its own full-canvas object: without a scaler beside it, it leaves the HUD's
    // reference resolution alone.
    MainCanvasManager* Install(GameObject* canvas) const {
        // Call this after the last AddEdgePanel: the manager receives the rects found so far, and
        // a panel added later does not reach it. An edge without a panel is passed on as null.
        GameObject* o = GameObject::Create("Free Area", canvas);
        o->AddComponent<RectTransform>()->Stretch(0, 0, 0, 0);
        auto* manager = o->AddComponent<MainCanvasManager>();
        manager->uppertPanel = edges[0];
        manager->bottomPanel = edges[1];
        manager->leftPanel = edges[2];
        manager->rightPanel = edges[3];
        return manager;
    }

  private:
    // Borrowed pointers to rects that belong to the HUD's objects. The entries of edges and depths
    // with the same index describe one panel and are written together.
    RectTransform* edges[4] = {nullptr, nullptr, nullptr, nullptr};
    float depths[4] = {0, 0, 0, 0};
};

// Sets an image's UI-atlas sprite once the atlases are loaded.
class AtlasSprite : public engine::Component {
  public:
    // The name is looked up again on each Update until a sprite is found, so it has to be set
    // before the first one.
    std::string spriteName;

  protected:
    void Update() override;
};

// Gives null while the collector or its UI atlas is missing, so a caller has to be ready for
// having no sprite yet. RoundButton leaves that case to AtlasSprite.
std::shared_ptr<engine::Sprite> UiSprite(const char* name) {
    TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance();
    if (atlases == nullptr || atlases->UIAtlas() == nullptr) return nullptr;
    return atlases->UIAtlas()->GetSpriteByName(name);
}

// A round button at the bottom right, offset from the corner.
Button* RoundButton(const char* name, GameObject* parent, const char* sprite, engine::Vector2 offset,
                    float size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rect = o->AddComponent<RectTransform>();
    // Anchor and pivot both sit at the bottom right corner, so a negative x and a positive y move
    // the button inwards. With the offset {-24, 24} and size 96 it covers 24 to 120 units from the
    // right and from the bottom.
    rect->Place({1, 0}, {1, 0}, offset, {size, size});
    auto* image = o->AddComponent<Image>();
    image->SetSprite(UiSprite(sprite));
    image->preserveAspect = true;
    // Covers the case where the atlas was not ready a moment ago. If the sprite was found above,
    // the component switches itself off on its first Update.
    o->AddComponent<AtlasSprite>()->spriteName = sprite;
    return o->AddComponent<Button>();
}

void AtlasSprite::Update() {
    auto* image = GetComponent<Image>();
    if (image == nullptr) return;
    // A sprite that is already there is kept, including one the driver has set in the meantime, so
    // its skip picture on the end-turn button is not overwritten with the first name.
    if (!image->sprite()) {
        if (auto sprite = UiSprite(spriteName.c_str())) image->SetSprite(sprite);
    }
    // Disabling itself ends the lookup per frame. While no sprite is found the component stays on
    // and tries again.
    if (image->sprite()) SetEnabled(false);
}

}  // namespace

GameplayController* Build() {
    // These three steps come first because later ones lean on them: the soundtrack asks
    // FxSingleton for its folder, createBoard uses the board templates, and RoundButton looks for
    // its sprites through the atlas collector.
    FxSingleton::Install();
    BoardTemplates::RegisterAll();
    TarqAtlasesCollector::CreateInstanceIfNeeded();

    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->orthographicSize = CameraScroll::defaultCameraSize;
    camera->backgroundColor = engine::Color::FromBytes(0x4A, 0x8D, 0xB5);
    cameraObject->AddComponent<TroopsMaterialsAdjuster>();
    // The driver shares the camera's object with CameraScroll because it finds the scroll with
    // GetComponent on itself. Moved elsewhere, it would no longer place the camera or zoom out at
    // the start.
    auto* controller = cameraObject->AddComponent<GameplayController>();
    cameraObject->AddComponent<CameraScroll>();

    GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    GameObject::Create("Match")->AddComponent<MatchHolder>();

    GameObject* music = GameObject::Create("Soundtrack");
    // Kept inactive while its parts are added, so that the soundtrack becomes active only with the
    // loop flag, the clip list and MusicOnOff in place.
    music->SetActive(false);
    music->AddComponent<engine::AudioSource>()->loop = true;
    music->AddComponent<GamePlayeSoundtrackRandomizer>()->clips =
        GamePlayeSoundtrackRandomizer::LoadMusicList(FxSingleton::SoundsFolder(), "match");
    music->AddComponent<MusicOnOff>();
    music->SetActive(true);

    FreeAreaSink freeArea;
    // The builder reports edge panels to the sink during this call, so freeArea is complete only
    // afterwards and Install cannot move above it.
    GamePlayHud hud = BuildGamePlayHud(&freeArea);
    controller->mainCanvasManager = freeArea.Install(hud.canvas);
    controller->playersPanel = engine::Ref<PlayersPanel>(hud.playersPanel);
    controller->currentPlayerPanel = engine::Ref<CurrentPlayerPanel>(hud.currentPlayerPanel);
    controller->bidAndOrderPanel = engine::Ref<BidAndOrderPanel>(hud.bidAndOrderPanel);

    // The button gets a holder of its own because refreshUndoAndEndTurnButtons shows and hides the
    // button's parent. If the button sat directly on the canvas, that would take the whole HUD
    // with it.
    GameObject* endTurn = GameObject::Create("End Turn", hud.canvas);
    endTurn->AddComponent<RectTransform>()->Stretch(0, 0, 0, 0);
    // The three round buttons share one centre line: 24 + 48, 30 + 42 and 36 + 36 all give 72
    // units above the bottom. The undo button starts 132 from the right, which is 24 + 96 for this
    // button and a gap of 12.
    Button* endTurnButton = RoundButton("End Turn Button", endTurn, "btn_confirm", {-24, 24}, 96);
    Button* undoButton = RoundButton("Undo Button", hud.canvas, "btn_undo", {-132, 30}, 84);
    // Beside the menu button: the players column above them all ends where they begin.
    Button* resultsButton = RoundButton("Results Button", hud.canvas, "btn_confirm", {-308, 36}, 72);
    // The column stops above the end-turn button: its offset of 24, its size of 96 and a gap of 12
    // make 132. Change this together with that button.
    hud.playersPanel->bottomClearance = 24 + 96 + 12;
    // Hidden until refreshShowResultsButton finds the current game ended or a game number above 1.
    resultsButton->gameObject()->SetActive(false);
    controller->endTurnButton = engine::Ref<Button>(endTurnButton);
    controller->endTurnButtonImage = engine::Ref<Image>(endTurnButton->GetComponent<Image>());
    controller->undoMoveButton = engine::Ref<Button>(undoButton);
    controller->showResultsButton = engine::Ref<Button>(resultsButton);
    // The controller is captured for the call and also passed as the owner of the subscription,
    // the key by which UnsubscribeAll can drop it.
    endTurnButton->onClick.Subscribe([controller](Button*) { controller->OnEndTurnClicked(); }, controller);
    undoButton->onClick.Subscribe([controller](Button*) { controller->OnUndoMoveClicked(); }, controller);
    resultsButton->onClick.Subscribe([controller](Button*) { controller->OnShowResultsClicked(); },
                                     controller);

    GameObject* popUps = GameObject::Create("Pop Ups Canvas");
    popUps->AddComponent<RectTransform>();
    // The pop-ups have a canvas of their own, so that the sorting order puts them over canvases
    // with a lower one, wherever those stand in the hierarchy.
    popUps->AddComponent<engine::ui::Canvas>()->sortingOrder = 30;
    auto* scaler = popUps->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    // Width and height weigh equally in the scale. On a screen of 2560 by 1440 both ratios are 2,
    // so 100 units take 200 pixels; on other shapes the scale lies between the two ratios.
    scaler->matchWidthOrHeight = 0.5f;

    // Shared so that the driver keeps it alive after Build returns. It is filled step by step and
    // handed over only near the end, so the driver's handlers must not run before that.
    auto scenePanels = std::make_shared<ScenePanels>();
    scenePanels->playersPanel = engine::Ref<PlayersPanel>(hud.playersPanel);
    // The HUD's own card row, expected actions and choice of a player; the enlarged cards, the expected
    // actions and the choice of a player rise above the other panels (the row and its tray stay under).
    CardsPanel* cards = hud.cardsPanel;
    // The calls move their panels to the front one after another, so their order is the stacking
    // order: the cards lowest of the three, then the expected actions, then the choice of a
    // player.
    cards->gameObject()->SetAsLastSibling();
    hud.expectedActionsPanel->gameObject()->SetAsLastSibling();
    hud.choosePlayerPanel->gameObject()->SetAsLastSibling();
    scenePanels->cards = engine::Ref<CardsPanel>(cards);
    // The card events run from the panel to the driver, while the driver's requests reach the same
    // panel through scenePanels. Both directions are joined here.
    cards->OnCardSelected.Subscribe(
        [controller](int card, int set, bool ship) { controller->OnCardSelected(card, set, ship); },
        controller);
    cards->OnCardPresented.Subscribe([controller](int card) { controller->OnCardPresented(card); },
                                     controller);
    cards->OnExpansionCardPresented.Subscribe(
        [controller](ExpansionCardType type) { controller->OnExpansionCardPresented(type); }, controller);
    cards->OnCardHide.Subscribe([controller](int card) { controller->OnCardHide(card); }, controller);
    cards->OnExpansionCardSelected.Subscribe(
        [controller](ExpansionCardType type) { controller->OnExpansionCardSelected(type); }, controller);
    ExpectedActionsPanel* expected = hud.expectedActionsPanel;
    scenePanels->expected = engine::Ref<ExpectedActionsPanel>(expected);
    expected->OnAddShipOptionSelected.Subscribe([controller] { controller->OnAddShipOptionSelected(); },
                                                controller);
    expected->OnSkipActionSelected.Subscribe([controller] { controller->OnSkipActionSelected(); },
                                             controller);
    LastRoundNotificationPanel* lastRound = BuildLastRoundNotificationPanel(hud.canvas);
    scenePanels->lastRound = engine::Ref<LastRoundNotificationPanel>(lastRound);
    MenuButton* menuButton = BuildMenuButton(hud.canvas);
    scenePanels->menuButton = engine::Ref<MenuButton>(menuButton);
    // The top left belongs to the expected actions and the bid panel: the menu button joins the undo and
    // end-turn buttons at the bottom right.
    menuButton->GetComponent<RectTransform>()->Place({1, 0}, {0.5f, 0.5f}, {-250, 62}, {84, 84});
    menuButton->OnMenuButtonClicked.Subscribe(
        [controller](MenuButton* b) { controller->OnMenuButtonClicked(b); }, controller);
    HintPanel* hint = BuildHintPanel(hud.canvas);
    scenePanels->hint = engine::Ref<HintPanel>(hint);
    TutorialMessageView* tutorialView = BuildTutorialMessageView(hud.canvas);
    tutorialView->keepClearOf = engine::Ref<EdgePinedPanel>(hud.bidAndOrderPanel);
    // The controller sits on an object of its own and only refers to the view on the canvas, so
    // hiding the view does not switch the controller off.
    auto* tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialController>();
    tutorial->tutorialMessageView = engine::Ref<TutorialMessageView>(tutorialView);
    scenePanels->tutorial = engine::Ref<TutorialController>(tutorial);
    tutorial->OnCloseTutorialMessagePopUpWindow.Subscribe(
        [controller] { controller->OnCloseTutorialMessagePopUpWindow(); }, controller);

    ChoosePlayerPanel* choosePlayer = hud.choosePlayerPanel;
    scenePanels->choosePlayer = engine::Ref<ChoosePlayerPanel>(choosePlayer);
    choosePlayer->OnPlayerSelected.Subscribe([controller](int id) { controller->OnPlayerSelected(id); },
                                             controller);
    EndGamePanel* endGame = BuildEndGamePanel(popUps);
    scenePanels->endGamePanel = engine::Ref<EndGamePanel>(endGame);
    endGame->OnNextGameClicked.Subscribe([controller](EndGamePanel* p) { controller->OnNextGameClicked(p); },
                                         controller);
    endGame->OnRestartGameClicked.Subscribe(
        [controller](EndGamePanel* p) { controller->OnStartAgainClicked(p); }, controller);
    endGame->OnBackToMenuClicked.Subscribe(
        [controller](EndGamePanel* p) { controller->OnBackToMenuClicked(p); }, controller);
    endGame->OnEndGamePanelClosed.Subscribe(
        [controller](EndGamePanel* p) { controller->OnEndGamePanelClosed(p); }, controller);
    // The returned pointers are not kept: ScenePanels reaches both player pop-ups, the gameplay
    // menu and the message box through their Instance calls.
    BuildPopUpWindowPlayerTurn(popUps);
    BuildPopUpWindowPlayerSurrender(popUps);
    PopUpGameplayMenu* menu = BuildPopUpGameplayMenu(popUps);
    // The menu and the end-game panel lead to the same driver methods for leaving and restarting,
    // with the sender passed along as a plain pointer.
    menu->OnBackToMenuClicked.Subscribe([controller](void* s) { controller->OnBackToMenuClicked(s); },
                                        controller);
    menu->OnRestartGameClicked.Subscribe([controller](void* s) { controller->OnStartAgainClicked(s); },
                                         controller);
    menu->OnSurrenderClicked.Subscribe([controller](void* s) { controller->OnGiveUpClicked(s); }, controller);
    menu->OnReplayClicked.Subscribe([controller](void* s) { controller->OnReplayClicked(s); }, controller);
    menu->OnHelpClicked.Subscribe([controller](void* s) { controller->OnHelpClicked(s); }, controller);
    menu->OnSettingsClicked.Subscribe([controller](void* s) { controller->OnSettingsClicked(s); },
                                      controller);
    // The message box above every other pop-up.
    PopUpTemplates::BuildMessagePopUp(popUps);
    // Every button of the match in the HUD's looks, those built here and the frame's among them.
    HudButtonLook::DressAll(hud.canvas);
    // Has to follow the building of the last pop-up, since a button added to the canvas after this
    // call is not reached by it.
    HudButtonLook::DressAll(popUps);
    controller->panels = scenePanels;
    // The unique_ptr owns the helper, and the raw pointer is what the driver calls after testing
    // it for null. Replace both together, or the raw one is left dangling.
    controller->aiHelperOwned = std::make_unique<AIHelper>();
    controller->aiHelper = controller->aiHelperOwned.get();
    // Runs from takeGameState, because no board exists yet while the scene is being built. A state
    // without a board leaves the scene as it is.
    controller->createBoard = [controller](GameState& state) {
        if (!state.Board()) return;
        BoardTemplates::CreateBoardObject(*state.Board());
        // The shade is optional: when none is created, the driver's reference stays as it was.
        if (GameObject* shade = BoardTemplates::CreateSelectionShade())
            controller->selectionShade = engine::Ref<SelectionShade>(shade->GetComponent<SelectionShade>());
    };
    return controller;
}

}  // namespace GamePlayScene
