#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"

// Sprites of the built atlases by atlas and sprite name ("Menu", "menu_background"), loaded once per
// renderer; none (and a warning once) when the atlas or the sprite is missing, so screens fall back to flat
// colour.
namespace FrameArt {
std::shared_ptr<engine::Sprite> Get(const std::string& atlas, const std::string& sprite);
// Starts decoding an atlas's picture on a thread of its own, for the first Get of it (or the collector's).
void Prefetch(const std::string& atlas);
// Whether the atlas's prefetched picture is decoded.
bool Prefetched(const std::string& atlas);
// Forgets an atlas: its picture is freed once nothing shows it, and the next Get reads it again.
void Release(const std::string& atlas);
// A white rounded panel drawn in code (nine-slice at its corner radius) for tinted plain panels.
std::shared_ptr<engine::Sprite> RoundedPanel(int radius);
}  // namespace FrameArt
