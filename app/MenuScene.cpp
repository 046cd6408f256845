#include "app/MenuScene.h"

#include "app/NewGameSetup.h"
#include "app/Ui.h"
#include "board/FxSingleton.h"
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
#include "menus/CreditsWindow.h"
#include "menus/HelpWindow.h"
#include "menus/LanguageSelectionWindow.h"
#include "menus/MainMenuNavigator.h"
#include "menus/OptionWindows.h"
#include "menus/SettingsWindow.h"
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

}  // namespace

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
    // The game-wide effects player, so the settings' test sound and the clicks are heard.
    FxSingleton::Install();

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
    const OptionWindows options = BuildOptionWindows(windows);
    auto* languages = options.language;
    navigator->settingsWindow = options.settings;
    navigator->helpWindow = options.help;
    const std::pair<const char*, MainMenuWindowTemplate*> corner[] = {
        {"MenuHelp", options.help}, {"MenuSettings", options.settings}, {"MenuCredits", options.credits}};
    for (std::size_t i = 0; i < std::size(corner); ++i) {
        MainMenuWindowTemplate* target = corner[i].second;
        Button* b = ui::KitButton(corner[i].first, menu, Tr(corner[i].first), "btn_secondary", {320, 100});
        RT(b)->Place({0, 0}, {0, 0}, {50, 50 + 124.0f * static_cast<float>(i)}, {320, 100});
        b->onClick.Subscribe([navigator, target](Button*) { navigator->SwitchFromMainMenuToWindow(target); });
    }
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
    PopUpTemplates::BuildLoadingPopUp(popUps);
    menu->SetActive(true);
    auto* languageManager = camera->AddComponent<LanguageManager>();
    languageManager->mainMenuNavigator = navigator;
    languageManager->languageSelectionWindow = languages;
}

}  // namespace app
