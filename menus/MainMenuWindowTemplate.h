#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/MainMenuNavigator.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class InputField;
class Selectable;
}  // namespace engine::ui
class MainMenuNavigator;

// The base of every window of the menu scene: its back, confirm and settings buttons, Escape and Return,
// the one back link (no stack), and the two halves of a transition (0.2 s linear fades).
//
// Use: build the window's object inactive, add the component (or a subclass), set the buttons, the links
// and firstSelected, and let the navigator activate it; the base wires the buttons when the window is first
// activated. Subclasses call the base hooks first from their own. Change windows only through the
// navigator or the protected helpers (switchToWindow, backToMainMenu, backToWindow), never by activating
// objects, so that one window is active at a time.
class MainMenuWindowTemplate : public MenuWindow {
  public:
    static constexpr float fadeDuration = 0.2f;

    engine::Ref<engine::ui::Button> settingsButton;
    engine::Ref<engine::ui::Button> backButton;
    engine::Ref<engine::ui::Button> confirmButton;
    engine::Ref<MainMenuWindowTemplate> settingsWindow;
    // The window this one was opened from; empty: Back goes to the main menu.
    engine::Ref<MainMenuWindowTemplate> previousWindow;
    engine::Ref<engine::ui::CanvasGroup> windowCanvasGroup;
    engine::Ref<MainMenuNavigator> mainMenuNavigator;
    bool confirmationByEnterOn = true;
    // The control the keys and the pad select first in this window.
    engine::Ref<engine::ui::Selectable> firstSelected;

    virtual void OnConfirmButtonClicked() {}
    virtual void OnBackButtonClicked() { BackToPreviousWindow(); }
    void OnSettingsButtonClicked();
    void BackToPreviousWindow();
    void SetPreviousWindow(MainMenuWindowTemplate* window) { previousWindow = window; }
    // The navigator's feedback entry sets it on the help window while the source still fades out, so the
    // help window finds it when it is enabled; other windows ignore it.
    virtual void SetSwitchToFeedback(bool on) {}

    // The halves of a transition; an empty window ends at once.
    static engine::Routine HideWindow(engine::Ref<MainMenuWindowTemplate> window);
    static engine::Routine ShowWindow(engine::Ref<MainMenuWindowTemplate> window);
    // The enabled or the disabled look; the button stays clickable.
    static void setButtonInteractableColors(engine::ui::Button* button, bool interactable);
    // Presses the button as a left click would, when it exists and is interactable.
    static void forceToClickOnButton(engine::ui::Button* button);
    void ShowOnliePlayNotAvailablePopUp();

    // The pop-ups that take Escape before the window (message, input, colour), first visible one.
    static bool IsAnyPopUpVisible();

  protected:
    void switchToWindow(MainMenuWindowTemplate* target);
    void backToMainMenu();
    void backToWindow(MainMenuWindowTemplate* target);
    engine::Routine autofocusOnInputField(engine::Ref<engine::ui::InputField> inputField);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    // Escape, Return and the selection's Tab, as the base does them.
    void handleKeys();
    // Tab and Shift+Tab move the selection like the arrows; the first push brings it in.
    void handleTab();

  private:
    bool selectionBeforeFrame_ = false;
};
