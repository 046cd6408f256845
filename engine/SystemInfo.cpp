/*
 * Reports the memory size from SDL unless a positive override is set, held in an atomic so that
 * threads can read it meanwhile.
 */
#include "engine/SystemInfo.h"

#include <SDL.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<int> g_memoryOverride{0};
}

int SystemInfo::systemMemorySize() {
    const int pinned = g_memoryOverride.load();
    return pinned > 0 ? pinned : SDL_GetSystemRAM();
}

void SystemInfo::SetSystemMemorySizeOverride(int megabytes) {
    g_memoryOverride = megabytes > 0 ? megabytes : 0;
}

}  // namespace engine
