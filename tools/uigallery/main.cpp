// The widget gallery: every UI widget on two pages (the gallery, and the controls: toggles, slider,
// drop-down, text fields, scroll view). By default it renders headless and writes screenshots of
// both at 1280x720 and 1024x768; --window opens one page in a window instead.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/Graphics.h"
#include "tools/uigallery/ControlsScene.h"
#include "tools/uigallery/GalleryScene.h"

namespace {

// The caller picks the stream: stdout for requested help, stderr after an error. UIGALLERY_OUT_DIR
// must expand to a C string.
void Usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: uigallery [--window] [--controls] [--out DIR]\n"
                 "  (default)   render headless and write uigallery-WxH.png and uigallery-controls-WxH.png\n"
                 "              at 1280x720 and 1024x768\n"
                 "  --out DIR   folder for the screenshots (default: %s)\n"
                 "  --window    show the gallery in a window until it is closed\n"
                 "  --controls  with --window: show the controls page\n",
                 UIGALLERY_OUT_DIR);
}

}  // namespace

// Returns 0 on success, 1 when the folder or a screenshot cannot be written and 2 for a bad
// command line; in window mode the result of Run is passed on.
int main(int argc, char** argv) {
    std::string out = UIGALLERY_OUT_DIR;
    bool window = false, controls = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--controls") {
            controls = true;
        } else if (arg == "--out") {
            // An argument starting with two dashes counts as a missing folder, so "--out --window"
            // is an error and does not write to a folder of that name.
            if (i + 1 >= argc || std::strncmp(argv[i + 1], "--", 2) == 0) {
                std::fprintf(stderr, "uigallery: --out needs a folder\n");
                Usage(stderr);
                return 2;
            }
            out = argv[++i];
        } else {
            std::fprintf(stderr, "uigallery: unknown option %s\n", arg.c_str());
            Usage(stderr);
            return 2;
        }
    }
    // The output folder plays no part here. The engine has to exist before the page is built,
    // since the page goes into the current scene.
    if (window) {
        engine::Engine::Options options;
        options.headless = false;
        options.clock = engine::Clock::Mode::Real;
        options.title = "Interface gallery";
        engine::Engine engine(options);
        if (controls) {
            uigallery::BuildControls(false);
        } else {
            uigallery::BuildGallery();
        }
        return engine.Run();
    }
    // A folder that already exists is no error; the error code overload reports failure without
    // throwing.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "uigallery: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    // Two pages at two sizes make four files. Each gets an engine of its own, destroyed at the end
    // of the pass, so no page is built on top of another.
    for (bool page : {false, true}) {
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
            engine::Engine::Options options;
            options.width = w;
            options.height = h;
            engine::Engine engine(options);
            if (page) {
                uigallery::BuildControls(true);
            } else {
                uigallery::BuildGallery();
            }
            // Advances by fixed steps, 2/60 of a second in all, before the picture is taken.
            engine.clock().step(1.0f / 60);
            engine.clock().step(1.0f / 60);
            const std::string path = out + (page ? "/uigallery-controls-" : "/uigallery-") +
                                     std::to_string(w) + "x" + std::to_string(h) + ".png";
            // The first failure ends the run; files saved before it stay, and a path is printed
            // only once its file is written.
            if (!engine.graphics().SaveScreenshot(path)) return 1;
            std::printf("%s\n", path.c_str());
        }
    }
    return 0;
}
