// The engine demo program: opens a window with the demo scene until closed.
//   game [--headless] [--frames N] [--screenshot file.png]
// --headless renders without a window (SDL's dummy driver is not needed); --frames stops after N
// frames; --screenshot saves the last frame.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/demo/DemoScene.h"

int main(int argc, char** argv) {
    engine::Engine::Options options;
    options.headless = false;
    options.clock = engine::Clock::Mode::Real;
    options.title = "Area control - engine demo";
    long frames = -1;
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            options.headless = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::strtol(argv[++i], nullptr, 10);
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--headless] [--frames N] [--screenshot file.png]\n", argv[0]);
            return 2;
        }
    }
    if (options.headless) options.clock = engine::Clock::Mode::Virtual;
    options.createAudioDevice = !options.headless;

    engine::Engine engine(options);
    if (!engine.graphics().ok()) return 1;
    engine::demo::RegisterDemo(engine);
    engine.scenes().LoadScene(engine::demo::kDemoSceneName);

    if (frames >= 0) {
        for (long f = 0; f < frames && !engine.quitting(); ++f) engine.clock().step(1.0f / 60.0f);
    } else {
        engine.Run();
    }
    if (!screenshot.empty() && !engine.graphics().SaveScreenshot(screenshot)) return 1;
    return 0;
}
