// The engine demo program: opens a window with the demo scene until closed.
//   game [--headless] [--frames N] [--screenshot file.png]
// --headless renders without a window (the engine then starts SDL on its dummy drivers); --frames stops
// after N frames; --screenshot saves the last frame.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/demo/DemoScene.h"

namespace {

constexpr const char* kUsage =
    "usage: game [options]\n"
    "  --headless         render without a window, on the virtual clock\n"
    "  --frames N         stop after N frames\n"
    "  --screenshot FILE  save the last frame as a PNG\n";

}  // namespace

int main(int argc, char** argv) {
    engine::Engine::Options options;
    options.headless = false;
    options.clock = engine::Clock::Mode::Real;
    options.title = "Area control - engine demo";
    long frames = -1;
    std::string screenshot;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.Arg() == "--headless") {
            options.headless = true;
        } else if (args.Arg() == "--frames") {
            const std::string v = args.Value();
            const auto n = engine::cli::ParseInt(v);
            if (!n || *n < 0) args.Bad(v);
            frames = *n;
        } else if (args.Arg() == "--screenshot") {
            screenshot = args.Value();
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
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
    if (!screenshot.empty()) {
        if (!engine.graphics().SaveScreenshot(screenshot)) {
            std::fprintf(stderr, "game: the screenshot cannot be written to %s\n", screenshot.c_str());
            return 1;
        }
        std::printf("Screenshot written to %s\n", screenshot.c_str());
    }
    return 0;
}
