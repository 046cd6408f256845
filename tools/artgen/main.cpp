// artgen: writes the game's generated art as SVG (and soft PNG) sources, one folder per atlas, and copies
// the hand-drawn SVG of assets/art/<atlas>/ beside them with the palette's colours filled in.
#include <SDL.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>

#include "tools/artgen/Art.h"
#include "tools/artgen/HandDrawn.h"

namespace {

void Usage(std::ostream& o) {
    o << "usage: artgen [--assets DIR] --out DIR\n"
         "  Writes the art sources of every atlas into DIR/<atlas>/ for atlaspack.\n"
         "  --assets DIR  the assets folder (palette, maps, hand-drawn SVG); default the source tree's\n"
         "  --out DIR     where the sources go (made if missing)\n";
}

}  // namespace

// Exit codes: 0 for success or help, 1 when the palette or a generating step fails, 2 for a bad
// command line.
int main(int argc, char** argv) {
    std::string assets = GAME_ASSETS_DIR, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
        // A value may not start with "--", so "--out --assets x" is reported as a missing value
        // instead of using "--assets" as the folder.
        if ((a == "--assets" || a == "--out") && i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
            (a == "--assets" ? assets : out) = argv[++i];
            continue;
        }
        std::cerr << "artgen: " << (a.rfind("--", 0) == 0 ? "bad option or missing value: " : "unexpected: ")
                  << a << "\n";
        Usage(std::cerr);
        return 2;
    }
    if (out.empty()) {
        std::cerr << "artgen: --out is required\n";
        Usage(std::cerr);
        return 2;
    }
    std::string error;
    // Loaded before the output folder is touched: a palette that fails to load leaves the previous
    // results in place.
    const auto palette = artgen::Palette::Load(assets + "/art/palette.json", &error);
    if (!palette) {
        std::cerr << "artgen: " << error << "\n";
        return 1;
    }
    try {
        // The whole folder goes, so sprites no longer generated do not linger. It must therefore
        // hold nothing but this tool's output.
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        // Hand-drawn sources first: a broken one stops the run before the long work.
        artgen::CopyHandDrawn(assets + "/art", *palette, out);
        artgen::Output output(out);
        const artgen::Context c{*palette, output, assets + "/maps"};
        artgen::MakePieces(c);
        artgen::MakeGoods(c);
        artgen::MakeInterface(c);
        artgen::MakeCards(c);
        artgen::MakeBoards(c);
        artgen::MakeIcons(c);
        artgen::MakeAvatars(c);
        artgen::MakeScreens(c);
        artgen::MakeMatchHud(c);
        artgen::MakeHelpPictures(c);
        artgen::MakeMenuIcons(c);
        // The count comes from Output, which CopyHandDrawn is not given, so the hand-drawn files
        // are not part of it.
        std::cout << "artgen: " << output.count() << " generated sprites in " << out << "\n";
    } catch (const std::exception& e) {
        // Exceptions from the writers and from DrawNumber end here; by then the old output is gone
        // and the new one may be partial.
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
