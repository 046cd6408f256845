/*
 * Drives the home window of the menu: its buttons open other windows through the navigator, start
 * or continue a game, or open web pages, and its badges follow the news, promotion and version
 * services. Awake wires the buttons and the news event for the object's whole life, while OnEnable
 * and OnDisable pair the promotion and version events with the time the window is on. OnEnable
 * also reads the present state of these services directly, so a change that came while the window
 * was off is still shown.
 */
#include "menus/MainMenu.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/Localize.h"
#include "frame/PlatformHelper.h"
#include "frame/PlatformVerifier.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/Tooltip.h"
#include "menus/GameVersionManager.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MenuServices.h"
#include "rules/GameDataManager.h"
#include "rules/LocalizationTable.h"
#include "rules/NewGameData.h"

using engine::ui::Button;

namespace {
std::string Localized(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}
}  // namespace

void OnlineMultiplayerIssueBadge::Awake() {
    // A reference set beforehand is kept; an empty one is looked up among the children.
    if (!textLabel) textLabel = gameObject()->GetComponentInChildren<engine::ui::Text>(true);
    if (!tooltipTrigger) tooltipTrigger = gameObject()->GetComponentInChildren<TooltipTrigger>(true);
}

void OnlineMultiplayerIssueBadge::RefreshBadgeForCurrentOnlimeMultiplayerState() {
    const GameVersionManager& versions = GameVersionManager::Instance();
    const bool available = versions.IsOnlinePlayAvailable();
    // The badge switches its own object on or off, and an available service needs no texts, so the
    // method ends there.
    gameObject()->SetActive(!available);
    if (available) return;
    const OnlineMultiplayerState state = versions.OnlineMultiplayerStateNow();
    if (textLabel) textLabel->text = VersionData::GetOnlineMultiplayerMessageTitleForState(state);
    if (tooltipTrigger)
        tooltipTrigger->SetLocalizationKey(
            VersionData::GetOnlineMultiplayerMessageMainBodyLocalizationKeyForState(state));
}

void MainMenu::Awake() {
    MainMenuWindowTemplate::Awake();
    // Subscribed here and not in OnEnable, so the unread count also reaches the window while it is
    // hidden; OnDestroy ends it.
    WordPressNewsChecker::Instance().OnUnreadNewsValueChanged.Subscribe(
        [this](int amount) { OnUnreadNewsValueChanged(amount); }, this);
    // Ties a button to a member function and passes over a button the scene does not have, so the
    // list below needs no checks of its own.
    const auto wire = [this](const engine::Ref<Button>& button, void (MainMenu::*handler)()) {
        if (button) button->onClick.Subscribe([this, handler](Button*) { (this->*handler)(); }, this);
    };
    wire(newGameButton, &MainMenu::OnNewGameButtonClicked);
    wire(onlineGameButton, &MainMenu::OnOnlineGameButtonClicked);
    wire(continueGameButton, &MainMenu::OnContinueButtonClicked);
    wire(newsGameButton, &MainMenu::OnNewsButtonClicked);
    wire(helpButton, &MainMenu::OnHelpButtonClicked);
    wire(achievementsButton, &MainMenu::OnAchievementsButtonClicked);
    wire(facebookButton, &MainMenu::OnFacebookButtonClicked);
    wire(twitterButton, &MainMenu::OnTwitterButtonClicked);
    wire(creditsButton, &MainMenu::OnCreditsButtonClicked);
    wire(crossPromotionButton, &MainMenu::OnCrossPromotionButtonClicked);
    wire(exitButton, &MainMenu::showExitConfirmationPopUp);
    // The exit button shows on standalone and Android platforms and is hidden elsewhere.
    if (exitButton)
        exitButton->gameObject()->SetActive(PlatformVerifier::IsStandalonePlatform() ||
                                            PlatformVerifier::IsCurrentPlatformAnyAndroidPlatform());
}

void MainMenu::OnDestroy() {
    WordPressNewsChecker::Instance().OnUnreadNewsValueChanged.UnsubscribeAll(this);
}

void MainMenu::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    GameVersionManager& versions = GameVersionManager::Instance();
    // A user who cancelled the platform's online check is not asked again before any answer came.
    const bool cancelled = PlatformHelper::LastValidateUserOnlinePermissonsRequestCancelledByUser();
    // The check is left out just when both hold: the version state is still unknown and the user
    // cancelled. With a known state, an earlier cancel does not stop it.
    if (!(versions.GameClientVersionState == ClientVersionState::Unkown && cancelled))
        versions.CheckVersionWithServer();
    CrosspromotionManager::Instance().OnCrosspromotionInfoDownloaded.Subscribe(
        [this](const PromotionInfoList& list) { OnCrossPromotionInfoDownloaded(&list); }, this);
    if (mainMenuNavigator) mainMenuNavigator->SetChatVisible(false);
    if (continueGameButton) {
        const bool any = GameDataManager::IsAnyGameToContinue();
        // Without a game to continue the button is hidden as well as disabled.
        continueGameButton->gameObject()->SetActive(any);
        continueGameButton->SetInteractable(any);
    }
    updateNewsBadge();
    // The event reports later downloads; the list already held is applied here through the same
    // method.
    OnCrossPromotionInfoDownloaded(&CrosspromotionManager::Instance().GetCurrentPromotionInfo());
    // Applied at once from the state known so far; the subscription below repeats it when the
    // server check started above reports back.
    UpdateGameVersionRelatedControls();
    versions.OnVersionDataCheckedWithServer.Subscribe([this] { UpdateGameVersionRelatedControls(); }, this);
}

void MainMenu::OnDisable() {
    // The version service is touched just while an instance is active, which need not be so when
    // the window goes off.
    if (GameVersionManager::IsInstanceActive())
        GameVersionManager::Instance().OnVersionDataCheckedWithServer.UnsubscribeAll(this);
    CrosspromotionManager::Instance().OnCrosspromotionInfoDownloaded.UnsubscribeAll(this);
}

// Replaces the base Update without calling it, so handleKeys does not run here: there is no Back
// button to press on Escape and no confirm on Return. Tab is still handled through handleTab.
void MainMenu::Update() {
    // The home window's own keys: Escape asks whether to quit, Return does nothing.
    engine::Engine* engine = engine::Engine::Current();
    if (engine == nullptr) return;
    handleTab();
    const engine::Input& input = engine->input();
    // B on any connected controller counts as Escape.
    bool padB = false;
    for (int pad = 0; pad < input.controllerCount(); ++pad)
        padB = padB || input.GetControllerButtonDown(pad, engine::ControllerButton::B);
    if (!input.GetKeyDown(engine::KeyCode::Escape) && !padB) return;
    // While a loading pop-up, a loading screen or a window transition is running, the key is
    // dropped, so the exit question does not appear over it.
    if (LoadingPopUpWindow::Instance() && LoadingPopUpWindow::Instance()->IsVisbile()) return;
    if (SceneLoader::Registered() && SceneLoader::Registered()->IsLoadingScreenShown()) return;
    if (mainMenuNavigator && mainMenuNavigator->IsInTransition()) return;
    showExitConfirmationPopUp();
}

void MainMenu::OnNewGameButtonClicked() {
    // Both the offline and the online route write this flag, so a value left by an earlier choice
    // does not carry over into the next game.
    NewGameData::Instance().MultiplayerGame = false;
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(newGameWindow.get());
}

void MainMenu::OnOnlineGameButtonClicked() {
    // The button is merely recoloured when online play is closed (see
    // UpdateGameVersionRelatedControls), so the click still arrives here and is answered with the
    // reason.
    if (!GameVersionManager::Instance().IsOnlinePlayAvailable()) {
        ShowOnliePlayNotAvailablePopUp();
        return;
    }
    NewGameData::Instance().MultiplayerGame = true;
    if (!mainMenuNavigator) return;
    // A player who is already connected skips the login window and goes straight to the saved
    // rooms.
    if (MultiplayerHelper::Instance().IsConnected())
        mainMenuNavigator->SwitchFromMainMenuToWindow(multiplayerSavedRoomsWindow.get());
    else
        mainMenuNavigator->SwitchFromMainMenuToWindow(multiplayerLoginWindow.get());
}

void MainMenu::OnContinueButtonClicked() {
    if (SceneLoader* loader = SceneLoader::Instance()) loader->LoadAutosavedGame(false);
}

void MainMenu::OnNewsButtonClicked() {
    WebViewManager::OpenURL(blogURL);
    // Opening the page counts as reading: all the news is marked read, not one entry.
    WordPressNewsChecker::Instance().MarkAllNewsAsRead();
}

void MainMenu::OnHelpButtonClicked() {
    // A window the scene lacks is passed on as null; the navigator then logs a warning and the
    // main menu stays. The other window buttons rely on this too.
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(helpWindow.get());
}

void MainMenu::OnAchievementsButtonClicked() {
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(achievementsWindow.get());
}

void MainMenu::OnFacebookButtonClicked() {
    WebViewManager::OpenURL(facebookURL);
}

void MainMenu::OnTwitterButtonClicked() {
    WebViewManager::OpenURL(twitterURL);
}

void MainMenu::OnCreditsButtonClicked() {
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(creditsWindow.get());
}

void MainMenu::OnCrossPromotionButtonClicked() {
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(promotionWindow.get());
}

void MainMenu::OnOptionsButtonClicked() {
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromMainMenuToWindow(settingsWindow.get());
}

void MainMenu::showExitConfirmationPopUp() {
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    // Without the message box there is no way to ask, so the game does not quit.
    if (box == nullptr) return;
    box->Show(
        Localized("ExitGameConfirm"), Localized("ExitTxt"),
        [](bool exitConfirmed) {
            // The answer comes after this method has returned, so the engine is looked up again at
            // that time.
            if (exitConfirmed && engine::Engine::Current()) engine::Engine::Current()->Quit();
        },
        Localized("Yes"), Localized("No"));
}

void MainMenu::OnUnreadNewsValueChanged(int) {
    // The amount passed in is left unused: updateNewsBadge reads the count from the checker, so
    // the event and OnEnable share one source.
    updateNewsBadge();
}

void MainMenu::updateNewsBadge() {
    const int unread = WordPressNewsChecker::Instance().UnreadNewsAmount();
    // The badge is hidden by its alpha and its object stays active. With 3 unread it shows at 1.0,
    // but on a first launch it stays at 0.0 whatever the count.
    if (newsBagdeCanvasGroup)
        newsBagdeCanvasGroup->alpha = unread > 0 && !GlobalPrefs::IsFirstLaunch() ? 1.0f : 0.0f;
    if (newsBadgeLabel) newsBadgeLabel->text = std::to_string(unread);
}

void MainMenu::OnCrossPromotionInfoDownloaded(const PromotionInfoList* promotionInfo) {
    engine::Log::Info("Set image!");
    if (promotionInfo == nullptr || !otherAppsSaleBadge) return;
    // Regular is the starting value, so an empty list ends as Regular and hides the badge.
    // Otherwise the entry with the highest enum number wins, which makes the order of the
    // CrossPromoType values matter.
    CrossPromoType highest = CrossPromoType::Regular;
    for (const PromotionInfo& entry : promotionInfo->PromotionsList)
        if (static_cast<int>(entry.CrossPromoType) > static_cast<int>(highest))
            highest = entry.CrossPromoType;
    otherAppsSaleBadge->gameObject()->SetActive(highest != CrossPromoType::Regular);
    if (Localize* label = otherAppsSaleBadge->gameObject()->GetComponentInChildren<Localize>(true)) {
        label->SetKey(PromotionInfo::GetLocalizationKeyForCrossPromoType(highest));
        // The key alone is set by the line above; this call has the label take up the new text.
        label->OnLocalize();
    }
}

void MainMenu::UpdateGameVersionRelatedControls() {
    const bool available = GameVersionManager::Instance().IsOnlinePlayAvailable();
    // This changes the colours and leaves the button clickable, which OnOnlineGameButtonClicked
    // needs to explain why play is closed. A missing button is accepted as null.
    setButtonInteractableColors(onlineGameButton.get(), available);
    if (onlineMultiplayerIssueBadge)
        onlineMultiplayerIssueBadge->RefreshBadgeForCurrentOnlimeMultiplayerState();
}
