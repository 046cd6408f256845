/*
 * Ties the names of the scenes to the functions that build them. The builders are handed over as
 * callbacks, so registering builds no scene; that happens when one is loaded. SceneLoader's
 * template is registered along with the scenes, so this has to run before the first load.
 */
#include "app/GameScenes.h"

#include "app/MenuScene.h"
#include "app/Ui.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "frame/LaunchScreen.h"
#include "frame/SceneLoader.h"
#include "match/GamePlayScene.h"

namespace app {

namespace {

// The launch scene shows the loading screen's backdrop while it counts the launch.
void BuildLaunchScene() {
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>()->backgroundColor = ui::kSea;
    engine::GameObject* canvas = ui::MainCanvas("Launch Canvas", 0, true);
    ui::Backdrop(canvas);
    engine::GameObject::Create("Launch")->AddComponent<LaunchScreen>();
}

}  // namespace

void RegisterGameScenes(engine::Engine& engine) {
    // Must stay the first registration, because the start of the game loads the scene at index 0.
    engine.scenes().Register(kLaunchSceneName, [](engine::Scene&) { BuildLaunchScene(); });
    engine.scenes().Register(SceneLoader::mainMenuSceneName, [](engine::Scene&) { BuildMenuScene(); });
    engine.scenes().Register(SceneLoader::gameplaySceneName, [](engine::Scene&) { GamePlayScene::Build(); });
    SceneLoader::RegisterTemplate();
}

}  // namespace app
