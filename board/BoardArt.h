#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/Sprite.h"

// The board's sprites by name: on-map pieces and soldier frames from the scene's atlas collector, the
// map backgrounds, glows and selections from the per-map atlases "Board01".."Board07". Every name asked
// for and not found is remembered, so a test can fail on art the code wants and the atlases lack.
class BoardArt {
  public:
    static std::shared_ptr<engine::Sprite> OnMap(const std::string& name);
    static std::shared_ptr<engine::Sprite> TroopsFrame(const std::string& name);
    static std::shared_ptr<engine::Sprite> OfMap(int mapNumber, const std::string& name);
    // "Board01" for map 1.
    static std::string BoardAtlasName(int mapNumber);

    static const std::set<std::string>& MissingNames();
    static void ForgetMissingNames();
    // Drops the loaded per-map atlases (tests that change the atlases folder).
    static void ForgetLoadedAtlases();
};
