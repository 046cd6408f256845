#pragma once

#include <cstdint>

namespace engine {

// Shortcuts to the current engine's clock, for game code.
class Time {
  public:
    static double time();
    static float deltaTime();
    static std::uint64_t frameCount();
    static double realtimeSinceStartup();
};

}  // namespace engine
