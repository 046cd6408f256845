#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"

// Sprites of the built atlases by atlas and sprite name ("Menu", "menu_background"), loaded once per
// renderer; none (and a warning once) when the atlas or the sprite is missing, so screens fall back to flat
// colour.
namespace FrameArt {
std::shared_ptr<engine::Sprite> Get(const std::string& atlas, const std::string& sprite);
// A white rounded panel drawn in code (nine-slice at its corner radius) for tinted plain panels.
std::shared_ptr<engine::Sprite> RoundedPanel(int radius);
}  // namespace FrameArt
