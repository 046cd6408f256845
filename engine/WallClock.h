#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

namespace engine {

// The system's UTC time, replaceable so that tests can fix "now". Read from the main thread and from the
// online layer's service thread; tests replace the source before anything else runs.
class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Source = std::function<TimePoint()>;

    static TimePoint Now() {
        Source source;
        {
            std::lock_guard lock(State().mutex);
            source = State().source;
        }
        return source ? source() : std::chrono::system_clock::now();
    }

    // An empty source restores the system clock.
    static void SetSource(Source source) {
        std::lock_guard lock(State().mutex);
        State().source = std::move(source);
    }

  private:
    struct Shared {
        std::mutex mutex;
        Source source;
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
};

// Fixes the wall clock at a time for the lifetime of the object (tests).
class ScopedWallClock {
  public:
    explicit ScopedWallClock(WallClock::TimePoint now) { Set(now); }
    ~ScopedWallClock() { WallClock::SetSource({}); }
    ScopedWallClock(const ScopedWallClock&) = delete;
    ScopedWallClock& operator=(const ScopedWallClock&) = delete;
    void Set(WallClock::TimePoint now) {
        WallClock::SetSource([now] { return now; });
    }
};

}  // namespace engine
