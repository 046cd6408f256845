#pragma once

#include "engine/Object.h"
#include "engine/Routine.h"
#include "frame/MainMenuNavigator.h"

class MainMenuWindowTemplate;

// The window switcher on the menu scene's main camera: every change of window hides the current one
// (input off at once, 0.2 s fade, deactivated) and then shows the next (activated, 0.2 s fade), so two
// windows are never active at once. Links: a window opened from the main menu has its back link emptied;
// a forward switch A -> B links B back to A (and empties A's link when it was B, so A -> B -> A leaves no
// cycle); the back routes change no link.
//
// Use: put it on the main camera before the windows are built, set mainMenu and the fixed windows
// (settings, help, online games, room; any may stay empty), then call the switches from buttons.
// A switch to a window the scene lacks keeps the current window and logs a warning.
class MainMenuNavigator : public MenuNavigation {
  public:
    engine::Ref<MainMenuWindowTemplate> mainMenu;
    // The chat panel shown beside the online windows; none until the online windows exist.
    engine::Ref<engine::GameObject> chatPanel;
    engine::Ref<MainMenuWindowTemplate> settingsWindow;
    engine::Ref<MainMenuWindowTemplate> helpWindow;
    engine::Ref<MainMenuWindowTemplate> multiplayerRoomsWindow;
    engine::Ref<MainMenuWindowTemplate> roomWindow;

    void SwitchFromMainMenuToWindow(MainMenuWindowTemplate* window);
    void SwitchFromWindowToWindow(MainMenuWindowTemplate* source, MainMenuWindowTemplate* target);
    void BackFromWindowToWindow(MainMenuWindowTemplate* source, MainMenuWindowTemplate* target);
    void BakToMainMenuFromWindow(MainMenuWindowTemplate* window);
    void SwitchToSettings(MenuWindow* source) override;
    void SwitchToHelp(MenuWindow* source) override;
    void SwitchToFeedback(MenuWindow* source) override;
    void SwitchToMultiplayerRooms(MenuWindow* source) override;
    void SwitchToLastOpenedRoom(MenuWindow* source) override;
    void SwitchFromMainMenuToWindow(MenuWindow* window) override;
    void SetChatVisible(bool visible);

    // Whether a transition is running (input during one does nothing: the windows' input is off).
    bool IsInTransition() const { return transitions_ > 0; }
    // The window shown or being shown; null between the halves of a transition.
    MainMenuWindowTemplate* ActiveWindow() const;

  private:
    void swtichToWindow(MainMenuWindowTemplate* target, MenuWindow* source, bool helpWithFeedback,
                        const char* what);
    void transition(MainMenuWindowTemplate* source, MainMenuWindowTemplate* target);
    engine::Routine makeTransitionBetweenWindows(engine::Ref<MainMenuWindowTemplate> source,
                                                 engine::Ref<MainMenuWindowTemplate> target);
    int transitions_ = 0;
};
