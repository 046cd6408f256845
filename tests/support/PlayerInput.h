#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/VirtualController.h"
#include "engine/ui/EventSystem.h"
#include "frame/SceneLoader.h"

namespace testsupport {

// Keys, clicks and a controller as a player gives them, for a fixture that holds the running `engine` and
// steps it with Frames(n): each press and release gets a frame of its own, as on a desktop. The pad is a
// virtual device attached on first use, read by the engine from SDL as a real one; the fixture detaches
// it (pad.reset()) before the engine goes.
template <typename Fixture>
class PlayerInput {
  public:
    std::string Scene() const {
        const auto& e = self().engine;
        return e->activeScene() ? e->activeScene()->name() : "";
    }
    // The scene is up and no loading screen covers it.
    bool Idle(const std::string& scene) const {
        auto* loader = SceneLoader::Registered();
        return Scene() == scene && loader && !loader->IsLoadingScreenShown();
    }
    void Seconds(double s) { self().Frames(static_cast<int>(s * 60 + 0.5)); }
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            if (done()) return true;
            self().Frames(1);
        }
        return done();
    }

    // A click through the engine's input queue, in the input's bottom-left pixels.
    void QueueClick(engine::Vector2 at) {
        engine::Input& input = self().engine->input();
        input.QueueMouseMove(at);
        self().Frames(1);
        input.QueueMouseButton(0, true, at);
        self().Frames(1);
        input.QueueMouseButton(0, false, at);
        self().Frames(1);
    }
    void Key(engine::KeyCode key) {
        engine::Input& input = self().engine->input();
        input.QueueKey(key, true);
        self().Frames(1);
        input.QueueKey(key, false);
        self().Frames(1);
    }
    void Pad(engine::ControllerButton button) {
        if (!pad) {
            pad = std::make_unique<engine::VirtualController>();
            ASSERT_TRUE(pad->ok()) << "no virtual controller";
            self().Frames(1);
            ASSERT_EQ(self().engine->input().controllerCount(), 1);
        }
        pad->Press(button);
        self().Frames(1);
        pad->Release(button);
        self().Frames(1);
    }
    engine::GameObject* Selected() const {
        auto* events = engine::ui::EventSystem::current();
        return events ? events->currentSelectedGameObject() : nullptr;
    }

    std::unique_ptr<engine::VirtualController> pad;

  private:
    Fixture& self() { return static_cast<Fixture&>(*this); }
    const Fixture& self() const { return static_cast<const Fixture&>(*this); }
};

}  // namespace testsupport
