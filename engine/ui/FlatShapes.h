#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Sprite.h"

// Flat-vector shapes drawn in code, white so an image's colour tints them. Each call makes a new
// sprite: a texture belongs to the engine that draws it.
namespace engine::ui {

// Alpha for a pixel whose centre lies signedDistance pixels outside an edge: one pixel of
// anti-aliasing across it.
std::uint8_t EdgeCoverage(float signedDistance);
// A white w x h sprite with this alpha, row by row.
std::shared_ptr<Sprite> WhiteSpriteFromAlpha(int w, int h, const std::vector<std::uint8_t>& alpha,
                                             const char* name);

// A rounded panel with a nine-slice border at its corner radius.
std::shared_ptr<Sprite> RoundedPanel(int radius);
std::shared_ptr<Sprite> Disc(int diameter);
// A circle's outline, thickness pixels wide.
std::shared_ptr<Sprite> Ring(int diameter, int thickness);

}  // namespace engine::ui
