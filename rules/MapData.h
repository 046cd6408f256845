#pragma once

#include <string>

// What the menus show of one map: its number, localised name and description, and its sprite names.
struct MapData {
    int MapNumber = 0;
    std::string MapName;
    std::string MapDescription;
    std::string MapIconSpriteName;
    std::string MapSpriteName;

    // Maps after the third change some rules.
    bool HasAdditionalRules() const { return MapNumber > 3; }
};
