#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class Engine;

// The engine's one clock. Real: frames follow the wall clock (Engine::Run). Virtual: tests step frames
// with step(dt) or runUntil(...), so every timing is testable without waiting.
class Clock {
  public:
    enum class Mode { Real, Virtual };

    Clock(Engine& engine, Mode mode) : engine_(engine), mode_(mode) {}

    Mode mode() const { return mode_; }
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    // Wall time since the engine started; in the virtual mode the simulated time.
    double realtimeSinceStartup() const;

    // Frames per second the real loop aims at when vsync is off; <= 0 runs as fast as it can. The
    // virtual clock's runUntil steps at this rate (60 when unset).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    // 0: no vsync; 1: wait for every vertical blank.
    int vSyncCount() const { return vSyncCount_; }
    void SetVSyncCount(int count);

    // Runs one frame of dt seconds.
    void step(float dt);
    // Steps frames at the target rate until the predicate holds (checked before each frame) or
    // maxSimSeconds of game time have passed. Returns whether the predicate held.
    bool runUntil(const std::function<bool()>& predicate, double maxSimSeconds);
    // Steps frames until the given game time has passed.
    void runFor(double simSeconds);

  private:
    friend class Engine;
    void Advance(float dt) {
        deltaTime_ = dt;
        time_ += dt;
        ++frameCount_;
    }

    Engine& engine_;
    Mode mode_;
    double time_ = 0;
    float deltaTime_ = 0;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
    int vSyncCount_ = 1;
    std::uint64_t startCounter_ = 0;
};

}  // namespace engine
