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
#include "menus/MainMenuNavigator.h"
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

void PlaceholderMainMenu::AskToQuit() {
    MessageBox::Current().Show(Tr("QuitQuestion"), {Tr("Yes"), Tr("No")}, [](int answer) {
        if (answer == 0) engine::Engine::Current()->Quit();
    });
}

void PlaceholderMainMenu::Update() {
    if (!engine::Engine::Current()->input().GetKeyDown(engine::KeyCode::Escape)) return;
    if (SceneLoader::Registered() && SceneLoader::Registered()->IsLoadingScreenShown()) return;
    if (MessageBox::Current().IsOpen())
        MessageBox::Current().Close();
    else
        AskToQuit();
}

void BuildMenuScene() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->backgroundColor = ui::kSea;
    auto* navigator = camera->AddComponent<MainMenuNavigator>();
    engine::GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    engine::GameObject::Create("Music")->AddComponent<MusicOnOff>();

    engine::GameObject* canvas = ui::MainCanvas("Main Canvas", 0, true);
    ui::Backdrop(canvas);
    engine::GameObject* safe = ui::Node("SafeArea", canvas);
    auto* resizer = canvas->AddComponent<SafeAreaResizer>();
    resizer->mainCanvasManager = canvas->GetComponent<MainCanvasManager>();
    resizer->safeAreaTransform = RT(safe->GetComponent<RectTransform>());

    engine::GameObject* menu = ui::Node("Main Menu", safe);
    RT(menu->GetComponent<RectTransform>())->Stretch();
    menu->SetActive(false);
    navigator->mainMenu = menu->AddComponent<PlaceholderMainMenu>();

    Image* banner = ui::Sprite("Title Banner", menu, "UIAtlas", "panel_wood", true);
    RT(banner)->Place({0.5f, 1}, {0.5f, 1}, {0, -70}, {980, 190});
    Text* title = ui::Label("Title", banner->gameObject(), Tr("GameTitle"), 100, ui::kParchment, true);
    RT(title)->Stretch(30, 20, 30, 20);

    const engine::Vector2 size{600, 116};
    Button* newGame = ui::KitButton("New Game", menu, Tr("MenuNewGame"), "btn_primary", size);
    RT(newGame)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, size);
    newGame->onClick.Subscribe([](Button*) { SceneLoader::Instance()->LoadNewGame(PreferredNewGame()); });

    const bool canContinue = GameDataManager::IsAnyGameToContinue();
    Button* resume = ui::KitButton("Continue", menu, Tr("MenuContinue"),
                                   canContinue ? "btn_secondary" : "btn_disabled", size);
    RT(resume)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, size);
    resume->SetInteractable(canContinue);
    resume->onClick.Subscribe([](Button*) { SceneLoader::Instance()->LoadAutosavedGame(false); });
    if (!canContinue) {
        auto* tooltip = resume->gameObject()->AddComponent<TooltipTrigger>();
        tooltip->SetLocalizationKey("ContinueNoSave");
        tooltip->tooltipPinnedPivot = Pivot::Right;
    }

    Button* quit = ui::KitButton("Quit", menu, Tr("MenuQuit"), "btn_danger", size);
    RT(quit)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, size);
    quit->onClick.Subscribe([](Button*) { PlaceholderMainMenu::AskToQuit(); });

    engine::GameObject* windows = ui::Node("Windows", safe);
    RT(windows->GetComponent<RectTransform>())->Stretch();
    auto* languages = LanguageWindow(windows);
    Button* language = ui::KitButton("Language", menu, Tr("MenuLanguage"), "btn_secondary", {320, 100});
    RT(language)->Place({1, 0}, {1, 0}, {-50, 50}, {320, 100});
    language->onClick.Subscribe([navigator, languages](Button*) {
        navigator->SwitchFromMainMenuToWindow(static_cast<MainMenuWindowTemplate*>(languages));
    });

    navigator->settingsWindow = NotReadyWindow("Settings", windows);
    navigator->helpWindow = NotReadyWindow("Help", windows);
    navigator->multiplayerRoomsWindow = NotReadyWindow("Online games", windows);
    navigator->roomWindow = NotReadyWindow("Room", windows);

    PopUpTemplates::BuildTooltip(canvas);

    // The pop-ups keep their own canvas above the windows, on the scale they are drawn for.
    engine::GameObject* popUps = ui::Node("Pop Ups Canvas", nullptr);
    popUps->AddComponent<Canvas>()->sortingOrder = 500;
    auto* scaler = popUps->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 1;
    PopUpTemplates::BuildMessagePopUp(popUps);
    menu->SetActive(true);
    auto* languageManager = camera->AddComponent<LanguageManager>();
    languageManager->mainMenuNavigator = navigator;
    languageManager->languageSelectionWindow = languages;
}

}  // namespace app
