#pragma once

#include <memory>

#include "engine/Color.h"
#include "engine/Sprite.h"

// The HUD's colours from the art palette and the shapes it draws in code.
namespace HudArt {
inline constexpr engine::Color kParchment = engine::Color::FromBytes(243, 230, 196);
inline constexpr engine::Color kParchmentDark = engine::Color::FromBytes(216, 193, 147);
inline constexpr engine::Color kOutline = engine::Color::FromBytes(43, 29, 18);
inline constexpr engine::Color kOutlineSoft = engine::Color::FromBytes(43, 29, 18, 90);
inline constexpr engine::Color kWood = engine::Color::FromBytes(138, 90, 43);
inline constexpr engine::Color kWoodDark = engine::Color::FromBytes(94, 59, 28);
inline constexpr engine::Color kRedGlow = engine::Color::FromBytes(225, 35, 40, 140);
inline constexpr engine::Color kGold = engine::Color::FromBytes(232, 184, 58);
inline constexpr engine::Color kGlowGold = engine::Color::FromBytes(232, 184, 58, 200);

// An image's handle on an atlas sprite; the atlases outlive every HUD object.
std::shared_ptr<engine::Sprite> Share(const engine::Sprite* sprite);
// White shapes tinted by the image colour.
std::shared_ptr<engine::Sprite> Disc(int diameter);
std::shared_ptr<engine::Sprite> Rounded(int radius);
std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness);
}  // namespace HudArt
