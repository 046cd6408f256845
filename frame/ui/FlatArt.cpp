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

float RaysPhase(float dx, float dy) {
    const float turn = (std::atan2(dy, dx) + kPi) / (2 * kPi) * kRaysCount;
    return turn - std::floor(turn);
}

float RaysFade(float d) {
    if (d >= 1) return 0;
    return std::pow(1 - d, 1.4f) * std::clamp(d * 6, 0.0f, 1.0f);
}

float RaysWedge(float phase, float d) {
    if (phase >= 0.5f) return 0;
    const float edgePixels =
        std::min(phase, 0.5f - phase) * (2 * kPi / kRaysCount) * d * (kRaysPictureSize / 2.0f);
    return std::clamp(edgePixels + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<engine::Sprite> Rays() {
    return Cached("rays", [] {
        constexpr int size = kRaysPictureSize;
        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
        const float c = size / 2.0f;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                const float d = std::hypot(dx, dy) / c;
                if (d >= 1) continue;
                const float lit = RaysWedge(RaysPhase(dx, dy), d) * RaysFade(d);
                alpha[static_cast<std::size_t>(y) * size + x] =
                    static_cast<std::uint8_t>(std::clamp(lit, 0.0f, 1.0f) * 255.0f + 0.5f);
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
