/*
 * Turns hand-drawn SVG sources into finished ones by replacing colour names in braces with palette
 * values. CopyHandDrawn walks the folders one level below the art directory, reads each .svg and
 * passes its text through FillColours, then through the well-formedness check, before that picture
 * is written. A failure in either step throws with the source path and stops the whole copy,
 * leaving files written earlier in place.
 */
#include "tools/artgen/HandDrawn.h"

#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "tools/atlaspack/SvgCheck.h"

namespace artgen {

// "{main}", "{n}" ... in a hand-drawn file: a file whose name holds "{n}" is one file per colour set.
std::string FillColours(const std::string& text, const Palette& p, const ColourSet* set,
                        const std::string& file) {
    // Only lower-case letters, digits and underscores count as a name, so a style rule such as
    // {fill:red} is not a match and passes through unchanged.
    static const std::regex token(R"(\{([a-z_0-9]+)\})");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        const std::string key = (*it)[1];
        // With a null set these four names get no special treatment and fall through to the
        // neutrals, then to the throw.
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
            // Names count from 1 but the vector from 0: {land_1} gives land[0], while {land_0} or
            // a number past the end ends in the throw.
            out += p.land[std::stoul(key.substr(5)) - 1];
        } else {
            throw std::runtime_error(file + ": unknown colour {" + key + "}");
        }
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

void CopyHandDrawn(const std::filesystem::path& artDir, const Palette& p, const std::filesystem::path& out) {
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
            auto write = [&](const std::string& name, const ColourSet* set) {
                const std::string text = FillColours(ss.str(), p, set, f.path().string());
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
                // Three is the length of "{n}": for set 2, "boat_{n}" becomes "boat_2".
                name.replace(at, 3, std::to_string(set.set));
                write(name, &set);
            }
        }
    }
}

}  // namespace artgen
