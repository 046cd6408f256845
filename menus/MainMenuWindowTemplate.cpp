#include "menus/MainMenuWindowTemplate.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "frame/PlatformVerifier.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TweenUI.h"
#include "menus/GameVersionManager.h"
#include "menus/InputPopUpWindow.h"
#include "menus/MainMenuNavigator.h"
#include "menus/PlayerColorChoice.h"
#include "rules/GlobalConsts.h"
#include "services/AnalyticsHelper.h"

using engine::Ref;
using engine::Routine;
using engine::ui::Button;

namespace {

engine::Input* CurrentInput() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? &engine->input() : nullptr;
}

bool PadButtonDown(const engine::Input& input, engine::ControllerButton button) {
    for (int pad = 0; pad < input.controllerCount(); ++pad)
        if (input.GetControllerButtonDown(pad, button)) return true;
    return false;
}

bool PopUpShown(const PopUpWindow* popUp) {
    return popUp != nullptr && popUp->IsVisbile();
}

}  // namespace

void MainMenuWindowTemplate::Awake() {
    windowCanvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!windowCanvasGroup) windowCanvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    if (engine::Camera* camera = engine::Camera::main())
        mainMenuNavigator = camera->GetComponent<MainMenuNavigator>();
    if (backButton) backButton->onClick.Subscribe([this](Button*) { OnBackButtonClicked(); }, this);
    if (settingsButton)
        settingsButton->onClick.Subscribe([this](Button*) { OnSettingsButtonClicked(); }, this);
    if (confirmButton) confirmButton->onClick.Subscribe([this](Button*) { OnConfirmButtonClicked(); }, this);
    if (settingsButton) settingsButton->gameObject()->SetActive(static_cast<bool>(settingsWindow));
}

void MainMenuWindowTemplate::OnEnable() {
    AnalyticsHelper::LogMainMenuWindowEnterEvent(gameObject()->name());
}

void MainMenuWindowTemplate::Update() {
    handleKeys();
}

void MainMenuWindowTemplate::OnSettingsButtonClicked() {
    if (settingsWindow) switchToWindow(settingsWindow.get());
}

void MainMenuWindowTemplate::BackToPreviousWindow() {
    if (!previousWindow)
        backToMainMenu();
    else
        backToWindow(previousWindow.get());
}

void MainMenuWindowTemplate::switchToWindow(MainMenuWindowTemplate* target) {
    if (target != nullptr && previousWindow == target) previousWindow.reset();
    if (mainMenuNavigator) mainMenuNavigator->SwitchFromWindowToWindow(this, target);
}

void MainMenuWindowTemplate::backToMainMenu() {
    if (mainMenuNavigator) mainMenuNavigator->BakToMainMenuFromWindow(this);
}

void MainMenuWindowTemplate::backToWindow(MainMenuWindowTemplate* target) {
    if (mainMenuNavigator) mainMenuNavigator->BackFromWindowToWindow(this, target);
}

Routine MainMenuWindowTemplate::HideWindow(Ref<MainMenuWindowTemplate> window) {
    if (!window) co_return;
    Ref<engine::ui::CanvasGroup> group = window->windowCanvasGroup;
    if (!group) group = window->GetComponent<engine::ui::CanvasGroup>();
    if (group) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    if (window->isActiveAndEnabled()) {
        co_await window->StartRoutine(TweenUI::FadeOutCanvasGroup(
            group, fadeDuration, Ref<engine::Component>(window.get()), engine::Ease::Linear));
    }
    if (!window) co_return;
    if (group) group->alpha = 0;
    window->gameObject()->SetActive(false);
}

Routine MainMenuWindowTemplate::ShowWindow(Ref<MainMenuWindowTemplate> window) {
    if (!window) co_return;
    const bool wasActive = window->gameObject()->activeSelf();
    Ref<engine::ui::CanvasGroup> group = window->windowCanvasGroup;
    if (!group) group = window->GetComponent<engine::ui::CanvasGroup>();
    // A window coming from hidden fades in from clear, whatever alpha its scene gave it.
    if (!wasActive && group) group->alpha = 0;
    window->gameObject()->SetActive(true);
    if (!window) co_return;
    if (!group) group = window->windowCanvasGroup;
    if (group) {
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    co_await window->StartRoutine(TweenUI::FadeInCanvasGroup(
        group, fadeDuration, Ref<engine::Component>(window.get()), engine::Ease::Linear));
    if (window && group) group->alpha = 1;
}

void MainMenuWindowTemplate::setButtonInteractableColors(Button* button, bool interactable) {
    if (button == nullptr) return;
    button->colors = GlobalConsts::GetColorBlockForButton(interactable, button->colors);
}

void MainMenuWindowTemplate::forceToClickOnButton(Button* button) {
    if (button == nullptr || !button->IsInteractable() || !button->isActiveAndEnabled()) return;
    const engine::ui::CanvasGroup::Effect effect = engine::ui::CanvasGroup::On(button->gameObject());
    if (!effect.interactable || !effect.blocksRaycasts) return;
    engine::ui::PointerEventData data;
    data.pointerPress = button->gameObject();
    data.eligibleForClick = true;
    button->OnPointerClick(data);
}

void MainMenuWindowTemplate::ShowOnliePlayNotAvailablePopUp() {
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    if (box == nullptr) return;
    const OnlineMultiplayerState state = GameVersionManager::Instance().OnlineMultiplayerStateNow();
    box->Show(VersionData::GetOnlineMultiplayerMessageMainBodyForState(state),
              VersionData::GetOnlineMultiplayerMessageTitleForState(state));
}

Routine MainMenuWindowTemplate::autofocusOnInputField(Ref<engine::ui::InputField> inputField) {
    co_await engine::EndOfFrame();
    if (inputField && PlatformVerifier::IsStandalonePlatform()) inputField->ActivateInputField();
}

bool MainMenuWindowTemplate::IsAnyPopUpVisible() {
    return PopUpShown(PopUpWindowWithMessage::Instance()) || PopUpShown(InputPopUpWindow::Instance()) ||
           PopUpShown(ColorSelectionPopUp::Instance());
}

void MainMenuWindowTemplate::handleKeys() {
    engine::Input* input = CurrentInput();
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    // What was selected before this frame's input: a Return on it was the event system's press.
    const bool selectedBefore = selectionBeforeFrame_;
    selectionBeforeFrame_ = events != nullptr && events->currentSelectedGameObject() != nullptr;
    if (events != nullptr && firstSelected && events->firstSelectedGameObject != firstSelected->gameObject())
        events->firstSelectedGameObject = firstSelected->gameObject();
    if (input == nullptr) return;
    if (PopUpShown(LoadingPopUpWindow::Instance())) return;
    if (SceneLoader::Registered() && SceneLoader::Registered()->IsLoadingScreenShown()) return;

    PopUpWindow* popUp = nullptr;
    if (PopUpShown(PopUpWindowWithMessage::Instance()))
        popUp = PopUpWindowWithMessage::Instance();
    else if (PopUpShown(InputPopUpWindow::Instance()))
        popUp = InputPopUpWindow::Instance();
    else if (PopUpShown(ColorSelectionPopUp::Instance()))
        popUp = ColorSelectionPopUp::Instance();
    engine::ui::InputField* focused = nullptr;
    if (popUp == nullptr && events != nullptr && events->currentSelectedGameObject() != nullptr) {
        engine::ui::InputField* field =
            events->currentSelectedGameObject()->GetComponent<engine::ui::InputField>();
        if (field != nullptr && field->isFocused()) focused = field;
    }

    const bool escape =
        input->GetKeyDown(engine::KeyCode::Escape) || PadButtonDown(*input, engine::ControllerButton::B);
    if (escape) {
        if (popUp != nullptr)
            popUp->Close();
        else if (focused != nullptr)
            events->SetSelectedGameObject(nullptr);
        else
            forceToClickOnButton(backButton.get());
        return;
    }
    if (popUp == nullptr && focused == nullptr) handleTab();
    if (input->GetKeyDown(engine::KeyCode::Return) && popUp == nullptr && focused == nullptr &&
        confirmationByEnterOn && !selectedBefore)
        forceToClickOnButton(confirmButton.get());
}

void MainMenuWindowTemplate::handleTab() {
    engine::Input* input = CurrentInput();
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (input == nullptr || events == nullptr || !input->GetKeyDown(engine::KeyCode::Tab)) return;
    engine::GameObject* selected = events->currentSelectedGameObject();
    engine::ui::Selectable* from = selected ? selected->GetComponent<engine::ui::Selectable>() : nullptr;
    if (from == nullptr) {
        if (firstSelected && firstSelected->IsSelectable())
            events->SetSelectedGameObject(firstSelected->gameObject());
        return;
    }
    const bool back = input->GetKey(engine::KeyCode::LeftShift) || input->GetKey(engine::KeyCode::RightShift);
    using engine::ui::MoveDirection;
    engine::ui::Selectable* next = from->FindSelectable(back ? MoveDirection::Up : MoveDirection::Down);
    if (next == nullptr) next = from->FindSelectable(back ? MoveDirection::Left : MoveDirection::Right);
    if (next == nullptr && firstSelected && firstSelected->IsSelectable()) next = firstSelected.get();
    if (next != nullptr) events->SetSelectedGameObject(next->gameObject());
}
