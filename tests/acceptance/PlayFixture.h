#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSetup.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Random.h"
#include "engine/RenderSwitch.h"
#include "engine/Scene.h"
#include "engine/VirtualController.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "frame/LaunchScreen.h"
#include "frame/SceneLoader.h"
#include "menus/MenuServices.h"
#include "platform/FileStore.h"
#include "rules/GameState.h"
#include "rules/NewGameData.h"
#include "support/PlayerInput.h"

// The game as it ships (the program's own set-up around an engine), on a fresh data folder given as
// $GAME_DATA_DIR; acted on only through input. A boot after a shutdown is a new start of the program on the
// same folder. Headless: on the virtual clock through the engine's input queues, frames drawn only when a
// test looks at one or saves it. In a window (PLAY_WINDOW=1, under an X server): frames at the wall clock's
// pace and input as SDL events, as a desktop gives them.
class PlayTest : public ::testing::Test, public testsupport::PlayerInput<PlayTest> {
  public:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("play-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("GAME_DATA_DIR", folder.c_str(), 1);
        platform::FileStore::SetDataFolder("");
        const char* mode = std::getenv("PLAY_WINDOW");
        window = mode != nullptr && std::string(mode) == "1";
        engine::RenderingEnabled() = window;
    }
    void TearDown() override {
        Shutdown();
        engine::RenderingEnabled() = true;
        ::unsetenv("GAME_DATA_DIR");
        std::filesystem::remove_all(folder);
    }

    void Boot(int w = 1280, int h = 720, unsigned seed = 3) {
        width = w;
        height = h;
        LaunchScreen::ResetForTests();
        GameState::ResetInstanceForTests();
        OverrideMenuOnlineMultiplayerState(std::nullopt);
        NewGameData::SetInstance(nullptr);
        app::PrepareGame();
        engine::Engine::Options options;
        options.width = w;
        options.height = h;
        options.title = "Area Control";
        if (window) {
            options.headless = false;
            options.clock = engine::Clock::Mode::Real;
        }
        engine = std::make_unique<engine::Engine>(options);
        last = std::chrono::steady_clock::now();
        engine::Random::Seed(seed);
        app::StartGame(*engine);
    }
    void Shutdown() {
        // Detached while SDL's joystick side still stands.
        pad.reset();
        engine.reset();
        GameState::ResetInstanceForTests();
        NewGameData::SetInstance(nullptr);
    }

    void Frames(int n) {
        for (int i = 0; i < n && !engine->quitting(); ++i) Frame();
    }
    void Frame() {
        if (!window) {
            engine->clock().step(1.0f / 60);
            return;
        }
        // At most 60 frames a second, each as long as it really took.
        std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 1.0f / 3);
        last = now;
        engine->clock().step(dt);
    }
    // One drawn frame, for the draw records or a shot.
    void Look() {
        engine::RenderingEnabled() = true;
        Frames(1);
        engine::RenderingEnabled() = window;
    }
    bool Shot(const std::string& path) {
        Look();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        return engine->graphics().SaveScreenshot(path);
    }

    // Input as a player gives it, in the input's bottom-left pixels.
    void ClickAt(engine::Vector2 at) {
        if (window) {
            PushMouse(SDL_MOUSEMOTION, at);
            Frames(1);
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            Frames(1);
            PushMouse(SDL_MOUSEBUTTONUP, at);
            Frames(1);
            return;
        }
        QueueClick(at);
    }
    // An event as the window system sends it: window pixels from the top left.
    void PushMouse(std::uint32_t type, engine::Vector2 at) {
        SDL_Event e{};
        e.type = type;
        SDL_Window* w = engine->graphics().window();
        const std::uint32_t id = w != nullptr ? SDL_GetWindowID(w) : 0;
        const int x = static_cast<int>(at.x), y = static_cast<int>(height - at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = id;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = id;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    bool OnScreen(engine::Vector2 p) const { return p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; }
    // A click at the middle of a shown, interactable button; false when there is none to click.
    bool Click(const engine::ui::Selectable* button) {
        if (button == nullptr || !button->IsSelectable()) return false;
        const engine::Vector2 at = button->ScreenCentre();
        if (!OnScreen(at)) return false;
        ClickAt(at);
        return true;
    }
    template <typename T>
    bool Click(const engine::Ref<T>& button) {
        return Click(button.get());
    }
    // The shown button whose object has that name.
    engine::ui::Button* Named(const std::string& name) const {
        for (engine::ui::Button* b : engine->FindObjectsOfType<engine::ui::Button>())
            if (b->gameObject()->name() == name && b->IsSelectable()) return b;
        return nullptr;
    }

    std::filesystem::path folder;
    std::unique_ptr<engine::Engine> engine;
    int width = 1280, height = 720;
    bool window = false;
    std::chrono::steady_clock::time_point last;
};
