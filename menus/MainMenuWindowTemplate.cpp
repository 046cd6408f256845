/*
 * Gives the menu windows their common behaviour: button wiring, back links, fades and keys. Awake
 * collects the canvas group and the navigator; the button handlers then ask the navigator for a
 * switch, and its routine calls back into HideWindow and ShowWindow here. Each frame Update runs
 * handleKeys, which sends Escape, Tab and Return to a pop-up, a text field or the window's own
 * buttons, in that order of precedence. Windows with other key rules override Update, as MainMenu
 * does.
 */
#include "menus/MainMenuWindowTemplate.h"

#include <algorithm>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayerCache.h"
#include "frame/PlatformVerifier.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TweenUI.h"
#include "menus/InputPopUpWindow.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MenuServices.h"
#include "menus/PlayerColorChoice.h"
#include "rules/GlobalConsts.h"
#include "services/AnalyticsHelper.h"

using engine::Ref;
using engine::Routine;
using engine::ui::Button;

namespace {

// Null while no engine is running; callers check for it.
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
    // A group from the scene is kept and a missing one is added, so that the fades and the input
    // switch have something to act on.
    windowCanvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!windowCanvasGroup) windowCanvasGroup = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    // The window fades in and out as one picture of itself; at rest it is drawn as its pieces.
    if (engine::ui::LayerCache::On(gameObject()) == nullptr)
        gameObject()->AddComponent<engine::ui::LayerCache>()->onlyInMotion = true;
    // Looked up once, so the navigator has to be on the main camera before the window awakes.
    // Without it the reference stays empty and the switches below do nothing.
    if (engine::Camera* camera = engine::Camera::main())
        mainMenuNavigator = camera->GetComponent<MainMenuNavigator>();
    // The handlers call virtual methods, so a window that overrides one, such as
    // LanguageSelectionWindow, gets the click without wiring its own.
    if (backButton) backButton->onClick.Subscribe([this](Button*) { OnBackButtonClicked(); }, this);
    if (settingsButton)
        settingsButton->onClick.Subscribe([this](Button*) { OnSettingsButtonClicked(); }, this);
    if (confirmButton) confirmButton->onClick.Subscribe([this](Button*) { OnConfirmButtonClicked(); }, this);
    // A settings button with no window behind it is hidden. This is decided once, so
    // settingsWindow must be set before Awake.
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
    // No link means the window was opened from the main menu.
    if (!previousWindow)
        backToMainMenu();
    else
        backToWindow(previousWindow.get());
}

void MainMenuWindowTemplate::switchToWindow(MainMenuWindowTemplate* target) {
    // Say B was opened from A and now switches forward to A. B's link to A is dropped here and the
    // navigator then links A to B, so Back leads from A to B and from B to the main menu. With
    // both links kept, Back would go between A and B for ever.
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
    // A window that has not run Awake yet has no stored group, so its object is asked directly.
    if (!group) group = window->GetComponent<engine::ui::CanvasGroup>();
    if (group) {
        // Input goes off before the fade, so a click or a key during it cannot start a second
        // switch from this window.
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    // The fade runs as a routine of the window itself, which needs it active; an inactive one goes
    // straight to the end state.
    if (window->isActiveAndEnabled()) {
        co_await window->StartRoutine(TweenUI::FadeOutCanvasGroup(
            group, fadeDuration, Ref<engine::Component>(window.get()), engine::Ease::Linear));
    }
    // The window may have been destroyed during the fade, and the Ref then reads empty.
    if (!window) co_return;
    // Sets the end value also for a window that had no fade.
    if (group) group->alpha = 0;
    window->gameObject()->SetActive(false);
}

Routine MainMenuWindowTemplate::ShowWindow(Ref<MainMenuWindowTemplate> window) {
    if (!window) co_return;
    // Read before SetActive below, which would make the answer true in every case. A window
    // already on is not set to clear and so does not blink.
    const bool wasActive = window->gameObject()->activeSelf();
    Ref<engine::ui::CanvasGroup> group = window->windowCanvasGroup;
    if (!group) group = window->GetComponent<engine::ui::CanvasGroup>();
    // A window coming from hidden fades in from clear, whatever alpha its scene gave it.
    if (!wasActive && group) group->alpha = 0;
    window->gameObject()->SetActive(true);
    // Activation runs the window's own start-up code, so the Ref is tested again after it.
    if (!window) co_return;
    // A first activation runs Awake, which may have just added the group that was missing above.
    if (!group) group = window->windowCanvasGroup;
    if (group) {
        // Input is on from the start of the fade-in, not from its end.
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    co_await window->StartRoutine(TweenUI::FadeInCanvasGroup(
        group, fadeDuration, Ref<engine::Component>(window.get()), engine::Ease::Linear));
    if (window && group) group->alpha = 1;
}

void MainMenuWindowTemplate::setButtonInteractableColors(Button* button, bool interactable) {
    if (button == nullptr) return;
    // Changes the look and nothing else: the button's own interactable state stays, so it can
    // still be clicked.
    button->colors = GlobalConsts::GetColorBlockForButton(interactable, button->colors);
}

void MainMenuWindowTemplate::forceToClickOnButton(Button* button) {
    if (button == nullptr || !button->IsInteractable() || !button->isActiveAndEnabled()) return;
    // The button's own state is not enough, since a canvas group can block it. HideWindow turns
    // both values off, so a key pressed during a fade-out presses nothing.
    const engine::ui::CanvasGroup::Effect effect = engine::ui::CanvasGroup::On(button->gameObject());
    if (!effect.interactable || !effect.blocksRaycasts) return;
    engine::ui::PointerEventData data;
    // Filled in to look like a finished press on this button, so that a key takes the same route
    // as a mouse click and its onClick subscribers run.
    data.pointerPress = button->gameObject();
    data.eligibleForClick = true;
    button->OnPointerClick(data);
}

void MainMenuWindowTemplate::ShowOnliePlayNotAvailablePopUp() {
    PopUpWindowWithMessage* box = PopUpWindowWithMessage::Instance();
    if (box == nullptr) return;
    const OnlineMultiplayerState state = MenuOnlineMultiplayerState();
    // The explanation is the body and the short title the heading; no handler is passed, as there
    // is nothing to decide.
    box->Show(VersionData::GetOnlineMultiplayerMessageMainBodyForState(state),
              VersionData::GetOnlineMultiplayerMessageTitleForState(state));
}

Routine MainMenuWindowTemplate::autofocusOnInputField(Ref<engine::ui::InputField> inputField) {
    // Activation waits until the frame has ended, and the field is tested after the wait because
    // it may be gone by then.
    co_await engine::EndOfFrame();
    if (inputField && PlatformVerifier::IsStandalonePlatform()) inputField->ActivateInputField();
}

bool MainMenuWindowTemplate::IsAnyPopUpVisible() {
    // LoadingPopUpWindow is not counted here; handleKeys checks it on its own.
    return PopUpShown(PopUpWindowWithMessage::Instance()) || PopUpShown(InputPopUpWindow::Instance()) ||
           PopUpShown(ColorSelectionPopUp::Instance());
}

void MainMenuWindowTemplate::handleKeys() {
    engine::Input* input = CurrentInput();
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    // Called ahead of the early returns below, so the remembered selection stays up to date on
    // frames whose keys are ignored.
    const bool selectedBefore = trackSelection();
    if (input == nullptr) return;
    if (PopUpShown(LoadingPopUpWindow::Instance())) return;
    if (SceneLoader::Registered() && SceneLoader::Registered()->IsLoadingScreenShown()) return;

    // At most one pop-up takes the key. If several are shown, the message box comes before the
    // text prompt, and that before the colour choice.
    PopUpWindow* popUp = nullptr;
    if (PopUpShown(PopUpWindowWithMessage::Instance()))
        popUp = PopUpWindowWithMessage::Instance();
    else if (PopUpShown(InputPopUpWindow::Instance()))
        popUp = InputPopUpWindow::Instance();
    else if (PopUpShown(ColorSelectionPopUp::Instance()))
        popUp = ColorSelectionPopUp::Instance();
    // Stays null while a pop-up is shown, so a focused field inside the pop-up is not treated as
    // one of this window's.
    engine::ui::InputField* focused = nullptr;
    if (popUp == nullptr && events != nullptr && events->currentSelectedGameObject() != nullptr) {
        engine::ui::InputField* field =
            events->currentSelectedGameObject()->GetComponent<engine::ui::InputField>();
        if (field != nullptr && field->isFocused()) focused = field;
    }

    const bool escape =
        input->GetKeyDown(engine::KeyCode::Escape) || PadButtonDown(*input, engine::ControllerButton::B);
    // One press undoes one layer: it closes the pop-up, or else leaves the text field, or else
    // clicks Back. With a focused field, the first press leaves the field and the second goes
    // back.
    if (escape) {
        if (popUp != nullptr)
            popUp->Close();
        else if (focused != nullptr)
            events->SetSelectedGameObject(nullptr);
        else
            forceToClickOnButton(backButton.get());
        // Tab and Return pressed in the same frame as Escape are dropped.
        return;
    }
    if (popUp == nullptr && focused == nullptr) handleTab();
    // Return confirms just when nothing else has a claim on it: no pop-up, no focused field and no
    // control selected before this frame, since that control gets the press itself.
    if (input->GetKeyDown(engine::KeyCode::Return) && popUp == nullptr && focused == nullptr &&
        confirmationByEnterOn && !selectedBefore)
        forceToClickOnButton(confirmButton.get());
}

bool MainMenuWindowTemplate::trackSelection() {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    // What was selected before this frame's input: a Return on it was the event system's press.
    const bool selectedBefore = selectionBeforeFrame_;
    // Stored for the next call. If a button is selected in frame 10, frame 11 returns true even
    // when its press has cleared the selection by then.
    selectionBeforeFrame_ = events != nullptr && events->currentSelectedGameObject() != nullptr;
    // Keeps the event system's starting point at this window's first control, and writes it just
    // when it differs.
    if (events != nullptr && firstSelected && events->firstSelectedGameObject != firstSelected->gameObject())
        events->firstSelectedGameObject = firstSelected->gameObject();
    return selectedBefore;
}

void MainMenuWindowTemplate::handleTab() {
    engine::Input* input = CurrentInput();
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (input == nullptr || events == nullptr || !input->GetKeyDown(engine::KeyCode::Tab)) return;
    // Tab walks the window's controls in their order in the window, Shift+Tab back; the first push
    // brings the selection in at the window's first control. Text fields keep their own Tab (to the
    // next field), so the walk passes them by: a click or the arrows reach them.
    std::vector<engine::ui::Selectable*> order;
    for (engine::ui::Selectable* s : gameObject()->GetComponentsInChildren<engine::ui::Selectable>())
        if (s->IsSelectable() && dynamic_cast<engine::ui::InputField*>(s) == nullptr) order.push_back(s);
    if (order.empty()) return;
    engine::GameObject* selected = events->currentSelectedGameObject();
    const auto at = std::find_if(order.begin(), order.end(), [selected](engine::ui::Selectable* s) {
        return s->gameObject() == selected;
    });
    engine::ui::Selectable* next = nullptr;
    // Reached when nothing is selected, and also when the selection is a text field or lies
    // outside this window. The walk then starts at firstSelected if it can be selected, or else at
    // the first control found.
    if (at == order.end()) {
        next = firstSelected && firstSelected->IsSelectable() ? firstSelected.get() : order.front();
    } else {
        const bool back =
            input->GetKey(engine::KeyCode::LeftShift) || input->GetKey(engine::KeyCode::RightShift);
        const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
        // Wraps at both ends. With 4 controls, Tab on the last gives (3 + 1) % 4 = 0 and Shift+Tab
        // on the first gives (0 + 3) % 4 = 3. Adding n - 1 instead of taking 1 away keeps the
        // remainder from going negative.
        const std::ptrdiff_t i = (at - order.begin() + (back ? n - 1 : 1)) % n;
        next = order[static_cast<std::size_t>(i)];
    }
    events->SetSelectedGameObject(next->gameObject());
}
