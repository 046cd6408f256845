#pragma once

#include <filesystem>
#include <string>

#include "tools/artgen/Palette.h"

namespace artgen {

// The palette's colours put into a hand-drawn SVG: "{main}", "{dark}", "{light}", "{ink}" of the colour
// set (when one is given), every neutral by name and "{land_1}" ... Throws, naming the file, on an
// unknown name.
std::string FillColours(const std::string& text, const Palette& p, const ColourSet* set,
                        const std::string& file);

// Copies every assets/art/<atlas>/*.svg to out/<atlas>/ with its colours filled in; a file named with
// "{n}" becomes one file per colour set. Throws, naming the source, on a file that is not well-formed.
void CopyHandDrawn(const std::filesystem::path& artDir, const Palette& p, const std::filesystem::path& out);

}  // namespace artgen
