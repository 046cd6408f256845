#pragma once

#include <memory>

#include "engine/Sprite.h"

namespace HudArt {
// An image's handle on an atlas sprite; the atlases outlive every HUD object.
std::shared_ptr<engine::Sprite> Share(const engine::Sprite* sprite);
}  // namespace HudArt
