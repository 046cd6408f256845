#pragma once

namespace engine {
class Engine;
}

namespace app {

constexpr const char* kLaunchSceneName = "Launch";

// The three scenes of the game (the launch scene at build index 0, "MainMenu", "GamePlay") and the
// loader's template, registered in the engine.
void RegisterGameScenes(engine::Engine& engine);

}  // namespace app
