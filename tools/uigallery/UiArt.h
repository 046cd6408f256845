#pragma once

#include <memory>

#include "engine/Sprite.h"

namespace uigallery {

// Flat-vector art drawn in code for the developer programs: a rounded panel (nine-slice border at
// its corner radius) and a ring for gauges, both white so an image's colour tints them.
std::shared_ptr<engine::Sprite> RoundedPanel(int radius);
std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness);
std::shared_ptr<engine::Sprite> Disc(int diameter);

}  // namespace uigallery
