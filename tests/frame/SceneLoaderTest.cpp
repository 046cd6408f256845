/*
 * Drives the scene loader through a real engine on a clock stepped by hand, from the launch to the
 * menu, into a match and back, and checks what happens in which order. The fakes for analytics,
 * messages, the online service and menu navigation write their calls into one journal, stamped
 * with the time, the loading screen's alpha and whether a game is current. A typical test sets a
 * language, launches, clears the journal, starts a road of the loader and steps frames until the
 * target scene is idle. The journal then tells the order, and its stamps tell whether the screen
 * was still covered.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SystemInfo.h"
#include "engine/Texture.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frame/Analytics.h"
#include "frame/GlobalPrefs.h"
#include "frame/LanguageManager.h"
#include "frame/LaunchScreen.h"
#include "frame/MainMenuNavigator.h"
#include "frame/MessageBox.h"
#include "frame/MusicOnOff.h"
#include "frame/OnlineFacade.h"
#include "frame/PrefsFixture.h"
#include "frame/ScaleToFill.h"
#include "frame/SceneLoader.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/TarqSpritePacker.h"
#include "platform/FileStore.h"
#include "rules/Board.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/Map.h"

namespace fs = std::filesystem;

namespace {

// One recorded call together with the state around it, which would be lost by the time the test
// gets to look.
struct Note {
    std::string what;
    double time;
    // Holds -1 when no loader is registered or it has no canvas group, which sets that case apart
    // from a screen at 0.
    float loaderAlpha;
    bool stateCurrent;
};
// Leads the fakes to the journal of the running test, since they hold no link to the fixture. It
// is null between tests, and Write then records nothing.
std::vector<Note>* notes = nullptr;

void Write(const std::string& what) {
    SceneLoader* loader = SceneLoader::Registered();
    const float alpha = loader && loader->loaderCanvasGroup ? loader->loaderCanvasGroup->alpha : -1;
    if (notes)
        notes->push_back({what, engine::Time::time(), alpha, GameState::GameStateInstance() != nullptr});
}

class FakeAnalytics : public AnalyticsService {
  public:
    bool IsAvailable() const override { return true; }
    std::string Status() const override { return "Available"; }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        Write("property " + name + "=" + value);
    }
    // The parameters are dropped, so the tests compare events by name and order alone.
    void LogEvent(const std::string& name, const std::vector<Parameter>&) override { Write("event " + name); }
};

// Keeps the connection and the room apart, so that a test can be connected without being in a
// room. Being in a room counts only while connected.
class FakeOnline : public OnlineFacade {
  public:
    bool connected = true, inRoom = true;
    // Handed out as the saved game of the room; a test fills it with a broken text or with one
    // from SavedGame.
    std::string remoteLog;
    bool IsConnected() const override { return connected; }
    bool IsConnectedAndInRoom() const override { return connected && inRoom; }
    void SetBackgroundService(bool on) override { Write(on ? "service on" : "service off"); }
    std::string GetRemoteLog() const override { return remoteLog; }
};

// Shows nothing and drops the answer callback, so an opened box stays open until Close is called.
class FakeMessageBox : public MessageBox {
  public:
    void Show(const std::string& text, const std::vector<std::string>&, Answer) override {
        Write("message");
        open = true;
    }
    bool IsOpen() const override { return open; }
    void Close() override { open = false; }
    bool open = false;
};

// Opens no window and only records the request. The last method reads the name of the window's
// object, so it needs a window that is not null.
class FakeNavigator : public MenuNavigation {
  public:
    void SwitchToSettings(MenuWindow*) override { Write("switch settings"); }
    void SwitchToHelp(MenuWindow*) override { Write("switch help"); }
    void SwitchToFeedback(MenuWindow*) override { Write("switch feedback"); }
    void SwitchToMultiplayerRooms(MenuWindow*) override { Write("switch rooms"); }
    void SwitchToLastOpenedRoom(MenuWindow*) override { Write("switch last room"); }
    void SwitchFromMainMenuToWindow(MenuWindow* w) override { Write("switch to " + w->gameObject()->name()); }
};

// The menu scene as the loader relies on it: a main camera with the navigator, a canvas whose backdrop
// fills it, the language manager with its window.
void BuildMenu() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    auto* navigator = camera->AddComponent<FakeNavigator>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::ui::RectTransform>();
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* backdrop = engine::GameObject::Create("Backdrop", canvas);
    backdrop->AddComponent<engine::ui::RectTransform>()->SetSizeDelta({1920, 1080});
    backdrop->AddComponent<ScaleToFillParentCanvas>();
    engine::GameObject* window = engine::GameObject::Create("Language Window", canvas);
    auto* languages = window->AddComponent<MenuWindow>();
    auto* manager = camera->AddComponent<LanguageManager>();
    // The manager reaches the language window through the fake navigator, which is how the switch
    // to it gets into the journal.
    manager->mainMenuNavigator = navigator;
    manager->languageSelectionWindow = languages;
    engine::GameObject::Create("Music")->AddComponent<MusicOnOff>();
}

class SceneLoaderTest : public PrefsTest {
  protected:
    void SetUp() override {
        // The store has to be there before a scene is built, because the launch counts itself in
        // the preferences.
        PrefsTest::SetUp();
        // The process id and the test name keep runs side by side out of each other's files. A
        // parameterised test has a name like Name/0, whose slash makes a nested folder, so the
        // whole path is created and not just one level.
        folder =
            fs::temp_directory_path() / ("loader-test-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        platform::FileStore::SetDataFolder(folder.string());
        notes = &journal;
        AnalyticsService::SetCurrent(analytics);
        MessageBox::SetCurrent(messages);
        OnlineFacade::SetActive(nullptr);
        // The launch counts itself and reports the opened app once per process, so without this
        // reset only the first test in the process would see either.
        LaunchScreen::ResetForTests();
        GameState::ResetInstanceForTests();
        // Far above the 800 MB limit of the low memory check, so the result does not depend on the
        // machine that runs the tests.
        engine::SystemInfo::SetSystemMemorySizeOverride(4096);
        engine = std::make_unique<engine::Engine>(engine::Engine::Options{});
        // Must stay the first scene registered: the Launch helper loads it by index 0.
        engine->scenes().Register("Launch", [](engine::Scene&) {
            engine::GameObject::Create("Launch")->AddComponent<LaunchScreen>();
        });
        engine->scenes().Register("MainMenu", [](engine::Scene&) { BuildMenu(); });
        engine->scenes().Register("GamePlay", [](engine::Scene&) {
            engine::GameObject::Create("Match")->AddComponent<MatchHolder>();
        });
        SceneLoader::RegisterTemplate();
    }
    void TearDown() override {
        // The engine goes first, while the services, the data folder and the store that its
        // objects may still call are in place.
        engine.reset();
        // The current game is static, so one left over from this test would show up as current in
        // the next.
        GameState::ResetInstanceForTests();
        notes = nullptr;
        AnalyticsService::SetCurrent(nullptr);
        MessageBox::SetCurrent(nullptr);
        OnlineFacade::SetActive(nullptr);
        engine::SystemInfo::SetSystemMemorySizeOverride(0);
        platform::FileStore::SetDataFolder("");
        fs::remove_all(folder);
        PrefsTest::TearDown();
    }

    std::string ActiveScene() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    SceneLoader* Loader() const { return SceneLoader::Registered(); }
    float Alpha() const { return Loader() ? Loader()->loaderCanvasGroup->alpha : -1; }
    // True once the scene is active and the loading screen is both invisible and open to input.
    // The input block has to be asked for separately, because LoadNewGame raises it inside the
    // call, before a frame has run.
    bool Idle(const std::string& scene) const {
        return ActiveScene() == scene && Loader() && Alpha() == 0 &&
               !Loader()->loaderCanvasGroup->blocksRaycasts;
    }
    // Steps the clock in sixtieths of a second until the condition holds. The limit is game time,
    // not real time: 10 seconds are about 600 frames. The condition is checked before each step,
    // so one that already holds costs no frame, and once more after the last step.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            engine->clock().step(1.0f / 60);
        }
        return done();
    }
    // Ends with the menu uncovered. On a store without a language the launch also opens the
    // language window, so tests that do not want that entry set a language beforehand.
    void Launch() {
        engine->scenes().LoadScene(0);
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    }
    std::vector<std::string> Whats() const {
        std::vector<std::string> out;
        for (const Note& n : journal) out.push_back(n.what);
        return out;
    }
    // Gives the first match or null. The pointer leads into the journal's vector, so it must not
    // be kept across another entry or a clear.
    const Note* Find(const std::string& what) const {
        for (const Note& n : journal)
            if (n.what == what) return &n;
        return nullptr;
    }
    // The smallest game used here that sets up: two computer players on map 1. With one of them
    // removed the setup fails, which a test below relies on.
    static NewGameData TwoComputers() {
        NewGameData data;
        data.MapNumber = 1;
        data.PlayersData = NewGameData::PlayersList{{"Aldric", PlayerColor::Red, PlayerType::AIEasy},
                                                    {"Freya", PlayerColor::Green, PlayerType::AIHard}};
        return data;
    }
    // A new two-player set, saved as the autosave file or as the room's text (the record refers to the
    // live game, so it is written while the game exists).
    static std::string SavedGame(bool asAutosaveFile) {
        auto board = std::shared_ptr<Board>(Board::CreateBoard({1}));
        NewGameData data = TwoComputers();
        GameState state(&*data.PlayersData, board, false, 1, false, false);
        const ComplexGameInfo record(&state);
        std::string text;
        // The file lands on the path that LoadAutosavedGame(false) reads, and the returned text
        // stays empty. Without a file, the text is the whole result.
        if (asAutosaveFile)
            EXPECT_TRUE(GameDataManager::SaveGameToFile(
                &record, GameDataManager::GetPathForAutoSaveFile(false, false, false)));
        else
            text = GameDataManager::SaveGameToFormatedString(&record);
        GameState::CleanInstance();
        return text;
    }

    fs::path folder;
    std::vector<Note> journal;
    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeMessageBox> messages = std::make_shared<FakeMessageBox>();
    // Declared after the fakes and the journal, so it would be destroyed before them even if
    // TearDown had not reset it.
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(SceneLoaderTest, LaunchOnAnEmptyStoreOpensTheLanguageWindowInTheMenu) {
    Launch();
    // The counter lies in the store under its plain key, so tests can read it, and the low memory
    // cases can seed it, without going through GlobalPrefs.
    EXPECT_EQ(store->GetInt("launchAppCounterPrefsKey", 0), 1);
    const std::vector<std::string> expected{"event app_open", "property Used_Platfrom=GooglePlay",
                                            "switch to Language Window"};
    EXPECT_EQ(Whats(), expected);
    EXPECT_NE(Loader()->gameObject()->scene(), engine->activeScene());  // it survives the change
}

TEST_F(SceneLoaderTest, TheMenuFromTheMenuRunsTheLaunchAgainWithoutTheLoadingScreen) {
    GlobalPrefs::Language(Language::Polish);
    Launch();
    journal.clear();
    Loader()->LoadMainMenu(WindowToLoad::Settings);
    // A single frame is enough to be back in the launch scene, and the alpha of 0 shows that no
    // loading screen came up on the way.
    engine->clock().step(1.0f / 60);
    EXPECT_EQ(ActiveScene(), "Launch");
    EXPECT_EQ(Alpha(), 0);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    // The window asked for is dropped; the launch counts once per process and the app opens once.
    EXPECT_EQ(Whats(), std::vector<std::string>{});
    EXPECT_EQ(store->GetInt("launchAppCounterPrefsKey", 0), 1);
}

TEST_F(SceneLoaderTest, ANewGameIsCurrentBeforeTheCallbackTheCounterAndTheEvent) {
    GlobalPrefs::Language(Language::English);
    Launch();
    journal.clear();
    Loader()->LoadNewGame(TwoComputers(), [] { Write("callback"); });
    // The road's first step runs inside the call: the loading screen already blocks input.
    EXPECT_TRUE(Loader()->loaderCanvasGroup->blocksRaycasts);
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    const std::vector<std::string> expected{"callback", "event Start_Game"};
    EXPECT_EQ(Whats(), expected);
    for (const Note& n : journal) {
        EXPECT_TRUE(n.stateCurrent) << n.what;
        // Full alpha at both entries means that the game was made current and announced while the
        // scene was still hidden.
        EXPECT_EQ(n.loaderAlpha, 1) << n.what << " came after the fade-out began";
    }
    EXPECT_EQ(GlobalPrefs::AmountOfStartedGames(), 1);
    GameState* state = GameState::GameStateInstance();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Board()->Maps().size(), 1u);
    EXPECT_EQ(state->Board()->Maps()[0]->MapPrefabNumber(), 1);
    // Compares addresses: the match scene must hold the very game that is current, not a second
    // one with the same content.
    EXPECT_EQ(engine->FindObjectOfType<MatchHolder>()->gameState.get(), state);
    // Back to the menu: the scene's holder goes, and the game with it.
    Loader()->LoadMainMenu(WindowToLoad::MainMenu);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
}

TEST_F(SceneLoaderTest, AMatchLetsTheMenusPicturesGoAndTheLoadingScreenTakesThemBack) {
    GlobalPrefs::Language(Language::English);
    Launch();
    ASSERT_FALSE(Loader()->menuPictures.empty()) << "the loading screen shows the menu's atlas";
    // Weak pointers watch the textures without keeping them alive. A shared pointer held here
    // would itself stop them from being released.
    std::weak_ptr<engine::Texture> menuPicture = Loader()->menuPictures[0].first->sprite()->texture;
    std::weak_ptr<engine::Texture> mapPicture;
    // The sprite found here lives only as long as this condition, so no strong reference to the
    // map's picture remains in the test.
    if (const auto map = TarqAtlasesCollector::Instance()->MapsLowAtlas()->GetSpriteByName(
            GlobalConsts::GetMapSpriteName(1)))
        mapPicture = map->texture;
    // Shows that the atlas still held the picture before the match. If it were already gone, the
    // later check for its release would pass without proving anything.
    ASSERT_FALSE(mapPicture.expired());
    Loader()->LoadNewGame(TwoComputers());
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    // Each entry pairs an image with the name of its sprite. The name stays when the sprite is let
    // go, so the image can be filled again from it.
    for (const auto& [image, sprite] : Loader()->menuPictures) EXPECT_EQ(image->sprite(), nullptr) << sprite;
    EXPECT_TRUE(menuPicture.expired());
    EXPECT_TRUE(mapPicture.expired());
    // The way back shows them again from its first frame.
    Loader()->LoadMainMenu(WindowToLoad::MainMenu);
    for (const auto& [image, sprite] : Loader()->menuPictures) {
        ASSERT_NE(image->sprite(), nullptr) << sprite;
        EXPECT_EQ(image->sprite()->name, sprite);
    }
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
}

TEST_F(SceneLoaderTest, ANewGameThatDoesNotSetUpReturnsToTheMenuWithAMessage) {
    GlobalPrefs::Language(Language::English);
    Launch();
    journal.clear();
    NewGameData oneSeat = TwoComputers();
    // One player is left, which is too few for the game to set up.
    oneSeat.PlayersData->pop_back();
    engine::LogCapture log;
    Loader()->LoadNewGame(oneSeat, [] { Write("callback"); });
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && messages->open; }));
    // The message is the only entry, so neither the callback ran nor was a started game reported,
    // and the counter below stays at 0 as well.
    EXPECT_EQ(Whats(), std::vector<std::string>{"message"});
    EXPECT_EQ(GlobalPrefs::AmountOfStartedGames(), 0);
}

TEST_F(SceneLoaderTest, TheMenuWithAWindowSwitchesOnceAndWaitsBeforeTheFill) {
    GlobalPrefs::Language(Language::English);
    Launch();
    Loader()->LoadNewGame(TwoComputers());
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    journal.clear();
    Loader()->LoadMainMenu(WindowToLoad::Settings);
    double fadeOutStart = -1;
    ASSERT_TRUE(RunUntil([&] {
        // Catches the first frame on which the menu is active and the screen is partly
        // transparent; later frames do not overwrite the time.
        if (fadeOutStart < 0 && ActiveScene() == "MainMenu" && Alpha() < 1 && Alpha() > 0)
            fadeOutStart = engine::Time::time();
        return Idle("MainMenu");
    }));
    ASSERT_EQ(Whats(), std::vector<std::string>{"switch settings"});
    // The window gets 0.4 seconds, or 24 frames at this step, between its switch and the start of
    // the fade. The small tolerance takes up rounding in the summed frame times.
    EXPECT_GE(fadeOutStart - journal[0].time, 0.4 - 1e-6);
    EXPECT_TRUE(engine->FindObjectsOfType<ScaleToFillParentCanvas>().back()->InitialFillIsDone());
}

// Frames wait for the display except while the fully shown loading screen hides a load: never during a
// fade or the window's timed transition, and a road that is cut short lets go.
TEST_F(SceneLoaderTest, FramesSkipTheDisplayWaitOnlyWhileTheLoadingScreenHidesALoad) {
    GlobalPrefs::Language(Language::English);
    Launch();
    EXPECT_FALSE(engine->graphics().vsyncHeld());
    // Both ways back are needed: the plain menu makes no window switch, while the settings window
    // brings a timed transition that must not run on unpaced frames.
    for (const WindowToLoad window : {WindowToLoad::MainMenu, WindowToLoad::Settings}) {
        Loader()->LoadNewGame(TwoComputers());
        int heldFrames = 0;
        ASSERT_TRUE(RunUntil([&] {
            // RunUntil asks this before each step, so every frame of the road is looked at once.
            if (engine->graphics().vsyncHeld()) {
                ++heldFrames;
                EXPECT_EQ(Alpha(), 1) << "held while the loading screen fades";
            }
            return Idle("GamePlay");
        }));
        // Without this, the check inside the loop would also pass if the wait for the display had
        // never been lifted.
        EXPECT_GT(heldFrames, 0);
        EXPECT_FALSE(engine->graphics().vsyncHeld());

        Loader()->LoadMainMenu(window);
        heldFrames = 0;
        int heldAfterSwitch = 0;
        ASSERT_TRUE(RunUntil([&] {
            if (engine->graphics().vsyncHeld()) {
                ++heldFrames;
                EXPECT_EQ(Alpha(), 1);
                const Note* switched = Find("switch settings");
                // Counts held frames that fall into the window's transition. With a switch at 5.0
                // seconds, a held frame at 5.2 counts and one at 5.4 no longer does.
                if (switched && engine::Time::time() < switched->time + 0.4 - 1e-6) ++heldAfterSwitch;
            }
            return Idle("MainMenu");
        }));
        EXPECT_GT(heldFrames, 0);
        EXPECT_EQ(heldAfterSwitch, 0) << "the window's transition is timed on paced frames";
        EXPECT_FALSE(engine->graphics().vsyncHeld());
        journal.clear();
    }

    Loader()->LoadNewGame(TwoComputers());
    ASSERT_TRUE(RunUntil([this] { return engine->graphics().vsyncHeld(); }));
    // The loader goes in the middle of its load, so the normal end of the road can no longer give
    // the display wait back. The step gives the destruction a frame to take effect.
    engine::Destroy(Loader()->gameObject());
    engine->clock().step(1.0f / 60);
    EXPECT_FALSE(engine->graphics().vsyncHeld()) << "a road stopped in its load lets go";
}

TEST_F(SceneLoaderTest, TheAutosaveRoadWithAndWithoutAFile) {
    GlobalPrefs::Language(Language::English);
    Launch();
    journal.clear();
    // No file, then a damaged one: the road ends at once and the menu stays as it was.
    Loader()->LoadAutosavedGame(false);
    engine->clock().step(1.0f / 60);
    EXPECT_EQ(Alpha(), 0);
    std::ofstream(GameDataManager::GetPathForAutoSaveFile(false, false, false)) << "not a saved game";
    Loader()->LoadAutosavedGame(false);
    // The condition is never met, so this runs a full second of frames, time enough for a wrongly
    // started load to show itself.
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(Idle("MainMenu"));
    EXPECT_EQ(Whats(), std::vector<std::string>{});

    // Writes to the same path and so replaces the damaged text from above.
    SavedGame(true);
    Loader()->LoadAutosavedGame(false);
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    EXPECT_NE(GameState::GameStateInstance(), nullptr);
    ASSERT_EQ(Whats(), std::vector<std::string>{"event Load_Game"});
    // The screen is at 0 for this event, whereas Start_Game of a new local game comes at 1.
    EXPECT_EQ(journal[0].loaderAlpha, 0);
}

TEST_F(SceneLoaderTest, TheOnlineRoadWithAGoodAndABrokenText) {
    GlobalPrefs::Language(Language::English);
    Launch();
    auto online = std::make_shared<FakeOnline>();
    OnlineFacade::SetActive(online);
    journal.clear();
    // Connected but outside a room: the call does nothing, not even switch the background service
    // on.
    online->inRoom = false;
    Loader()->LoadMultiplayerGame(true);
    EXPECT_EQ(Whats(), std::vector<std::string>{});

    online->inRoom = true;
    online->remoteLog = "this is not a saved game";
    Loader()->LoadMultiplayerGame(true);
    ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu") && messages->open; }));
    // The service is switched off again although the load failed, and before the message appears.
    EXPECT_EQ(Whats(), (std::vector<std::string>{"service on", "service off", "message"}));

    journal.clear();
    online->remoteLog = SavedGame(false);
    ASSERT_FALSE(online->remoteLog.empty());
    Loader()->LoadMultiplayerGame(true);
    // The event follows the fade-out, so an idle scene alone would not prove that it has been
    // written.
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay") && Find("event Start_Game"); }));
    EXPECT_EQ(Whats(), (std::vector<std::string>{"service on", "service off", "event Start_Game"}));
    EXPECT_EQ(Find("event Start_Game")->loaderAlpha, 0);  // after the fade-out
}

TEST_F(SceneLoaderTest, ANewGameServicesTheOnlineClientsWhileConnected) {
    GlobalPrefs::Language(Language::English);
    Launch();
    OnlineFacade::SetActive(std::make_shared<FakeOnline>());
    journal.clear();
    Loader()->LoadNewGame(TwoComputers(), [] { Write("callback"); });
    // No frame has run yet, so the service goes on inside the call itself. If the journal were
    // empty, at() would throw and not read past the end.
    EXPECT_EQ(journal.at(0).what, "service on");
    EXPECT_EQ(journal.at(0).loaderAlpha, 0);  // before the loading screen shows
    ASSERT_TRUE(RunUntil([this] { return Idle("GamePlay"); }));
    EXPECT_EQ(Whats(),
              (std::vector<std::string>{"service on", "service off", "callback", "event Start_Game"}));
}

// One launch: the memory reported, the launches counted before it, and whether the switches should
// be off and the memory size logged afterwards.
struct MemoryCase {
    int megabytes;
    int launchesBefore;
    bool switchedOff;
    bool logged;
};

class LowMemoryTest : public SceneLoaderTest, public ::testing::WithParamInterface<MemoryCase> {};

TEST_P(LowMemoryTest, TheFirstLaunchTurnsTheSwitchesOffBelow800MB) {
    const MemoryCase c = GetParam();
    // Replaces the 4096 MB from SetUp and has to come before the launch, which reads it.
    engine::SystemInfo::SetSystemMemorySizeOverride(c.megabytes);
    // Zero writes nothing, so the key is missing, as on a real first launch.
    if (c.launchesBefore > 0) store->SetInt("launchAppCounterPrefsKey", c.launchesBefore);
    GlobalPrefs::Language(Language::English);
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(GlobalPrefs::TroopsAnimationOn(), !c.switchedOff);
    EXPECT_EQ(GlobalPrefs::CloudsAndWavesOn(), !c.switchedOff);
    EXPECT_EQ(GlobalPrefs::Force60FPS(), !c.switchedOff);
    const std::string line = "System memory size: " + std::to_string(c.megabytes) + " MB";
    const auto infos = log.Infos();
    // Counts whole lines, so a line logged twice fails as well as a missing one.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), line), c.logged ? 1 : 0);
}

// 799 is the last size below the limit and 800 the first that keeps the switches on. The 512 MB
// case had an earlier launch, so despite its small memory it neither changes the switches nor logs
// the size.
INSTANTIATE_TEST_SUITE_P(Memory, LowMemoryTest,
                         ::testing::Values(MemoryCase{799, 0, true, true}, MemoryCase{800, 0, false, true},
                                           MemoryCase{512, 1, false, false}));

TEST_F(SceneLoaderTest, TheMusicObjectAppliesAndFollowsTheFrameMode) {
    GlobalPrefs::Language(Language::English);
    engine::LogCapture log;
    Launch();
    // Looks for the lines as one unbroken run, because the launch may log others before and after
    // them.
    const auto has = [&](const std::vector<std::string>& lines) {
        const auto infos = log.Infos();
        return std::search(infos.begin(), infos.end(), lines.begin(), lines.end()) != infos.end();
    };
    EXPECT_TRUE(has({"vSyncCount = 1", "targetFrameRate = 60"}));
    log.Clear();
    GlobalPrefs::Force60FPS(false);
    // No frame is stepped in between, so the music object reacts within the setter. After the
    // clear, these two lines must be the whole log. Waiting for every second refresh of a 60 Hz
    // display gives the same 30 frames as the target rate.
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"vSyncCount = 2", "targetFrameRate = 30"}));
    EXPECT_EQ(engine->clock().targetFrameRate(), 30);
}

}  // namespace
