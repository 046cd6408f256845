#pragma once

namespace engine {
class Engine;
}

namespace app {

// What the game program sets up around its engine, shared with the play-through tests so that they run
// the game as it ships. Before the engine: preferences, texts and atlases from the data folder.
void PrepareGame();
// With the engine made: the board's sounds and ambience, the scenes, the services, the lasting atlases;
// then the launch scene.
void StartGame(engine::Engine& engine);

}  // namespace app
