#pragma once

#include <memory>

#include "engine/Sprite.h"

// Placeholder art for the frame's pop-ups, drawn in code in the flat-vector style until the art
// atlases carry their own: white shapes, so an image's colour tints them. Each call makes a new sprite.
namespace FlatArt {
// A rounded panel with a nine-slice border at its corner radius.
std::shared_ptr<engine::Sprite> RoundedPanel(int radius);
// Its outline only, thickness pixels wide (sliced like the panel; the centre stays clear).
std::shared_ptr<engine::Sprite> RoundedRing(int radius, int thickness);
// Soft light rays from the centre, fading out towards the rim.
std::shared_ptr<engine::Sprite> Rays();
// Starts working out the rays' picture on a thread, for the first Rays.
void PrefetchRays();
// The rays' picture: wedges of a sixteenth of a turn each, half lit.
constexpr int kRaysCount = 16;
constexpr int kRaysPictureSize = 512;
// How far round a wedge a pixel lies, in [0, 1): below one half is lit. (dx, dy) is from the centre
// with y down, in any unit.
float RaysPhase(float dx, float dy);
// The fade towards the rim and the centre at distance d (0 at the centre, 1 at the rim).
float RaysFade(float d);
// The lit share of a pixel at this phase and distance: soft over about a picture pixel at the edges.
float RaysWedge(float phase, float d);
std::shared_ptr<engine::Sprite> Disc(int diameter);
std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness);
}  // namespace FlatArt
