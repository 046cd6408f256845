// boardbench: map 4 (25 regions, 20 sea routes) at 1280x720 on the software renderer with five players'
// pieces and a loop of every board animation; frames of 1/60 s of game time, each timed on the wall
// clock. Prints one line: frames, the 50th and 95th percentile and the slowest frame, and the peak memory.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "board/StaticBoardLayer.h"
#include "engine/Camera.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "frame/GlobalPrefs.h"
#include "tools/boardshots/Showcase.h"

namespace {

const char* kUsage =
    "usage: boardbench [--frames N] [--ambience] [--camera-sweep]\n"
    "  --frames N      frames to time after the warm-up (default 1200)\n"
    "  --ambience      with the map's waves, dust and decorations\n"
    "  --camera-sweep  zoom between sizes 5.5 and 17 while panning over the board\n";

double Percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 1200;
    bool sweep = false, ambience = false;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.IsHelp()) args.Help();
        if (args.Arg() == "--frames") {
            const std::string value = args.Value();
            const auto n = engine::cli::ParseInt(value);
            if (!n || *n < 1 || *n > 1000000) args.Bad(value);
            frames = static_cast<int>(*n);
            continue;
        }
        if (args.Arg() == "--ambience") {
            ambience = true;
            continue;
        }
        if (args.Arg() == "--camera-sweep") {
            sweep = true;
            continue;
        }
        args.Unknown();
    }
    engine::Engine::Options options;
    options.width = 1280;
    options.height = 720;
    engine::Engine engine(options);
    std::unique_ptr<Showcase> showcase;
    engine.scenes().Register("Board", [](engine::Scene&) {});
    engine.scenes().LoadScene("Board");
    engine.clock().step(1.0f / 60);
    GlobalPrefs::CloudsAndWavesOn(ambience);
    showcase = std::make_unique<Showcase>(4, 13, ambience);
    engine.clock().step(1.0f / 60);
    if (!showcase || !showcase->ok()) {
        std::fprintf(stderr, "boardbench: map 4 did not build\n");
        return 1;
    }
    showcase->GlowOwners();
    showcase->SelectWithArrows();
    for (int i = 0; i < 60; ++i) engine.clock().step(1.0f / 60);

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(frames));
    int step = 0;
    for (int i = 0; i < frames; ++i) {
        // A new animation every tenth of a second, somewhere on the board.
        if (i % 6 == 0) showcase->AnimateSomething(step++);
        if (sweep) {
            // Out to the whole board and back in every 8 s, panning on a slow figure over it.
            const double t = i / 60.0, pi = 3.14159265358979;
            showcase->camera->orthographicSize =
                static_cast<float>(5.5 + 11.5 * (0.5 - 0.5 * std::cos(2 * pi * t / 8)));
            showcase->camera->transform().SetPosition({static_cast<float>(8 * std::sin(2 * pi * t / 6)),
                                                       static_cast<float>(5 * std::sin(2 * pi * t / 9)),
                                                       -10});
        }
        const auto start = std::chrono::steady_clock::now();
        engine.clock().step(1.0f / 60);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    int redraws = 0;
    for (StaticBoardLayer* layer : engine.FindObjectsOfType<StaticBoardLayer>())
        redraws += layer->cacheRedraws();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "boardbench map=4 size=1280x720%s%s frames=%d p50=%.2f p95=%.2f max=%.2f ms rss=%.0f MB "
        "board-redraws=%d\n",
        ambience ? " ambience" : "", sweep ? " camera-sweep" : "", frames, Percentile(times, 0.5),
        Percentile(times, 0.95), *std::max_element(times.begin(), times.end()),
        static_cast<double>(usage.ru_maxrss) / 1024.0, redraws);
    return 0;
}
