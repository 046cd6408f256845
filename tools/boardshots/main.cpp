// boardshots: each of the seven maps with five players' pieces, owner glows, a selected region with its
// arrows over the dimmed board and a ship at sea, as PNG screenshots (headless, software renderer).
#include <cstdio>
#include <filesystem>
#include <string>

#include "board/BoardTemplates.h"
#include "engine/CommandLine.h"
#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "frame/GlobalPrefs.h"
#include "tools/boardshots/Showcase.h"

namespace {

const char* kUsage =
    "usage: boardshots [--out DIR]\n"
    "  --out DIR  folder for map01.png .. map07.png and the extra shots of map 4\n"
    "             (default: <build>/shots/board)\n";

// Filled by position in main, so the order of the fields matters. ambience comes last with a
// default, which lets the plain shots leave it out.
struct Shot {
    int map;
    float cameraSize;
    int width, height;
    bool colorblind;
    std::string file;
    bool ambience = false;
};

// Each shot gets its own engine and showcase, so board and selection don't carry over to the next
// one. Returns false when the map does not build or the picture cannot be written.
bool TakeShot(const Shot& shot, const std::string& folder) {
    engine::Engine::Options options;
    options.width = shot.width;
    options.height = shot.height;
    engine::Engine engine(options);
    GlobalPrefs::ColorblindModeOn(shot.colorblind);
    bool ok = true;
    // Declared after the engine, so it is destroyed before it.
    std::unique_ptr<Showcase> showcase;
    engine.scenes().Register("Board", [](engine::Scene&) {});
    engine.scenes().LoadScene("Board");
    engine.clock().step(1.0f / 60);
    // Seeded, so the ambience's dust, waves and decorations fall the same way each run.
    engine::Random::Seed(static_cast<std::uint32_t>(shot.map));
    // On for the plain shots too; there the Showcase constructor switches the ambience objects off
    // itself.
    GlobalPrefs::CloudsAndWavesOn(true);
    showcase = std::make_unique<Showcase>(shot.map, shot.cameraSize, shot.ambience);
    engine.clock().step(1.0f / 60);
    // The dust drifts out and the first waves and decorations play.
    if (shot.ambience)
        for (int i = 0; i < 240; ++i) engine.clock().step(1.0f / 60);
    if (!showcase || !showcase->ok()) {
        std::fprintf(stderr, "boardshots: map %d did not build\n", shot.map);
        return false;
    }
    showcase->GlowOwners();
    // 40 steps are two thirds of a second of game time for the glows before the selection dims the
    // board.
    for (int i = 0; i < 40; ++i) engine.clock().step(1.0f / 60);
    showcase->SelectWithArrows();
    // Needs the region chosen by SelectWithArrows. The ship appears a little after the move
    // starts, hence the steps before the screenshot.
    showcase->SailFromSelected();
    for (int i = 0; i < 40; ++i) engine.clock().step(1.0f / 60);
    const std::string path = folder + "/" + shot.file;
    if (!engine.graphics().SaveScreenshot(path)) {
        std::fprintf(stderr, "boardshots: cannot write %s\n", path.c_str());
        // Recorded rather than returned, so that the colorblind preference, which lives outside
        // this engine, is still reset below.
        ok = false;
    }
    GlobalPrefs::ColorblindModeOn(false);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string folder = std::string(BOARDSHOTS_OUT_DIR);
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        if (args.IsHelp()) args.Help();
        if (args.Arg() == "--out") {
            folder = args.Value();
            continue;
        }
        args.Unknown();
    }
    std::error_code error;
    // A folder that already exists is no error, and a failure comes back in the error code instead
    // of as an exception.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "boardshots: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    bool ok = true;
    // The name has a fixed "map0" before the number, which suits single digits only: 7 gives
    // map07.png. TakeShot stands before && ok here and below, so one failed shot does not keep the
    // later ones from being taken.
    for (int n = 1; n <= 7; ++n)
        ok = TakeShot({n, 13, 1280, 720, false, "map0" + std::to_string(n) + ".png"}, folder) && ok;
    // The remaining shots vary one map's camera size, colours, picture size or ambience, under
    // names that differ from those of the loop.
    ok = TakeShot({4, 5.5f, 1280, 720, false, "map04_size5.5.png"}, folder) && ok;
    ok = TakeShot({4, 17, 1280, 720, false, "map04_size17.png"}, folder) && ok;
    ok = TakeShot({4, 13, 1280, 720, true, "map04_colorblind.png"}, folder) && ok;
    ok = TakeShot({4, 13, 1024, 768, false, "map04_1024x768.png"}, folder) && ok;
    ok = TakeShot({4, 13, 1280, 720, false, "map04-ambience.png", true}, folder) && ok;
    ok = TakeShot({7, 13, 1280, 720, false, "map07-ambience.png", true}, folder) && ok;
    ok = TakeShot({4, 13, 1024, 768, false, "map04-ambience_1024x768.png", true}, folder) && ok;
    if (ok) std::printf("boardshots: wrote the board shots into %s\n", folder.c_str());
    // One failed shot is enough for exit code 1, though the other pictures may have been written.
    return ok ? 0 : 1;
}
