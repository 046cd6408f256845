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
#include "tools/atlaspack/SvgCheck.h"

namespace {

void Usage(std::ostream& o) {
    o << "usage: artgen [--assets DIR] --out DIR\n"
         "  Writes the art sources of every atlas into DIR/<atlas>/ for atlaspack.\n"
         "  --assets DIR  the assets folder (palette, maps, hand-drawn SVG); default the source tree's\n"
         "  --out DIR     where the sources go (made if missing)\n";
}

// "{main}", "{n}" ... in a hand-drawn file: a file whose name holds "{n}" is one file per colour set.
std::string Fill(const std::string& text, const artgen::Palette& p, const artgen::ColourSet* set,
                 const std::string& file) {
    static const std::regex token(R"(\{([a-z_0-9]+)\})");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        const std::string key = (*it)[1];
        if (set && key == "main") {
            out += set->main;
        } else if (set && key == "dark") {
            out += set->dark;
        } else if (set && key == "light") {
            out += set->light;
        } else if (set && key == "ink") {
            out += set->ink;
        } else if (p.neutrals.count(key)) {
            out += p.neutrals.at(key);
        } else if (key.rfind("land_", 0) == 0 && key.size() > 5 &&
                   std::isdigit(static_cast<unsigned char>(key[5])) && std::stoul(key.substr(5)) >= 1 &&
                   std::stoul(key.substr(5)) <= p.land.size()) {
            out += p.land[std::stoul(key.substr(5)) - 1];
        } else {
            throw std::runtime_error(file + ": unknown colour {" + key + "}");
        }
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

void CopyHandDrawn(const std::filesystem::path& artDir, const artgen::Palette& p,
                   const std::filesystem::path& out) {
    for (const auto& atlasDir : std::filesystem::directory_iterator(artDir)) {
        if (!atlasDir.is_directory() || atlasDir.path().filename() == "demo") continue;
        for (const auto& f : std::filesystem::directory_iterator(atlasDir)) {
            if (f.path().extension() != ".svg") continue;
            std::ifstream in(f.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string stem = f.path().stem().string();
            const auto dest = out / atlasDir.path().filename();
            std::filesystem::create_directories(dest);
            // A broken source is named here, where it was written, not by its copy in the build.
            auto write = [&](const std::string& name, const artgen::ColourSet* set) {
                const std::string text = Fill(ss.str(), p, set, f.path().string());
                std::string why;
                if (!atlaspack::CheckSvg(text, &why))
                    throw std::runtime_error(f.path().string() + ": " + why);
                std::ofstream(dest / (name + ".svg")) << text;
            };
            const auto at = stem.find("{n}");
            if (at == std::string::npos) {
                write(stem, nullptr);
                continue;
            }
            for (const auto& set : p.players) {
                std::string name = stem;
                name.replace(at, 3, std::to_string(set.set));
                write(name, &set);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = GAME_ASSETS_DIR, out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(std::cout);
            return 0;
        }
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
    const auto palette = artgen::Palette::Load(assets + "/art/palette.json", &error);
    if (!palette) {
        std::cerr << "artgen: " << error << "\n";
        return 1;
    }
    try {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        // Hand-drawn sources first: a broken one stops the run before the long work.
        CopyHandDrawn(assets + "/art", *palette, out);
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
        std::cout << "artgen: " << output.count() << " generated sprites in " << out << "\n";
    } catch (const std::exception& e) {
        std::cerr << "artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
