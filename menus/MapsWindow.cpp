/*
 * Runs the map step of a new game: cards are made from the map data and handed to a carousel, and
 * confirming takes the centred one. A card only reports a click; the window decides whether that
 * means centring the card or confirming it. The option panel and the window meet in the shared
 * NewGameData, the panel writing its toggles there by itself, so the window adds just the map
 * number before it switches on. Cards have to exist before Start looks for the preferred one,
 * hence Awake builds those still left. Connection events are heard only between OnEnable and
 * OnDisable.
 */
#include "menus/MapsWindow.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frame/GlobalPrefs.h"
#include "frame/ui/HorizontalPicker.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TweenUI.h"
#include "match/hud/HudArt.h"
#include "menus/MenuServices.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/NewGameData.h"
#include "rules/SpriteAtlases.h"

using engine::Ref;
using engine::ui::Button;

namespace {
std::string Localized(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}
}  // namespace

// ---- MapListElement

void MapListElement::Awake() {
    // The handlers capture a raw pointer to this card, so they are registered with it as owner,
    // the key by which OnDestroy removes them.
    if (mapButton)
        mapButton->onClick.Subscribe(
            [this](Button*) {
                // A card that shows its description, or is fading, ignores clicks on the map.
                if (mainContentCanvasGroup && mainContentCanvasGroup->alpha != 1.0f) return;
                OnMapClicked.Raise(this);
            },
            this);
    if (infoButton) infoButton->onClick.Subscribe([this](Button*) { OnInfoButtonClicked(); }, this);
    if (closeInfoButton)
        closeInfoButton->onClick.Subscribe([this](Button*) { OnCloseInfoButtonClicked(); }, this);
}

void MapListElement::OnDestroy() {
    if (mapButton) mapButton->onClick.UnsubscribeAll(this);
    if (infoButton) infoButton->onClick.UnsubscribeAll(this);
    if (closeInfoButton) closeInfoButton->onClick.UnsubscribeAll(this);
}

// A card comes back with its main content up and no fade: alpha goes straight to 1, the value the
// click handler on the map demands.
void MapListElement::OnEnable() {
    setMapDescriptionVisibility(false, false);
}

// The number is stored before Refresh, which reads it to fetch the texts. The picture is set only
// here, and stays as it was when the map names no sprite or the atlas does not have it.
void MapListElement::Setup(int mapNumber) {
    mapNumber_ = mapNumber;
    Refresh();
    const MapData data = GlobalConsts::GetMapData(mapNumber);
    if (!data.MapSpriteName.empty() && mapIcon) {
        if (const engine::Sprite* sprite =
                SpriteAtlases::Find(SpriteAtlases::Atlas::MapsLowAtlas, data.MapSpriteName))
            mapIcon->SetSprite(HudArt::Share(sprite));
    }
    // Cards 1 to 3 hide the marker, 4 to 7 show it.
    if (newRulesContainer) newRulesContainer->SetActive(mapNumber > 3);
}

// Kept apart from Setup because the window calls it at each enable, to read the name and
// description anew for the same map number.
void MapListElement::Refresh() {
    const MapData data = GlobalConsts::GetMapData(mapNumber_);
    if (mapNameLabel) mapNameLabel->text = data.MapName;
    if (mapDescriptionLabel) {
        mapDescriptionLabel->text = data.MapDescription;
        // The label scales its floor to the language's minimum: 18 in Chinese and Japanese.
        mapDescriptionLabel->resizeTextMinSize = defaultMinFontSize;
    }
    refreshInfoButtons();
}

// Goes by blocksRaycasts and not by alpha, so the answer changes the moment a fade starts. Without
// a canvas group it is false.
bool MapListElement::IsDescriptionShown() const {
    return mainContentCanvasGroup && !mainContentCanvasGroup->blocksRaycasts;
}

void MapListElement::setMapDescriptionVisibility(bool visible, bool animated) {
    if (!mainContentCanvasGroup) return;
    mainContentCanvasGroup->blocksRaycasts = !visible;
    const float alpha = visible ? 0.0f : 1.0f;
    if (animated && isActiveAndEnabled()) {
        StartRoutine(TweenUI::FadeCanvasGroupToAlpha(mainContentCanvasGroup, alpha, descriptionFadeDuration,
                                                     Ref<engine::Component>(this), engine::Ease::Linear));
    } else {
        // A card that is not active gets its final alpha directly, so its state is complete
        // without a routine.
        mainContentCanvasGroup->alpha = alpha;
    }
    refreshInfoButtons();
}

// Shows one of the two buttons and hides the other, from the same flag as IsDescriptionShown.
// Without a canvas group the info button is the one shown.
void MapListElement::refreshInfoButtons() {
    const bool hidden = !mainContentCanvasGroup || mainContentCanvasGroup->blocksRaycasts;
    if (infoButton) infoButton->gameObject()->SetActive(hidden);
    if (closeInfoButton) closeInfoButton->gameObject()->SetActive(!hidden);
}

// ---- GameSettingsPanel

void GameSettingsPanel::Awake() {
    // The saved preferences go into the toggles before the change handler is attached; copying
    // them to NewGameData is left to OnEnable.
    SetMountainsExpansion(GlobalPrefs::MountainsPreferred());
    SetGoodTokens(GlobalPrefs::GoodTokensPreferred());
    SetThreeGamesSet(GlobalPrefs::ThreeGamesSetPreferred());
    for (const auto& toggle : {goodsTokensToggle, threeGamesSetToggle, mountainsExpansionToggle})
        if (toggle) toggle->onValueChanged.Subscribe([this](bool) { OnToggleValueChanged(); }, this);
}

void GameSettingsPanel::OnDestroy() {
    for (const auto& toggle : {goodsTokensToggle, threeGamesSetToggle, mountainsExpansionToggle})
        if (toggle) toggle->onValueChanged.UnsubscribeAll(this);
}

// Whenever the panel comes up its toggles overwrite the three options in NewGameData, even if the
// player touches none of them.
void GameSettingsPanel::OnEnable() {
    saveGameData();
}

// A toggle that was not set counts as off, here and in the two getters below.
bool GameSettingsPanel::GoodTokens() const {
    return goodsTokensToggle && goodsTokensToggle->isOn();
}
bool GameSettingsPanel::ThreeGamesSet() const {
    return threeGamesSetToggle && threeGamesSetToggle->isOn();
}
bool GameSettingsPanel::MountainsExpansion() const {
    return mountainsExpansionToggle && mountainsExpansionToggle->isOn();
}
void GameSettingsPanel::SetGoodTokens(bool on) {
    if (goodsTokensToggle) goodsTokensToggle->SetIsOn(on, false);
}
void GameSettingsPanel::SetThreeGamesSet(bool on) {
    if (threeGamesSetToggle) threeGamesSetToggle->SetIsOn(on, false);
}
void GameSettingsPanel::SetMountainsExpansion(bool on) {
    if (mountainsExpansionToggle) mountainsExpansionToggle->SetIsOn(on, false);
}

void GameSettingsPanel::saveGameData() {
    NewGameData& data = NewGameData::Instance();
    data.GoodTokens = GoodTokens();
    data.ThreeGamesSet = ThreeGamesSet();
    data.MountainsExpansionRules = MountainsExpansion();
}

// ---- MapsWindow

void MapsWindow::Awake() {
    MainMenuWindowTemplate::Awake();
    if (!mapsPicker) return;
    // Subscribed before the cards are added, so a change of the current element during the
    // building would reach the confirm button too.
    mapsPicker->OnCurrentElementChanged.Subscribe([this](int index) { OnCurrentElementChanged(index); },
                                                  this);
    // Each call that returns true has raised the count, so the loop ends. With three cards built
    // ahead, four calls return true and the fifth returns false.
    while (BuildNextCard()) {
    }
}

// True means that a step was used, not that a card was made: the seventh step still returns true
// and the call after it false. It is also false when the picker, the card maker or the container
// is not set.
bool MapsWindow::BuildNextCard() {
    // Cards given to the window from outside are its cards.
    if (cardsBuilt_ == 0 && !maps.empty()) cardsBuilt_ = 7;
    if (!mapsPicker || !mapListElementPrefab || !mapsListContainerTransform || cardsBuilt_ >= 7) return false;
    // The count rises before the card is made, so a maker that returns null uses up its number and
    // the next call goes on to the following map.
    const int number = ++cardsBuilt_;
    MapListElement* card = mapListElementPrefab(mapsListContainerTransform->gameObject());
    if (card == nullptr) return true;
    maps.emplace_back(card);
    card->Setup(number);
    card->OnMapClicked.Subscribe([this](MapListElement* c) { OnMapClicked(c); }, this);
    mapsPicker->AddElement(card->GetComponent<engine::ui::RectTransform>());
    return true;
}

// Looks the preferred map up by its number, not by its position in the list. If no card has that
// number, the picker stays where it is.
void MapsWindow::Start() {
    const int preferred = GlobalPrefs::MapPreferred();
    for (const auto& card : maps) {
        if (card && card->MapNumber() == preferred) {
            if (mapsPicker)
                mapsPicker->SwitchPickerToElement(card->GetComponent<engine::ui::RectTransform>(), false);
            break;
        }
    }
    refreshConfirmButton();
}

void MapsWindow::OnEnable() {
    MainMenuWindowTemplate::OnEnable();
    // Resets the height only; the horizontal position is kept.
    if (mapsListContainerTransform)
        mapsListContainerTransform->SetAnchoredPosition(
            {mapsListContainerTransform->anchoredPosition().x, 0});
    for (const auto& card : maps)
        if (card) card->Refresh();
    // Sending each card to the end in turn leaves the siblings in the order of the list. For a
    // list A, B, C found as C, A, B the steps give C, B, A, then C, A, B, then A, B, C. This must
    // come before the picker rearranges by sibling order.
    for (const auto& card : maps)
        if (card) card->gameObject()->SetAsLastSibling();
    if (mapsPicker) mapsPicker->RearrangePositionsOnSiblingBasis();
    MultiplayerHelper::Instance().OnUserDisconnected.Subscribe([this] { OnUserDisconnected(); }, this);
    SessionManager::Instance().OnRenewSessionnResult.Subscribe(
        [this](bool success, const std::string& error) { OnRenewSessionnResult(success, error); }, this);
    refreshConfirmButton();
}

// Mirrors the subscriptions of OnEnable; without it they would pile up with every visit and a
// hidden window would still react to a lost connection.
void MapsWindow::OnDisable() {
    MultiplayerHelper::Instance().OnUserDisconnected.UnsubscribeAll(this);
    SessionManager::Instance().OnRenewSessionnResult.UnsubscribeAll(this);
}

void MapsWindow::Update() {
    MainMenuWindowTemplate::Update();
    // The pad's left and right turn the carousel as the arrow keys do.
    engine::Engine* engine = engine::Engine::Current();
    // A visible pop-up keeps the pads from turning the carousel behind it.
    if (engine == nullptr || !mapsPicker || IsAnyPopUpVisible()) return;
    if (!windowCanvasGroup || !windowCanvasGroup->interactable) return;
    const engine::Input& input = engine->input();
    int step = 0;
    // All pads together give at most one step a frame. The last push read wins: right on pad 0 and
    // left on pad 1 give -1, and on a single pad right beats left.
    for (int pad = 0; pad < input.controllerCount(); ++pad) {
        if (input.GetControllerButtonDown(pad, engine::ControllerButton::DpadLeft)) step = -1;
        if (input.GetControllerButtonDown(pad, engine::ControllerButton::DpadRight)) step = 1;
    }
    if (step == 0) return;
    // The carousel does not wrap. With seven cards, index 6 plus 1 is clamped back to 6, which
    // equals the current one, so no switch is started.
    const int next = std::clamp(mapsPicker->CurrentElementID() + step, 0, mapsPicker->ElementsCount() - 1);
    if (next != mapsPicker->CurrentElementID()) mapsPicker->SwitchPickerToElement(next, true);
}

// Null when there is no picker, no current element, or the element carries no MapListElement;
// callers take that as nothing to confirm.
MapListElement* MapsWindow::CenteredCard() const {
    if (!mapsPicker) return nullptr;
    engine::ui::RectTransform* current = mapsPicker->CurrentElement();
    return current ? current->GetComponent<MapListElement>() : nullptr;
}

void MapsWindow::OnConfirmButtonClicked() {
    if (MapListElement* card = CenteredCard()) OnMapSelected(card);
}

void MapsWindow::OnMapSelected(MapListElement* card) {
    if (card == nullptr) return;
    engine::Log::Info("Użytkownik wybrał mapę: " + std::to_string(card->MapNumber()));
    NewGameData& data = NewGameData::Instance();
    // Written before the switch, so the next window can already read the chosen map.
    data.MapNumber = card->MapNumber();
    switchToWindow(data.MultiplayerGame ? multiplayerNewRoomSettings.get() : playersWindow.get());
}

// The centred card presses the confirm button instead of calling OnMapSelected, so a click does
// nothing while that button is not interactable. Another card is only brought to the centre and
// needs a second click.
void MapsWindow::OnMapClicked(MapListElement* card) {
    if (card == nullptr) return;
    if (card == CenteredCard())
        forceToClickOnButton(confirmButton.get());
    else if (mapsPicker)
        mapsPicker->SwitchPickerToElement(card->GetComponent<engine::ui::RectTransform>(), true);
}

void MapsWindow::OnCurrentElementChanged(int) {
    refreshConfirmButton();
}

// Called from Start, OnEnable and the picker's event, the moments when the centred card may have
// changed.
void MapsWindow::refreshConfirmButton() {
    if (confirmButton) confirmButton->SetInteractable(CenteredCard() != nullptr);
}

// Matters only to an online game. If a renewal starts, the loading pop-up stays up until
// OnRenewSessionnResult closes it; otherwise the player gets a message and returns to the main
// menu.
void MapsWindow::OnUserDisconnected() {
    if (!NewGameData::Instance().MultiplayerGame) return;
    engine::Log::Info("OnUserDisconnected - MapsWindow");
    if (SessionManager::Instance().RenewSession(false) == SessionManager::RenewSessionResult::Started) {
        if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Show();
        return;
    }
    if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
        box->Show(Localized("CouldNotConnectKey"), Localized("OperationFailedKey"));
    backToMainMenu();
}

void MapsWindow::OnRenewSessionnResult(bool success, const std::string& errorMessage) {
    // Closed for both outcomes, and before the error message is shown, so the two do not stand
    // together.
    if (LoadingPopUpWindow* loading = LoadingPopUpWindow::Instance()) loading->Close();
    if (success) return;
    if (PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance())
        box->Show(Localized("MessageFromServerKey") + " \n" + errorMessage, Localized("OperationFailedKey"));
}

void GameSettingsWindow::OnConfirmButtonClicked() {
    NewGameData& data = NewGameData::Instance();
    // Reads the panel once more at the confirm; without a panel the options already in NewGameData
    // stand.
    if (gameSettingsPanel) {
        data.GoodTokens = gameSettingsPanel->GoodTokens();
        data.ThreeGamesSet = gameSettingsPanel->ThreeGamesSet();
        data.MountainsExpansionRules = gameSettingsPanel->MountainsExpansion();
    }
    switchToWindow(playersWindow.get());
}
