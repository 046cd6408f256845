/*
 * Takes the player from one scene to another behind a loading screen. A road is a routine that
 * fades the screen in, loads the scene, sets up what it needs and fades the screen out, awaiting
 * these steps in turn so that their order holds. Roads that build a game hand its state to the
 * MatchHolder of the loaded scene; when the set-up fails they end in failRoad. The loader object
 * survives scene loads, so its routines keep running while the scenes change beneath them.
 */
#include "frame/SceneLoader.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/Tweener.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/Analytics.h"
#include "frame/FrameArt.h"
#include "frame/GlobalPrefs.h"
#include "frame/MainMenuNavigator.h"
#include "frame/MessageBox.h"
#include "frame/OnlineFacade.h"
#include "frame/ScaleToFill.h"
#include "frame/TarqAtlasesCollector.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"

using engine::Routine;

namespace {

constexpr const char* kMenuAtlas = "Menu";

bool OnlineConnected() {
    OnlineFacade* facade = OnlineFacade::Active();
    return facade != nullptr && facade->IsConnected();
}

// The match scene's holder of the game the road set up; made when the scene has none.
MatchHolder* HolderInScene() {
    // Call this only after loadScene has finished: earlier it would find or create the holder in
    // the scene being left.
    if (auto* holder = engine::FindObjectOfType<MatchHolder>()) return holder;
    return engine::GameObject::Create("Match")->AddComponent<MatchHolder>();
}

// The fully shown loading screen shows nothing new but its turning mark: while a road loads behind it, its
// frames need not wait for the display. Kept in a road's routine frame, so a stopped road lets go too.
class UnpacedFrames {
  public:
    UnpacedFrames() : engine_(engine::Engine::Current()) {
        // The engine is remembered, so the release goes to the same one that took the hold.
        if (engine_ != nullptr) engine_->graphics().HoldVSync();
    }
    ~UnpacedFrames() {
        if (engine_ != nullptr) engine_->graphics().ReleaseVSync();
    }
    // Each destructor releases one hold, so a copy would release one that it never took.
    UnpacedFrames(const UnpacedFrames&) = delete;
    UnpacedFrames& operator=(const UnpacedFrames&) = delete;

  private:
    engine::Engine* engine_;
};

std::string Localised(const std::string& key) {
    return LocalizationTable::Current().Get(key);
}

// The loading screen: the menu backdrop, the localised label and a turning mark, hidden at first.
engine::GameObject* BuildLoaderCanvas() {
    using namespace engine::ui;
    engine::GameObject* root = engine::GameObject::Create("Scene Loader Canvas");
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;
    // Its backdrop fills the screen (a plain colour without the picture): fully shown, it hides the scenes
    // below, which need not be drawn then.
    canvas->opaqueCover = true;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1920, 1080};
    scaler->matchWidthOrHeight = 1;
    auto* group = root->AddComponent<CanvasGroup>();
    // Starts transparent and lets input through; showLoadingScreen turns the blocking on.
    group->alpha = 0;
    group->blocksRaycasts = false;

    engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", root);
    backdrop->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1920, 1080});
    auto* image = backdrop->AddComponent<Image>();
    image->SetSprite(FrameArt::Get(kMenuAtlas, "menu_background"));
    if (!image->sprite()) image->color = engine::Color::FromBytes(74, 141, 181);
    backdrop->AddComponent<ScaleToFillParentCanvas>();

    engine::GameObject* plate = engine::GameObject::Create("Loading Plate", root);
    plate->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {520, 250});
    auto* plateImage = plate->AddComponent<Image>();
    plateImage->SetSprite(FrameArt::Get("UIAtlas", "panel_parchment"));
    plateImage->type = Image::Type::Sliced;

    engine::GameObject* emblem = engine::GameObject::Create("Loading Emblem", plate);
    emblem->AddComponent<RectTransform>()->Place({0.5f, 1}, {0.5f, 0.5f}, {0, -10}, {150, 150});
    auto* emblemImage = emblem->AddComponent<Image>();
    emblemImage->SetSprite(FrameArt::Get(kMenuAtlas, "loading_emblem"));
    emblemImage->preserveAspect = true;

    engine::GameObject* mark = engine::GameObject::Create("Progress Mark", plate);
    mark->AddComponent<RectTransform>()->Place({0.5f, 0}, {0.5f, 0.5f}, {0, 70}, {72, 72});
    auto* markImage = mark->AddComponent<Image>();
    markImage->SetSprite(FrameArt::Get("UIAtlas", "loading_spinner"));
    markImage->preserveAspect = true;

    engine::GameObject* label = engine::GameObject::Create("Loading Label", plate);
    label->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, {480, 64});
    auto* text = label->AddComponent<Text>();
    text->fontSize = 44;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    text->color = engine::Color::FromBytes(43, 29, 18);
    text->text = Localised("Loading");

    // The loader sits on the canvas root itself, so keeping that object across scene loads keeps
    // the whole loading screen.
    auto* loader = root->AddComponent<SceneLoader>();
    loader->loaderCanvasGroup = group;
    loader->loadingLabel = text;
    loader->progressMark = mark;
    // Only images that found their sprite are listed, so a plain-colour backdrop takes no part in
    // releasing and restoring the menu pictures.
    if (image->sprite()) loader->menuPictures.emplace_back(image, "menu_background");
    if (emblemImage->sprite()) loader->menuPictures.emplace_back(emblemImage, "loading_emblem");
    return root;
}

}  // namespace

void SceneLoader::RegisterTemplate() {
    // Must run before the first call of Instance, which loads the template from this path.
    engine::Engine::Current()->templates().Register(templatePath, BuildLoaderCanvas);
}

SceneLoader* SceneLoader::Instance() {
    // The new object's Awake fills singletonInstance; nothing is assigned here, so the return
    // relies on Awake having run.
    if (singletonInstance == nullptr) engine::Instantiate(engine::Templates::Load(templatePath));
    return singletonInstance;
}

void SceneLoader::Awake() {
    // A second loader removes its whole object and leaves before the analytics calls, so a
    // duplicate does not log another opening of the application.
    if (singletonInstance != nullptr && singletonInstance != this) {
        engine::Destroy(gameObject());
        return;
    }
    singletonInstance = this;
    engine::DontDestroyOnLoad(gameObject());
    Analytics::LogAppOpen();
    Analytics::SetCurrentPlatform();
}

void SceneLoader::OnDestroy() {
    // A duplicate that is being destroyed must not clear the pointer to the registered loader.
    if (singletonInstance == this) singletonInstance = nullptr;
}

void SceneLoader::Update() {
    if (progressMark && IsLoadingScreenShown()) {
        auto& t = progressMark->transform();
        // Scaled by the frame time to keep the speed steady: at 60 frames a second each frame
        // subtracts 240 / 60 = 4.
        t.SetLocalRotation(t.localRotation() - 240.0f * engine::Engine::Current()->clock().deltaTime());
    }
}

bool SceneLoader::IsLoadingScreenShown() const {
    // A half-faded screen counts as shown, so the mark keeps turning through both fades.
    return loaderCanvasGroup != nullptr && loaderCanvasGroup->alpha > 0;
}

// Moves the alpha over fadeDuration and ends only when the tween's completion callback has set
// done, so a caller that awaits it continues with the fade finished.
Routine SceneLoader::fade(float from, float to) {
    if (loaderCanvasGroup == nullptr) co_return;
    bool done = false;
    engine::TweenOptions options;
    options.ease = engine::Ease::Linear;
    options.name = "loader fade";
    // A fade still running under this name is stopped first, so it does not write alpha against
    // the new one.
    engine::Engine::Current()->tweens().Stop(gameObject(), options.name);
    engine::Engine::Current()->tweens().ValueFloat(
        gameObject(), from, to, fadeDuration, [group = loaderCanvasGroup](float a) { group->alpha = a; },
        [&done] { done = true; }, options);
    co_await engine::WaitUntil([&done] { return done; });
}

Routine SceneLoader::showLoadingScreen() {
    // Puts back the sprites that ReleaseMenuPictures took off; images that still have theirs are
    // left as they are.
    for (auto& [image, sprite] : menuPictures)
        if (!image->sprite()) image->SetSprite(FrameArt::Get(kMenuAtlas, sprite));
    // Looked up on each showing, so a language changed since the last one is followed.
    if (loadingLabel) loadingLabel->text = Localised("Loading");
    // Blocked before the fade starts, so input does not reach the old scene while it is still
    // partly visible.
    if (loaderCanvasGroup) loaderCanvasGroup->blocksRaycasts = true;
    co_await StartRoutine(fade(0, 1));
    // The road goes on to the scene load only after the frame with the fully shown screen has
    // ended.
    co_await engine::EndOfFrame();
}

Routine SceneLoader::hideLoadingScreen() {
    co_await StartRoutine(fade(1, 0));
    co_await engine::EndOfFrame();
    // Input stays blocked until the fade is over, so the new scene cannot be operated through a
    // half-visible screen.
    if (loaderCanvasGroup) loaderCanvasGroup->blocksRaycasts = false;
    engine::Scene* active = engine::Engine::Current()->activeScene();
    // The pictures go only now that the backdrop is invisible, and only under a match; the menu
    // keeps them.
    if (active != nullptr && active->name() == gameplaySceneName) ReleaseMenuPictures();
}

void SceneLoader::ReleaseMenuPictures() {
    // The match reads none of the menus' atlases; a lookup reads one again when it is wanted after all.
    for (const auto atlas :
         {SpriteAtlases::Atlas::MapsAtlas, SpriteAtlases::Atlas::MapsLowAtlas,
          SpriteAtlases::Atlas::LangugagesAtlas, SpriteAtlases::Atlas::AchievementsIconsAtlas,
          SpriteAtlases::Atlas::CrosspromotionPacker})
        TarqAtlasesCollector::ReleaseAtlas(atlas);
    for (const char* atlas : {kMenuAtlas, "LangugagesAtlas"}) FrameArt::Release(atlas);
    // The hidden loading screen shows its pictures again when it is next shown.
    for (auto& [image, sprite] : menuPictures) image->SetSprite(nullptr);
}

Routine SceneLoader::loadScene(const char* name) {
    engine::Engine& e = *engine::Engine::Current();
    e.UnloadUnusedAssets();
    auto operation = e.scenes().LoadSceneAsync(name);
    // A load that gives no operation ends this step quietly, and the caller's road goes on from
    // there.
    if (!operation) co_return;
    // The predicate holds plain pointers only; the routine's frame keeps the operation alive.
    const engine::AsyncOperation* op = operation.get();
    // Held just for the wait and released with this routine's frame, so a fade that follows is
    // paced by the display again.
    const UnpacedFrames unpaced;
    co_await engine::WaitUntil([op] { return op->isDone(); });
}

void SceneLoader::LoadNewGame(const NewGameData& newGameData, std::function<void()> callbackOnGameLoad) {
    StartRoutine(loadNewGame(newGameData, std::move(callbackOnGameLoad)));
}

// The parameters are taken by value because the routine outlives the call that started it, and a
// reference to the caller's data could be gone when it resumes.
Routine SceneLoader::loadNewGame(NewGameData newGameData, std::function<void()> callbackOnGameLoad) {
    // Decided once: the end of the road switches off what its start switched on.
    const bool service = OnlineConnected();
    if (service) OnlineFacade::Active()->SetBackgroundService(true);
    co_await StartRoutine(showLoadingScreen());
    co_await StartRoutine(loadScene(gameplaySceneName));
    std::shared_ptr<Board> board = Board::CreateBoard(newGameData.MapNumbers());
    std::shared_ptr<GameState> state;
    if (board) {
        // PlayersData is optional: without it the constructor gets null instead of a pointer into
        // an empty value.
        state = std::make_shared<GameState>(newGameData.PlayersData ? &*newGameData.PlayersData : nullptr,
                                            board, newGameData.GoodTokens, newGameData.ThreeGamesSet ? 3 : 1,
                                            newGameData.MountainsExpansionRules, newGameData.MultiplayerGame);
    }
    // The facade is asked for again because it may have been replaced or removed while the road
    // was waiting.
    if (service && OnlineFacade::Active()) OnlineFacade::Active()->SetBackgroundService(false);
    // A state object alone is not enough: it must also be the one that GameStateInstance reports.
    // Without a board no state was made, and the first test catches that.
    if (!state || GameState::GameStateInstance() != state.get()) {
        // The last argument is false because the background service has already been switched off
        // above.
        co_await StartRoutine(failRoad("The new game could not be set up.", true, false));
        co_return;
    }
    // The holder takes the state before the callback runs, so the match is in place for it while
    // the loading screen still covers the scene, and the state outlives this routine.
    HolderInScene()->gameState = state;
    if (callbackOnGameLoad) callbackOnGameLoad();
    GlobalPrefs::IncreaseStartedGamesCounter();
    Analytics::LogStartGameEvent(&newGameData);
    co_await StartRoutine(hideLoadingScreen());
}

// The shared middle of the autosave and online roads. The outcome goes back through succeeded,
// which the caller reads after awaiting this routine. On failure the loading screen stays up, so
// that failRoad can go on to the menu without showing the half-made match.
Routine SceneLoader::loadGameplaySceneWithComplexGameInfo(std::shared_ptr<ComplexGameInfo> info,
                                                          std::shared_ptr<bool> succeeded) {
    co_await StartRoutine(showLoadingScreen());
    co_await StartRoutine(loadScene(gameplaySceneName));
    std::shared_ptr<GameState> state = ComplexGameInfo::SetupGameFromGameInfo(info.get());
    *succeeded = state != nullptr;
    if (state) HolderInScene()->gameState = state;
    if (*succeeded) co_await StartRoutine(hideLoadingScreen());
}

void SceneLoader::LoadAutosavedGame(bool formatedString) {
    // Read before anything on screen changes: without a record the player stays in the current
    // scene and no road starts.
    auto record = GameDataManager::GetAutosaveGameData(formatedString, false);
    if (!record) return;
    StartRoutine(loadAutosavedGame(std::make_shared<ComplexGameInfo>(std::move(*record))));
}

Routine SceneLoader::loadAutosavedGame(std::shared_ptr<ComplexGameInfo> info) {
    auto succeeded = std::make_shared<bool>(false);
    co_await StartRoutine(loadGameplaySceneWithComplexGameInfo(info, succeeded));
    if (!*succeeded) {
        co_await StartRoutine(failRoad("The saved game could not be set up.", true, false));
        co_return;
    }
    const auto start = info->StartDataCopy();
    Analytics::LogLoadGameEvent(start ? &*start : nullptr);
}

void SceneLoader::LoadMultiplayerGame(bool firstLoad) {
    OnlineFacade* facade = OnlineFacade::Active();
    if (facade == nullptr || !facade->IsConnectedAndInRoom()) return;
    // Switched on before the record is read. Each outcome below switches it off again: failRoad
    // does so on both failures, and loadMultiplayerGame after a successful load.
    facade->SetBackgroundService(true);
    auto record = GameDataManager::LoadGameFromFormatedString(facade->GetRemoteLog());
    if (!record) {
        // No game to enter: stay in this scene and say so.
        StartRoutine(failRoad("The game of this room could not be read.", false, true));
        return;
    }
    StartRoutine(loadMultiplayerGame(std::make_shared<ComplexGameInfo>(std::move(*record)), firstLoad));
}

Routine SceneLoader::loadMultiplayerGame(std::shared_ptr<ComplexGameInfo> info, bool firstLoad) {
    auto succeeded = std::make_shared<bool>(false);
    co_await StartRoutine(loadGameplaySceneWithComplexGameInfo(info, succeeded));
    if (!*succeeded) {
        co_await StartRoutine(failRoad("The game of this room could not be set up.", true, true));
        co_return;
    }
    // Switched off after the loading screen has gone, later than in loadNewGame, which does it
    // before the fade-out.
    if (OnlineFacade::Active()) OnlineFacade::Active()->SetBackgroundService(false);
    const auto start = info->StartDataCopy();
    if (firstLoad)
        Analytics::LogStartGameEvent(start ? &*start : nullptr);
    else
        Analytics::LogLoadGameEvent(start ? &*start : nullptr);
}

Routine SceneLoader::failRoad(const std::string& message, bool backToMenu, bool servicing) {
    engine::Log::Error(message);
    if (servicing && OnlineFacade::Active()) OnlineFacade::Active()->SetBackgroundService(false);
    if (backToMenu) {
        // Roads that return to the menu after a failed set-up arrive with the screen still up, so
        // it is not faded in a second time.
        if (!IsLoadingScreenShown()) co_await StartRoutine(showLoadingScreen());
        co_await StartRoutine(loadScene(mainMenuSceneName));
    }
    // When the failure came before any loading screen was shown, there is nothing to hide and the
    // player simply stays in the scene.
    if (IsLoadingScreenShown()) co_await StartRoutine(hideLoadingScreen());
    // Comes last, so the box opens in the scene where the player ends up, with the loading screen
    // gone. It shows a general localised text; the specific message goes to the log.
    MessageBox::Current().Show(Localised("OperationFailedKey"), {Localised("OK")}, {});
}

void SceneLoader::LoadMainMenu(WindowToLoad windowToLoad) {
    engine::Scene* active = engine::Engine::Current()->activeScene();
    // From within the menu, the scene with build index 0 is loaded directly, without the loading
    // screen and without using windowToLoad.
    if (active != nullptr && active->name() == mainMenuSceneName) {
        engine::Engine::Current()->scenes().LoadScene(0);
        return;
    }
    StartRoutine(loadMainMenu(windowToLoad));
}

void SceneLoader::LoadLastRoomWindow() {
    // Goes past the test in LoadMainMenu, so the full road with its loading screen runs even when
    // the menu is already the active scene.
    StartRoutine(loadMainMenu(WindowToLoad::LastOpenedRoom));
}

Routine SceneLoader::loadMainMenu(WindowToLoad windowToLoad) {
    co_await StartRoutine(showLoadingScreen());
    // Up to the fade-out but for the window's transition, which is timed.
    std::optional<UnpacedFrames> unpaced(std::in_place);
    // loadScene takes and releases its own hold on the display wait inside this road's hold, so
    // the two must be able to nest.
    co_await StartRoutine(loadScene(mainMenuSceneName));
    MenuNavigation* navigator = nullptr;
    // Looked up after the load, so this is the new scene's camera. Without a camera or a navigator
    // on it, no window is switched to and the road still finishes.
    if (engine::Camera* camera = engine::Camera::main()) navigator = camera->GetComponent<MenuNavigation>();
    if (navigator != nullptr) {
        switch (windowToLoad) {
            case WindowToLoad::MainMenu:
                break;
            case WindowToLoad::Settings:
                navigator->SwitchToSettings(nullptr);
                break;
            case WindowToLoad::Help:
                navigator->SwitchToHelp(nullptr);
                break;
            case WindowToLoad::MultiplayerRooms:
                navigator->SwitchToMultiplayerRooms(nullptr);
                break;
            case WindowToLoad::Feedback:
                navigator->SwitchToFeedback(nullptr);
                break;
            case WindowToLoad::LastOpenedRoom:
                navigator->SwitchToLastOpenedRoom(nullptr);
                break;
        }
    }
    // A window other than the main page gets 0.4 seconds for its switch behind the still opaque
    // screen, at the display's pace; the main page needs no such wait.
    if (windowToLoad != WindowToLoad::MainMenu) {
        unpaced.reset();
        co_await engine::WaitSeconds(0.4);
        unpaced.emplace();
    }
    // The loader's own backdrop survives every load; the wait is for the menu scene's.
    ScaleToFillParentCanvas* fill = nullptr;
    for (auto* candidate : engine::FindObjectsOfType<ScaleToFillParentCanvas>())
        if (candidate->gameObject()->scene() == engine::Engine::Current()->activeScene()) {
            fill = candidate;
            break;
        }
    if (fill != nullptr) {
        // The reference turns empty if the backdrop is destroyed during the wait. The predicate
        // takes that as finished too, since otherwise the road would wait for a flag that nobody
        // can set and the loading screen would stay up.
        engine::Ref<ScaleToFillParentCanvas> ref(fill);
        const engine::Ref<ScaleToFillParentCanvas>* watched = &ref;
        co_await engine::WaitUntil([watched] { return !*watched || (*watched)->InitialFillIsDone(); });
    }
    // The fade-out is visible movement, so the display's pace is restored before it starts.
    unpaced.reset();
    co_await StartRoutine(hideLoadingScreen());
    engine::Log::Info("The main menu is shown");
}

void Navigator::NavigateTo(int level) {
    // Goes around SceneLoader: no loading screen, no blocking of input and no set-up of a game.
    engine::Engine::Current()->scenes().LoadScene(level);
}
