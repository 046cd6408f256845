#include "app/GameSetup.h"

#include "app/GameScenes.h"
#include "board/FxSingleton.h"
#include "board/MapView.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "frame/FrameServices.h"
#include "frame/TarqAtlasesCollector.h"
#include "services/ServicesSetup.h"

namespace app {

void PrepareGame() {
    InstallFrameServices();
}

void StartGame(engine::Engine& engine) {
    // The board's sound player and the maps' ambience templates, before any scene asks for them.
    FxSingleton::Install();
    MapView::RegisterAmbienceTemplates();
    RegisterGameScenes(engine);
    InstallServices();
    // The atlases outlive every scene: panels built with a scene take their sprites while it is being built,
    // when a collector made anew would not have woken yet.
    if (TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance())
        engine::DontDestroyOnLoad(atlases->gameObject());
    engine.scenes().LoadScene(0);
}

}  // namespace app
