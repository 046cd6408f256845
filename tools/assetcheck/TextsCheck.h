#pragma once

#include <functional>
#include <ostream>
#include <string>

namespace assetcheck {

// The text half of the asset check over a texts folder (one sub-folder per language, English the
// reference), the font settings and the sources under sourceRoot. Each fault goes to fault(); prints
// per language its key count and its missing keys, placeholder mismatches, missing glyphs and copies.
void CheckTexts(const std::string& textsFolder, const std::string& fontsConfig, const std::string& sourceRoot,
                std::ostream& out, const std::function<void(const std::string&)>& fault);

}  // namespace assetcheck
