/*
 * Assembles the menu scene from parts built elsewhere. The base scene comes first, since its
 * window parent is where the option and achievement windows are built. Their pointers are then
 * handed to the navigator, the main menu and the language manager, and the scene is opened last,
 * when these links are in place.
 */
#include "app/MenuScene.h"

#include "board/FxSingleton.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "frame/LanguageManager.h"
#include "menus/AchievementsWindow.h"
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MenuScene.h"
#include "menus/OptionWindows.h"
#include "menus/SettingsWindow.h"

namespace app {

void BuildMenuScene() {
    // The game-wide effects player, so the settings' test sound and the clicks are heard.
    FxSingleton::Install();
    // The leading colons matter: without them the name would mean this function, not the global
    // one.
    MenuScene scene = ::BuildMenuScene();
    const OptionWindows options = BuildOptionWindows(scene.windows);
    MainMenuNavigator* navigator = scene.navigator;
    navigator->settingsWindow = options.settings;
    navigator->helpWindow = options.help;
    scene.mainMenu->settingsWindow = options.settings;
    scene.mainMenu->helpWindow = options.help;
    scene.mainMenu->creditsWindow = options.credits;
    scene.mainMenu->achievementsWindow = BuildAchievementsWindow(scene.windows);
    LanguageSelectionWindow* languages = options.language;
    if (scene.languageButton) {
        // The pointers are captured by value, because the click comes long after the locals here
        // are gone.
        scene.languageButton->onClick.Subscribe([navigator, languages](engine::ui::Button*) {
            navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(languages));
        });
    }
    auto* languageManager = scene.camera->AddComponent<LanguageManager>();
    languageManager->mainMenuNavigator = navigator;
    languageManager->languageSelectionWindow = languages;
    OpenMenuScene(scene);
}

}  // namespace app
