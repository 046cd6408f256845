#pragma once

#include "engine/Color.h"

namespace engine {

// The tints of a button in its states, with the multiplier and the fade between them.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200).WithAlpha(0.5f);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    constexpr bool operator==(const ColorBlock&) const = default;
};

}  // namespace engine
