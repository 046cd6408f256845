/*
 * Draws small white sprites in memory whose shape lies only in the alpha channel. Each shape works
 * out a signed distance from the pixel centre to its edge, negative inside, and EdgeCoverage turns
 * that into a soft border one pixel wide.
 */
#include "engine/ui/FlatShapes.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

std::uint8_t EdgeCoverage(float signedDistance) {
    // On the edge itself the result is 128; half a pixel inside gives 255 and half a pixel outside
    // gives 0.
    return static_cast<std::uint8_t>(std::clamp(0.5f - signedDistance, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<Sprite> WhiteSpriteFromAlpha(int w, int h, const std::vector<std::uint8_t>& alpha,
                                             const char* name) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    // alpha is row by row and must not hold more than w * h entries.
    for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return Sprite::FromTexture(Texture::FromPixels(w, h, rgba), name);
}

std::shared_ptr<Sprite> RoundedPanel(int radius) {
    const int size = radius * 2 + 4;
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
    const float r = static_cast<float>(radius);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The nearest point of the inner square: corners measure to an arc centre, sides
            // straight across.
            const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
            alpha[static_cast<std::size_t>(y) * size + x] = EdgeCoverage(std::hypot(px - cx, py - cy) - r);
        }
    }
    auto sprite = WhiteSpriteFromAlpha(size, size, alpha, "panel");
    // Radius 8 gives a size of 20 and borders of 9, leaving 2 solid pixels in the middle to
    // stretch.
    const float border = static_cast<float>(radius + 1);
    sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
    return sprite;
}

std::shared_ptr<Sprite> Disc(int diameter) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
    const float c = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x)
            alpha[static_cast<std::size_t>(y) * diameter + x] =
                EdgeCoverage(std::hypot(x + 0.5f - c, y + 0.5f - c) - (c - 1));
    }
    return WhiteSpriteFromAlpha(diameter, diameter, alpha, "disc");
}

std::shared_ptr<Sprite> Ring(int diameter, int thickness) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
    const float c = diameter / 2.0f, outer = c - 1, inner = outer - thickness;
    for (int y = 0; y < diameter; ++y) {
        for (int x = 0; x < diameter; ++x) {
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            // The larger distance keeps only what is inside the outer circle and outside the inner
            // one. Ring(20, 3) is solid at 7.5 from the centre and empty at 5.
            alpha[static_cast<std::size_t>(y) * diameter + x] = EdgeCoverage(std::max(d - outer, inner - d));
        }
    }
    return WhiteSpriteFromAlpha(diameter, diameter, alpha, "ring");
}

}  // namespace engine::ui
