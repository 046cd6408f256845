#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// The development road into a match (game --match ... --bot --shots DIR): the bot plays the human seats,
// a PNG is saved at the first sight of each phase, and the run ends at the results of the set.
struct DevMatchOptions {
    bool bot = false;
    std::string shotsFolder;  // none: no shots
    long maxFrames = 2'000'000;
    // Called with the phase's name right after its shot is saved, while the engine still holds that frame.
    std::function<void(const std::string& phase)> onShot;
};

// Installs the per-scene bot (when asked) so that a reloaded match gets one again.
void InstallDevMatch(const DevMatchOptions& options);
// Frames of 1/60 s until the set has ended and its results have been shown (0), or the frame limit (1). In a
// headless run only the frames saved as shots are drawn.
int RunDevMatch(engine::Engine& engine, const DevMatchOptions& options);

}  // namespace app
