#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Component;

// Steps the routines of all components. The engine tells it the frame and time, and calls the two
// phases at their places in the frame; components start and stop their routines through it.
class RoutineRunner {
  public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Runs the routine up to its first wait before returning.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* owner);
    void StopEverything();

    void SetClock(std::uint64_t frame, double time) {
        frame_ = frame;
        time_ = time;
    }
    // Routines waiting for a frame, for seconds or for a condition.
    void RunFramePhase();
    // Routines waiting for the end of the frame.
    void RunEndOfFramePhase();

    std::size_t RunningCount() const;

  private:
    void Resume(const std::shared_ptr<RoutineState>& state);
    void End(const std::shared_ptr<RoutineState>& state);
    void NotifyWaiters(const std::shared_ptr<RoutineState>& state);
    void Prune();
    bool Ready(const RoutineState& state, bool endOfFrame) const;

    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::uint64_t frame_ = 0;
    std::uint64_t phase_ = 1;
    double time_ = 0;
};

}  // namespace engine
