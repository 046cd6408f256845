#pragma once

namespace engine {

// A colour of four single-precision components in 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

    static constexpr Color White() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    // Components given as 0..255, as colours are usually written down.
    static constexpr Color FromBytes(int red, int green, int blue, float alpha = 1.0f) {
        return Color(red / 255.0f, green / 255.0f, blue / 255.0f, alpha);
    }

    constexpr bool operator==(const Color&) const = default;
};

}  // namespace engine
