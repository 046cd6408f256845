#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

namespace engine {

// A colour with float channels 0..1; tints multiply, alpha fades.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha as a fraction goes through WithAlpha; a float here would silently truncate to a byte.
    template <std::floating_point Alpha>
    static Color FromBytes(std::uint8_t, std::uint8_t, std::uint8_t, Alpha) = delete;
    static constexpr Color FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    std::uint8_t R8() const { return ToByte(r); }
    std::uint8_t G8() const { return ToByte(g); }
    std::uint8_t B8() const { return ToByte(b); }
    std::uint8_t A8() const { return ToByte(a); }

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
