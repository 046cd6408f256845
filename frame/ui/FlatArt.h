#pragma once

#include <memory>

#include "engine/Sprite.h"

// Placeholder art for the frame's pop-ups, drawn in code in the flat-vector style until the art
// atlases carry their own: white shapes, so an image's colour tints them. Each call makes a new sprite.
namespace FlatArt {
// A rounded panel with a nine-slice border at its corner radius.
std::shared_ptr<engine::Sprite> RoundedPanel(int radius);
// Soft light rays from the centre, fading out towards the rim.
// Its outline only, thickness pixels wide (sliced like the panel; the centre stays clear).
std::shared_ptr<engine::Sprite> RoundedRing(int radius, int thickness);
std::shared_ptr<engine::Sprite> Rays();
std::shared_ptr<engine::Sprite> Disc(int diameter);
std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness);
}  // namespace FlatArt
