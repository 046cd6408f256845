#pragma once

namespace engine {

// Facts about the device. Tests may pin the memory size to try both sides of a threshold.
class SystemInfo {
  public:
    // Physical memory in MB.
    static int systemMemorySize();
    // A value <= 0 clears the override.
    static void SetSystemMemorySizeOverride(int megabytes);
};

}  // namespace engine
