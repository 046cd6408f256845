#pragma once

#include <map>
#include <string>

#include "engine/Component.h"
#include "frame/MainMenuNavigator.h"
#include "rules/Language.h"

namespace app {

// The menu scene until the menus exist: title, New game, Continue, Quit and the language window; the other
// windows are placeholders that say they are not ready.
void BuildMenuScene();

// Switches between the menu's windows, hiding the source and showing the target.
class PlaceholderNavigator : public MainMenuNavigator {
  public:
    MainMenuWindowTemplate* mainMenu = nullptr;
    MainMenuWindowTemplate* settingsWindow = nullptr;
    MainMenuWindowTemplate* helpWindow = nullptr;
    MainMenuWindowTemplate* multiplayerRoomsWindow = nullptr;
    MainMenuWindowTemplate* roomWindow = nullptr;

    void SwitchToSettings(MainMenuWindowTemplate* sourceWindow) override {
        Switch(sourceWindow, settingsWindow);
    }
    void SwitchToHelp(MainMenuWindowTemplate* sourceWindow) override { Switch(sourceWindow, helpWindow); }
    void SwitchToFeedback(MainMenuWindowTemplate* sourceWindow) override { Switch(sourceWindow, helpWindow); }
    void SwitchToMultiplayerRooms(MainMenuWindowTemplate* sourceWindow) override {
        Switch(sourceWindow, multiplayerRoomsWindow);
    }
    void SwitchToLastOpenedRoom(MainMenuWindowTemplate*) override { Switch(nullptr, roomWindow); }
    void SwitchFromMainMenuToWindow(MainMenuWindowTemplate* window) override { Switch(nullptr, window); }
    // Back from the open window to the one it came from; false when the main menu is showing.
    bool Back();

  private:
    void Switch(MainMenuWindowTemplate* source, MainMenuWindowTemplate* target);
};

// The twelve languages in their own names; a choice is stored and the application reloads from the launch.
class LanguageSelectionWindow : public MainMenuWindowTemplate {
  public:
    void Choose(Language language);
};

// Escape in the menu: closes the message box or an open window, else asks whether to quit.
class MenuKeys : public engine::Component {
  public:
    PlaceholderNavigator* navigator = nullptr;
    static void AskToQuit();

  protected:
    void Update() override;
};

}  // namespace app
