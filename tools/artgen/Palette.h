#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace artgen {

// One player's colour set: the main fill, one shadow step, one light step, and the ink drawn on the main.
struct ColourSet {
    int set = 0;
    std::string name, main, dark, light, ink, marker;
};

struct GoodColours {
    std::string main, dark, light;
};

// assets/art/palette.json: the colours and style numbers every generator and STYLE.md use.
struct Palette {
    std::vector<ColourSet> players;  // sets 1..5 in order
    std::map<std::string, GoodColours> goods;
    std::map<std::string, std::string> neutrals;
    std::vector<std::string> land;
    double outlineWidth = 3, shadowOpacity = 0.28, shadeFactor = 0.7;
    int iconGrid = 128, iconMargin = 8;
    double worldPixelsPerUnit = 100;

    const std::string& N(const std::string& key) const;  // a neutral; throws on an unknown key
    const ColourSet& Player(int set) const { return players.at(static_cast<std::size_t>(set - 1)); }

    static std::optional<Palette> Load(const std::string& path, std::string* error);
};

}  // namespace artgen
