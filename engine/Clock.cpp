/*
 * Measures elapsed time and steps frames on demand. step passes control to Engine::RunFrame, which
 * moves time_ on through Advance; runUntil relies on that to reach its limit.
 */
#include "engine/Clock.h"

#include <SDL.h>

#include "engine/Engine.h"
#include "engine/Graphics.h"

namespace engine {

double Clock::realtimeSinceStartup() const {
    if (mode_ == Mode::Virtual) return time_;
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void Clock::SetVSyncCount(int count) {
    vSyncCount_ = count < 0 ? 0 : count;
    engine_.graphics().SetVSync(vSyncCount_ > 0);
}

void Clock::step(float dt) {
    engine_.RunFrame(dt);
}

// An empty predicate just runs to the limit. At 60 fps and 0.05 s it steps three frames, then
// checks the predicate once more before returning false.
bool Clock::runUntil(const std::function<bool()>& predicate, double maxSimSeconds) {
    const float dt = 1.0f / static_cast<float>(targetFrameRate_ > 0 ? targetFrameRate_ : 60);
    const double end = time_ + maxSimSeconds;
    while (true) {
        if (predicate && predicate()) return true;
        // Half a step of slack: frame times are floats and their sum drifts a little below the limit.
        if (time_ + dt / 2 >= end || engine_.quitting()) return false;
        step(dt);
    }
}

void Clock::runFor(double simSeconds) {
    runUntil([] { return false; }, simSeconds);
}

}  // namespace engine
