#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameScenes.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/RecordingAudioDevice.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "frame/GlobalPrefs.h"
#include "frame/LaunchScreen.h"
#include "frame/Localization.h"
#include "frame/PrefsFixture.h"
#include "frame/SceneLoader.h"
#include "frame/SoundEffects.h"
#include "menus/MainMenuNavigator.h"
#include "menus/MainMenuWindowTemplate.h"
#include "menus/MenuServices.h"
#include "platform/FileStore.h"
#include "rules/GameState.h"

// The game's menu scene as the program builds it, on the virtual clock at one window size, with a recording
// audio device and a fresh preference store (English stored unless a test clears it first).
class OptionsTest : public PrefsTest {
  protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        PrefsTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("options-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::FileStore::SetDataFolder(folder.string());
        LaunchScreen::ResetForTests();
        GameState::ResetInstanceForTests();
        Localization::SetLanguage("English");
        store->SetInt(GlobalPrefs::languagePrefsKey, 1);
        // Online play as the game's own server reports it, so the shots carry the badge.
        OverrideMenuOnlineMultiplayerState(OnlineMultiplayerState::Breakdown);
        engine::Engine::Options options;
        options.width = width;
        options.height = height;
        engine = std::make_unique<engine::Engine>(options);
        auto device = std::make_unique<engine::RecordingAudioDevice>();
        audio = device.get();
        engine->SetAudioDevice(std::move(device));
        app::RegisterGameScenes(*engine);
    }
    void TearDown() override {
        engine.reset();
        OverrideMenuOnlineMultiplayerState(std::nullopt);
        SoundEffects::Player = nullptr;
        GameState::ResetInstanceForTests();
        platform::FileStore::SetDataFolder("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        Localization::SetLanguage("English");
        PrefsTest::TearDown();
    }

    std::string Scene() const { return engine->activeScene() ? engine->activeScene()->name() : ""; }
    float LoaderAlpha() const {
        auto* loader = SceneLoader::Registered();
        return loader ? loader->loaderCanvasGroup->alpha : -1;
    }
    bool Idle(const std::string& scene) const { return Scene() == scene && LoaderAlpha() == 0; }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds; t += kDt) {
            if (done()) return true;
            engine->clock().step(kDt);
        }
        return done();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->clock().step(kDt);
    }
    // Launch to the menu scene, idle.
    void OpenMenu() {
        engine->scenes().LoadScene(0);
        ASSERT_TRUE(RunUntil([this] { return Idle("MainMenu"); }));
        navigator = engine->FindObjectOfType<MainMenuNavigator>();
        ASSERT_NE(navigator, nullptr);
    }
    template <typename T>
    T* Find() const {
        return engine->FindObjectOfType<T>(true);
    }
    // Until no transition runs and the fades are done.
    // Until no transition runs and the fades are done; the navigator is looked up again, since a choice of
    // language reloads the scene under it.
    void Settle() {
        RunUntil(
            [this] {
                navigator = engine->FindObjectOfType<MainMenuNavigator>();
                return navigator != nullptr && !navigator->IsInTransition();
            },
            3);
        Frames(3);
    }
    void Open(MainMenuWindowTemplate* window) {
        navigator->SwitchFromMainMenuToWindow(window);
        Settle();
    }
    bool Shown(engine::Component* c) const { return c != nullptr && c->gameObject()->activeInHierarchy(); }

    // Draw records count from the top left, input from the bottom left.
    engine::Vector2 BottomLeft(engine::Vector2 p) const { return {p.x, height - p.y}; }
    const engine::DrawRecord* Drawn(const std::string& object) const {
        const engine::DrawRecord* found = nullptr;
        for (const engine::DrawRecord& r : engine->graphics().lastFrame())
            if (r.name == object) found = &r;
        return found;
    }
    void Click(const std::string& object) {
        const engine::DrawRecord* found = Drawn(object);
        ASSERT_NE(found, nullptr) << object;
        const engine::Vector2 at = BottomLeft(found->rect.center());
        engine->input().QueueMouseMove(at);
        Frames(1);
        engine->input().QueueMouseButton(0, true, at);
        Frames(1);
        engine->input().QueueMouseButton(0, false, at);
        Frames(1);
    }
    void Shot(const std::string& name) {
        const std::string dir = std::string(GAME_BUILT_ASSETS_DIR) + "/../shots/menus";
        std::filesystem::create_directories(dir);
        engine->graphics().SaveScreenshot(dir + "/" + name + ".png");
    }

    int width = 1280, height = 720;
    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine;
    engine::RecordingAudioDevice* audio = nullptr;
    MainMenuNavigator* navigator = nullptr;
};
