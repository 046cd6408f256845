/*
 * Runs the game's real scenes headless and gives tests a way to play them. SetUp resets the
 * process-wide state, points files and services at test-only places, and builds the engine last;
 * TearDown takes the engine down before clearing what its scenes were using. Launch loads the
 * first scene, waits for the main menu and fills in the pointers to its windows. From there tests
 * advance the clock and click on what the last frame drew, found by object name or by text. Both
 * SetUp and TearDown may be called again within one test to start afresh.
 */
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameScenes.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/VirtualController.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/GlobalPrefs.h"
#include "frame/LaunchScreen.h"
#include "frame/Localization.h"
#include "frame/PrefsFixture.h"
#include "frame/SceneLoader.h"
#include "frame/StoredGamePreferences.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/ui/PopUpWindow.h"
#include "frame/ui/TarqInputField.h"
#include "menus/InputPopUpWindow.h"
#include "menus/MainMenu.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MapsWindow.h"
#include "menus/MenuServices.h"
#include "menus/PlayerColorChoice.h"
#include "menus/PlayersListWindow.h"
#include "platform/FileStore.h"
#include "rules/GamePreferences.h"
#include "rules/GameState.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"
#include "rules/NewGameData.h"
#include "rules/SpriteAtlases.h"
#include "services/MakerWebService.h"
#include "support/PlayerInput.h"

// The game's own scenes on the virtual clock, headless, reaching the menu through the launch: real input
// (mouse, keys) goes through the engine's queues, a pad as a virtual device the engine reads from SDL.
class MenuSceneTest : public PrefsTest, public testsupport::PlayerInput<MenuSceneTest> {
  public:
    void SetUp() override {
        PrefsTest::SetUp();
        // The process id keeps test processes running side by side apart, and the test name
        // separates tests within one process. A second SetUp in the same test gets the same path,
        // which is why the folder is emptied next.
        folder = std::filesystem::temp_directory_path() /
                 ("menu-scene-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        platform::FileStore::SetDataFolder(folder.string());
        LaunchScreen::ResetForTests();
        GameState::ResetInstanceForTests();
        // An override left behind by an earlier test would hide the state the version check finds.
        OverrideMenuOnlineMultiplayerState(std::nullopt);
        // The version check asks a port nothing listens on, so no server running on the machine answers it.
        PointMakerServicesAt(DeadPort());
        NewGameData::SetInstance(nullptr);
        SpriteAtlases::SetCurrent(std::make_shared<CollectorSpriteAtlases>());
        GamePreferences::SetCurrent(std::make_shared<StoredGamePreferences>());
        // The tests compare English texts such as button labels and box titles.
        Localization::SetLanguage("English");
        // A fixed seed makes random choices the same in every run.
        engine::Random::Seed(7);
        engine::Engine::Options options;
        options.width = width;
        options.height = height;
        // Built only now, when data folder, services and preferences are in place for the scenes.
        // No scene is loaded yet; Launch does that.
        engine = std::make_unique<engine::Engine>(options);
        app::RegisterGameScenes(*engine);
    }
    void TearDown() override {
        pad.reset();
        // The scenes go first, while the atlases, preferences and data folder they use are still
        // set.
        engine.reset();
        GameState::ResetInstanceForTests();
        NewGameData::SetInstance(nullptr);
        SpriteAtlases::SetCurrent(nullptr);
        GamePreferences::SetCurrent(nullptr);
        platform::FileStore::SetDataFolder("");
        MakerWebService::SetSettings({});
        // Removed once the file store no longer points at it.
        std::filesystem::remove_all(folder);
        PrefsTest::TearDown();
    }

    static void PointMakerServicesAt(uint16_t port) {
        MakerWebService::Settings s;
        // Both addresses lead to the same local port, so one test server can answer for both. The
        // settings are replaced as a whole, and fields not set here keep their defaults.
        s.host = s.blogBase = "http://127.0.0.1:" + std::to_string(port) + "/";
        s.timeoutMs = 5000;
        MakerWebService::SetSettings(s);
    }
    // A loopback port that was free a moment ago.
    static uint16_t DeadPort() {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        uint16_t port = 9;
        // The port in the address is zero, so bind lets the system pick a free one and getsockname
        // tells which. The socket never listens. If a call fails, the initial 9 is returned.
        if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        if (fd >= 0) ::close(fd);
        return port;
    }

    void Frames(int n) {
        // One frame is a sixtieth of a second of virtual time, so Frames(60) is one second however
        // long it really takes.
        for (int i = 0; i < n; ++i) engine->clock().step(1.0f / 60);
    }
    // To the main menu with English stored, unless told otherwise.
    void Launch(bool withLanguage = true) {
        // Stored before the first scene loads, since the launch reads it on its way to the menu.
        if (withLanguage) GlobalPrefs::Language(Language::English);
        engine->scenes().LoadScene(0);
        // A failure here ends only Launch, not the calling test, and the pointers below keep their
        // old values.
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
        Seconds(0.3);
        // The pointers belong to the loaded scene and are looked up again by each launch. The maps
        // and players windows are not shown yet at this point, so the search has to cover inactive
        // objects too.
        main = engine::FindObjectOfType<MainMenu>(true);
        navigator = engine::FindObjectOfType<MainMenuNavigator>(true);
        maps = engine::FindObjectOfType<MapsWindow>(true);
        players = engine::FindObjectOfType<PlayersListWindow>(true);
        ASSERT_TRUE(main && navigator && maps && players);
    }
    bool Shown(const MainMenuWindowTemplate* w) const { return w && w->gameObject()->activeSelf(); }
    // Long enough for a window switch, which takes two fades of 0.2 s and a few frames.
    void Settle() { Seconds(0.7); }

    // Input as a player gives it.
    engine::Vector2 BottomLeft(engine::Vector2 p) const { return {p.x, height - p.y}; }
    // Drawn rectangles count y from the top and input counts it from the bottom: with a height of
    // 720, a point at y 100 is clicked at y 620.
    void ClickAt(engine::Vector2 topLeft) { QueueClick(BottomLeft(topLeft)); }
    // The centre of the visible drawn object with that name (the n-th from the top when several).
    bool Find(const std::string& object, engine::Vector2& centre, int nth = 0) const {
        std::vector<engine::Rect> found;
        // Objects at half opacity or less are passed over, so something fading out is not found.
        for (const engine::DrawRecord& r : engine->graphics().lastFrame())
            if (r.name == object && r.color.a > 0.5f) found.push_back(r.rect);
        // The smallest y is nearest the top, so index 0 is the topmost object.
        std::sort(found.begin(), found.end(),
                  [](const engine::Rect& a, const engine::Rect& b) { return a.y < b.y; });
        // When there is no such object the centre is left untouched, so callers must check the
        // result.
        if (nth < 0 || nth >= static_cast<int>(found.size())) return false;
        centre = found[static_cast<std::size_t>(nth)].center();
        return true;
    }
    void Click(const std::string& object, int nth = 0) {
        engine::Vector2 at;
        // Stops before the click, as the position was never set.
        ASSERT_TRUE(Find(object, at, nth)) << object << " #" << nth;
        ClickAt(at);
    }
    // A click on the drawn text.
    void ClickText(const std::string& text) {
        // The text must match exactly, and the first match in drawing order is taken; unlike Find
        // there is no choice among several.
        for (const engine::DrawRecord& r : engine->graphics().lastFrame()) {
            if (r.kind == "text" && r.detail == text && r.color.a > 0.5f) {
                ClickAt(r.rect.center());
                return;
            }
        }
        ADD_FAILURE() << "no text " << text;
    }

    static constexpr int width = 1280, height = 720;
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine;
    // These point into the engine's scene and dangle once the engine is reset.
    MainMenu* main = nullptr;
    MainMenuNavigator* navigator = nullptr;
    MapsWindow* maps = nullptr;
    PlayersListWindow* players = nullptr;
};
