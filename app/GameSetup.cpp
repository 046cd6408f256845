#include "app/GameSetup.h"

#include "app/GameScenes.h"
#include "board/FxSingleton.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "frame/FrameArt.h"
#include "frame/FrameServices.h"
#include "frame/TarqAtlasesCollector.h"
#include "frame/ui/FlatArt.h"
#include "platform/http/CurlLibrary.h"
#include "services/ServicesSetup.h"

namespace app {

void PrepareGame() {
    // The pictures of the launch, the loading screen and the main menu decode while the window opens.
    for (const char* atlas : {"Menu", "UIAtlas", "LangugagesAtlas"}) FrameArt::Prefetch(atlas);
    // And the message pop-up's rays, which the menu scene builds.
    FlatArt::PrefetchRays();
    InstallFrameServices();
}

void StartGame(engine::Engine& engine) {
    // The board's sound player, before any scene asks for it; the maps' ambience templates are registered
    // by the board when it first builds a map, so the menu does not read the map pieces' atlases.
    FxSingleton::Install();
    RegisterGameScenes(engine);
    InstallServices();
    // The atlases outlive every scene: panels built with a scene take their sprites while it is being built,
    // when a collector made anew would not have woken yet.
    if (TarqAtlasesCollector* atlases = TarqAtlasesCollector::Instance())
        engine::DontDestroyOnLoad(atlases->gameObject());
    engine.scenes().LoadScene(0);
    // The web library for the services' first requests, opened on a thread from here, after the window's
    // set-up (which loads libraries of its own).
    platform::PreloadCurl();
}

}  // namespace app
