#pragma once

#include <cstdint>
#include <mutex>
#include <random>

namespace engine {

// The one random generator of the game. Seeded from the device at start-up; tests call Seed so that a
// shuffle or a drawn tie comes out the same on every run. The computer players never use it.
class Random {
  public:
    // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
        if (std::mt19937* own = ThreadGenerator()) return distribution(*own);
        std::lock_guard lock(State().mutex);
        return distribution(State().generator);
    }

    static void Seed(std::uint32_t seed) {
        if (std::mt19937* own = ThreadGenerator()) {
            own->seed(seed);
            return;
        }
        std::lock_guard lock(State().mutex);
        State().generator.seed(seed);
    }

    // While alive, Range and Seed on this thread use a generator of the thread's own, so games played in
    // parallel (self-play) repeat by seed whatever the other threads draw. Not nestable.
    class ThreadScope {
      public:
        explicit ThreadScope(std::uint32_t seed) : generator_(seed) { ThreadGenerator() = &generator_; }
        ~ThreadScope() { ThreadGenerator() = nullptr; }
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

      private:
        std::mt19937 generator_;
    };

    // Back to an unpredictable sequence, as in the game.
    static void SeedFromDevice() {
        std::lock_guard lock(State().mutex);
        State().generator.seed(std::random_device{}());
    }

  private:
    static std::mt19937*& ThreadGenerator() {
        thread_local std::mt19937* generator = nullptr;
        return generator;
    }
    struct Shared {
        std::mutex mutex;
        std::mt19937 generator{std::random_device{}()};
    };
    static Shared& State() {
        static Shared shared;
        return shared;
    }
};

}  // namespace engine
