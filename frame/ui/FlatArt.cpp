#include "frame/ui/FlatArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

std::uint8_t Coverage(float signedDistance) {
    // One pixel of anti-aliasing across the edge.
    return static_cast<std::uint8_t>(std::clamp(0.5f - signedDistance, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::shared_ptr<engine::Sprite> FromAlpha(int w, int h, const std::vector<std::uint8_t>& alpha,
                                          const char* name) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    return engine::Sprite::FromTexture(engine::Texture::FromPixels(w, h, rgba), name);
}

// Made anew for each caller: a texture belongs to the engine that draws it.
template <typename Make>
std::shared_ptr<engine::Sprite> Cached(const std::string&, Make make) {
    return make();
}

}  // namespace

namespace FlatArt {

std::shared_ptr<engine::Sprite> RoundedPanel(int radius) {
    return Cached("panel" + std::to_string(radius), [radius] {
        const int size = radius * 2 + 4;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
        const float r = static_cast<float>(radius);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
                alpha[static_cast<std::size_t>(y) * size + x] = Coverage(std::hypot(px - cx, py - cy) - r);
            }
        }
        auto sprite = FromAlpha(size, size, alpha, "panel");
        const float border = static_cast<float>(radius + 1);
        sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
        return sprite;
    });
}

std::shared_ptr<engine::Sprite> RoundedRing(int radius, int thickness) {
    return Cached(
        "roundring" + std::to_string(radius) + "_" + std::to_string(thickness), [radius, thickness] {
            const int size = radius * 2 + 4;
            std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
            const float r = static_cast<float>(radius), inner = r - static_cast<float>(thickness);
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    const float px = x + 0.5f, py = y + 0.5f;
                    const float cx = std::clamp(px, r, size - r), cy = std::clamp(py, r, size - r);
                    const float d = std::hypot(px - cx, py - cy);
                    // Clear outside the rim and inside the hole; the corner clamp keeps the sides straight.
                    const float edge = std::max(d - r, inner - d);
                    alpha[static_cast<std::size_t>(y) * size + x] = Coverage(edge);
                }
            }
            auto sprite = FromAlpha(size, size, alpha, "roundring");
            const float border = static_cast<float>(radius + 1);
            sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
            return sprite;
        });
}

std::shared_ptr<engine::Sprite> Rays() {
    return Cached("rays", [] {
        constexpr int size = 512;
        constexpr int rays = 16;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
        const float c = size / 2.0f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                const float d = std::hypot(dx, dy) / c;
                if (d >= 1) continue;
                // Wedges of a sixteenth of a turn each, half lit; soft edges over about a pixel at the rim.
                const float turn = (std::atan2(dy, dx) + kPi) / (2 * kPi) * rays;
                const float phase = turn - std::floor(turn);
                const float edgePixels = std::min(phase, 0.5f - phase) * (2 * kPi / rays) * d * c;
                const float wedge = phase < 0.5f ? std::clamp(edgePixels + 0.5f, 0.0f, 1.0f) : 0.0f;
                const float fade = std::pow(1 - d, 1.4f) * std::clamp(d * 6, 0.0f, 1.0f);
                alpha[static_cast<std::size_t>(y) * size + x] =
                    static_cast<std::uint8_t>(std::clamp(wedge * fade, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
        return FromAlpha(size, size, alpha, "rays");
    });
}

std::shared_ptr<engine::Sprite> Disc(int diameter) {
    return Cached("disc" + std::to_string(diameter), [diameter] {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
        const float c = diameter / 2.0f;
        for (int y = 0; y < diameter; ++y) {
            for (int x = 0; x < diameter; ++x)
                alpha[static_cast<std::size_t>(y) * diameter + x] =
                    Coverage(std::hypot(x + 0.5f - c, y + 0.5f - c) - (c - 1));
        }
        return FromAlpha(diameter, diameter, alpha, "disc");
    });
}

std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness) {
    return Cached("ring" + std::to_string(diameter) + "x" + std::to_string(thickness), [diameter, thickness] {
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(diameter) * diameter);
        const float c = diameter / 2.0f, outer = c - 1, inner = outer - thickness;
        for (int y = 0; y < diameter; ++y) {
            for (int x = 0; x < diameter; ++x) {
                const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
                alpha[static_cast<std::size_t>(y) * diameter + x] = Coverage(std::max(d - outer, inner - d));
            }
        }
        return FromAlpha(diameter, diameter, alpha, "ring");
    });
}

}  // namespace FlatArt
