/*
 * Counts the launch, lowers costly visual settings on a first launch with little memory, then
 * loads the main menu at the end of a frame.
 */
#include "frame/LaunchScreen.h"

#include <string>

#include "engine/Log.h"
#include "engine/SystemInfo.h"
#include "frame/GlobalPrefs.h"
#include "frame/SceneLoader.h"

void LaunchScreen::Start() {
    StartRoutine(launch());
}

engine::Routine LaunchScreen::launch() {
    // The flag keeps a repeated run from counting the launch twice.
    if (!launchCounterIncreased) {
        GlobalPrefs::IncreaseLaunchCounter();
        launchCounterIncreased = true;
    }
    if (GlobalPrefs::IsFirstLaunch()) {
        const int memory = engine::SystemInfo::systemMemorySize();
        engine::Log::Info("System memory size: " + std::to_string(memory) + " MB");
        // Memory exactly at the limit keeps the settings unchanged.
        if (memory < lowMemoryMegabytes) {
            GlobalPrefs::TroopsAnimationOn(false);
            GlobalPrefs::CloudsAndWavesOn(false);
            GlobalPrefs::Force60FPS(false);
        }
    }
    // The desktop engine shows no splash screen of its own.
    co_await engine::EndOfFrame();
    SceneLoader::Instance()->LoadMainMenu(WindowToLoad::MainMenu);
}
