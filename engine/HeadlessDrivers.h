#pragma once

#include <cstdlib>

namespace engine {

// Points SDL at its dummy video and audio drivers unless the environment chose others, before SDL starts:
// a program without a display then probes for none and prints none of the probing's complaints (such as
// the missing XDG_RUNTIME_DIR).
inline void UseDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace engine
