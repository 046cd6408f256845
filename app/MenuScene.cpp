#include "app/MenuScene.h"

#include "app/NewGameSetup.h"
#include "app/Ui.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/LanguageManager.h"
#include "frame/MainCanvasManager.h"
#include "frame/MessageBox.h"
#include "frame/MusicOnOff.h"
#include "frame/SafeAreaResizer.h"
#include "frame/SceneLoader.h"
#include "frame/ui/PopUpTemplates.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/Tooltip.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MenuScene.h"
#include "rules/GameDataManager.h"
#include "rules/GlobalConsts.h"

namespace app {

using namespace engine::ui;
using ui::Tr;

namespace {

RectTransform* RT(engine::Component* c) {
    return c->GetComponent<RectTransform>();
}

// A centred panel window with a title and a Back button.
template <typename Window>
Window* PanelWindow(const std::string& name, engine::GameObject* parent, const std::string& title,
                    engine::Vector2 size) {
    Image* panel = ui::Sprite(name, parent, "UIAtlas", "popup_frame", true);
    RT(panel)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    Text* heading = ui::Label("Title", panel->gameObject(), title, 56, ui::kInk, true);
    RT(heading)->Place({0.5f, 1}, {0.5f, 1}, {0, -50}, {size.x - 120, 80});
    Button* back = ui::KitButton("Back", panel->gameObject(), Tr("Back"), "btn_secondary", {300, 100});
    RT(back)->Place({0.5f, 0}, {0.5f, 0}, {0, 50}, {300, 100});
    panel->gameObject()->SetActive(false);
    auto* window = panel->gameObject()->AddComponent<Window>();
    window->backButton = back;
    window->firstSelected = back;
    return window;
}

MainMenuWindowTemplate* NotReadyWindow(const std::string& name, engine::GameObject* parent) {
    auto* window = PanelWindow<MainMenuWindowTemplate>(name, parent, name, {900, 520});
    Text* body = ui::Label("Message", window->gameObject(), Tr("WindowNotReady"), 40, ui::kInk);
    RT(body)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {760, 120});
    return window;
}

LanguageSelectionWindow* LanguageWindow(engine::GameObject* parent) {
    auto* window =
        PanelWindow<LanguageSelectionWindow>("Language Window", parent, Tr("ChooseLanguage"), {1240, 800});
    const Language current = GlobalPrefs::IsAnyLanguageSet() ? GlobalPrefs::Language() : Language::NoLanguage;
    for (int i = 1; i <= 12; ++i) {
        const auto language = static_cast<Language>(i);
        const int column = (i - 1) % 3, row = (i - 1) / 3;
        Button* b = ui::KitButton("Language " + GlobalConsts::GetEnglishLanguageName(language),
                                  window->gameObject(), GlobalConsts::GetLanguageName(language),
                                  language == current ? "btn_primary" : "btn_secondary", {340, 100});
        RT(b)->Place({0.5f, 1}, {0.5f, 1}, {(column - 1) * 370.0f, -150.0f - row * 120.0f}, {340, 100});
        b->onClick.Subscribe([window, language](Button*) { window->Choose(language); });
    }
    return window;
}

}  // namespace

void LanguageSelectionWindow::Choose(Language language) {
    if (GlobalPrefs::IsAnyLanguageSet() && GlobalPrefs::Language() == language) {
        BackToPreviousWindow();
        return;
    }
    GlobalPrefs::Language(language);
    SceneLoader::Instance()->LoadMainMenu(WindowToLoad::MainMenu);
}

void BuildMenuScene() {
    // The menus build the scene; the language window and the placeholders of the options and help windows
    // stay here until their own windows come.
    MenuScene scene = ::BuildMenuScene();
    auto* languages = LanguageWindow(scene.windows);
    if (scene.languageButton) {
        MainMenuNavigator* navigator = scene.navigator;
        scene.languageButton->onClick.Subscribe([navigator, languages](Button*) {
            navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(languages));
        });
    }
    MainMenuWindowTemplate* settings = NotReadyWindow("Settings", scene.windows);
    scene.navigator->settingsWindow = settings;
    scene.navigator->helpWindow = NotReadyWindow("Help", scene.windows);
    scene.mainMenu->settingsWindow = settings;
    auto* languageManager = scene.camera->AddComponent<LanguageManager>();
    languageManager->mainMenuNavigator = scene.navigator;
    languageManager->languageSelectionWindow = languages;
    OpenMenuScene(scene);
}

}  // namespace app
