/*
 * Draws white sprites pixel by pixel. Each shape measures the signed distance from a pixel's
 * centre to its edge, negative inside; Coverage turns that into alpha, and FromAlpha packs the
 * alpha into a texture and wraps it in a sprite.
 */
#include "tools/uigallery/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace uigallery {

namespace {
// A distance of -0.5 or less gives 255, 0 gives 128, and 0.5 or more gives 0.
std::uint8_t Coverage(float signedDistance) {
    // One pixel of anti-aliasing across the edge.
    return static_cast<std::uint8_t>(std::clamp(0.5f - signedDistance, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<engine::Sprite> FromAlpha(int w, int h, const std::vector<std::uint8_t>& alpha,
                                          const char* name) {
    // Starts all white, then overwrites every fourth byte. The loop follows alpha's size, so alpha
    // must not hold more than w * h entries.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return engine::Sprite::FromTexture(engine::Texture::FromPixels(w, h, rgba), name);
}
}  // namespace

std::shared_ptr<engine::Sprite> RoundedPanel(int radius) {
    const int size = radius * 2 + 4;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the inner square from r to size - r. For radius 14 the size is
            // 32 and the square runs from 14 to 18; a pixel in the middle of an edge gets 13.5 -
            // 14 = -0.5, fully opaque, and one in the corner about 5.1, transparent.
            const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
            const float d = std::hypot(px - cx, py - cy) - r;
            alpha[static_cast<std::size_t>(y) * size + x] = Coverage(d);
        }
    }
    auto sprite = FromAlpha(size, size, alpha, "panel");
    // One pixel more than the radius keeps the curve out of the stretched middle, which is 2
    // pixels wide.
    const float border = static_cast<float>(radius + 1);
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
    return sprite;
}

std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
    // The outer edge stays one pixel inside the texture so that its soft rim is not cut off.
    const float c = diameter / 2.0f, outer = c - 1, inner = outer - thickness;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // The larger distance wins, so a pixel must lie within both edges. For Ring(140, 14),
            // outer is 69 and inner 55, and d = 62 gives -7, opaque.
            const float out = std::max(d - outer, inner - d);
            alpha[static_cast<std::size_t>(y) * diameter + x] = Coverage(out);
        }
    }
    return FromAlpha(diameter, diameter, alpha, "ring");
}

std::shared_ptr<engine::Sprite> Disc(int diameter) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
    const float c = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x)
            alpha[static_cast<std::size_t>(y) * diameter + x] =
                Coverage(std::hypot(x + 0.5f - c, y + 0.5f - c) - (c - 1));
    }
    return FromAlpha(diameter, diameter, alpha, "disc");
}

}  // namespace uigallery
