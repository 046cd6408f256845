#pragma once

#include <map>
#include <optional>
#include <string>

namespace atlaspack {

// What the packer reads off an SVG's root element.
struct SvgRoot {
    int width = 0, height = 0;
    std::map<std::string, std::string> attributes;
};

// Checks that the text is well-formed XML whose root is <svg> with whole-pixel width and height (the
// rasteriser accepts much that is broken and draws nothing of it). Nothing and a reason with its line on
// failure.
std::optional<SvgRoot> CheckSvg(const std::string& text, std::string* error);

}  // namespace atlaspack
