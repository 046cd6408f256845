#pragma once

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}
class ColorSelectionPopUp;
class InputPopUpWindow;
class MainMenu;
class MainMenuNavigator;
class MainMenuWindowTemplate;
class MapsWindow;
class PlayersListWindow;

// The menu scene "MainMenu": main camera with the navigator, event system, the windows canvas (backdrop,
// safe area, windows laid out from assets/ui/MainMenu.json) and the pop-ups canvas (message, loading,
// input, colour, tooltip).
//
// Use: BuildMenuScene, add further windows under `windows` (built inactive) and link them (navigator
// fields, mainMenu->settingsWindow, ...), then OpenMenuScene activates the main menu.
struct MenuScene {
    MainMenuNavigator* navigator = nullptr;
    engine::GameObject* camera = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* windows = nullptr;
    engine::GameObject* popUps = nullptr;
    MainMenu* mainMenu = nullptr;
    MapsWindow* maps = nullptr;
    PlayersListWindow* players = nullptr;
    InputPopUpWindow* input = nullptr;
    ColorSelectionPopUp* colors = nullptr;
    // The main menu's language control, for the scene's language window.
    engine::ui::Button* languageButton = nullptr;
};

MenuScene BuildMenuScene();
void OpenMenuScene(const MenuScene& scene);
