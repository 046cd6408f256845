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
        std::lock_guard lock(State().mutex);
        std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
        return distribution(State().generator);
    }

    static void Seed(std::uint32_t seed) {
        std::lock_guard lock(State().mutex);
        State().generator.seed(seed);
    }

    // Back to an unpredictable sequence, as in the game.
    static void SeedFromDevice() {
        std::lock_guard lock(State().mutex);
        State().generator.seed(std::random_device{}());
    }

private:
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
