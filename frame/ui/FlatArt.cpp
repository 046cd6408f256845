/*
 * Makes white sprites for simple shapes from alpha coverage. Panels, discs and rings come from the
 * engine's shape helpers, while the outline ring and the rays are computed here pixel by pixel.
 * The rays' mask is the one shared result: PrefetchRays can start it on a thread, and Rays waits
 * for it and wraps it in a new sprite.
 */
#include "frame/ui/FlatArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ui/FlatShapes.h"

namespace {

constexpr float kPi = 3.14159265358979f;

using engine::ui::EdgeCoverage;
using engine::ui::WhiteSpriteFromAlpha;

// Made anew for each caller: a texture belongs to the engine that draws it.
template <typename Make>
std::shared_ptr<engine::Sprite> Cached(const std::string&, Make make) {
    return make();
}

// The rays' coverage, a quarter of a million pixels of trigonometry: worked out once a process (it is only
// numbers), on a thread of its own when asked for ahead.
std::shared_future<std::vector<std::uint8_t>> RaysMask(std::launch policy) {
    static std::mutex mutex;
    static std::shared_future<std::vector<std::uint8_t>> mask;
    // The lock makes the check and the assignment one step, so two threads cannot both start the
    // work. The policy of the first caller decides how it runs; later callers get the same future.
    std::lock_guard lock(mutex);
    if (!mask.valid()) {
        mask = std::async(policy, [] {
                   constexpr int size = FlatArt::kRaysPictureSize;
                   std::vector<std::uint8_t> alpha(static_cast<std::size_t>(size) * size);
                   const float c = size / 2.0f;
                   for (int y = 0; y < size; ++y) {
                       for (int x = 0; x < size; ++x) {
                           // Sampled at the pixel's centre and divided by half the size, so d is 1
                           // at the rim. A corner pixel has d of about 1.41, is skipped below and
                           // keeps its initial zero.
                           const float dx = x + 0.5f - c, dy = y + 0.5f - c;
                           const float d = std::hypot(dx, dy) / c;
                           if (d >= 1) continue;
                           const float lit =
                               FlatArt::RaysWedge(FlatArt::RaysPhase(dx, dy), d) * FlatArt::RaysFade(d);
                           // Adding 0.5 rounds to the nearest value: half lit gives 127.5 + 0.5 =
                           // 128.
                           alpha[static_cast<std::size_t>(y) * size + x] =
                               static_cast<std::uint8_t>(std::clamp(lit, 0.0f, 1.0f) * 255.0f + 0.5f);
                       }
                   }
                   return alpha;
               }).share();
    }
    return mask;
}

}  // namespace

namespace FlatArt {

std::shared_ptr<engine::Sprite> RoundedPanel(int radius) {
    return Cached("panel" + std::to_string(radius), [radius] { return engine::ui::RoundedPanel(radius); });
}

float RaysPhase(float dx, float dy) {
    // The angle becomes a count of wedges and its fraction the phase. An angle of pi/16 gives 8.5
    // wedges, phase 0.5, where the dark half begins.
    const float turn = (std::atan2(dy, dx) + kPi) / (2 * kPi) * kRaysCount;
    return turn - std::floor(turn);
}

float RaysFade(float d) {
    // Beyond the rim 1 - d would be negative, and a fractional power of that is not a number.
    if (d >= 1) return 0;
    return std::pow(1 - d, 1.4f) * std::clamp(d * 6, 0.0f, 1.0f);
}

float RaysWedge(float phase, float d) {
    if (phase >= 0.5f) return 0;
    // Distance to the nearer edge of the lit half, as an arc length in pixels. Phase 0.1 at d =
    // 0.5 lies about 5 pixels in and is fully lit; phase 0 lies on the edge and gets 0.5.
    const float edgePixels =
        std::min(phase, 0.5f - phase) * (2 * kPi / kRaysCount) * d * (kRaysPictureSize / 2.0f);
    return std::clamp(edgePixels + 0.5f, 0.0f, 1.0f);
}

std::shared_ptr<engine::Sprite> RoundedRing(int radius, int thickness) {
    return Cached(
        "roundring" + std::to_string(radius) + "_" + std::to_string(thickness), [radius, thickness] {
            // Radius 10 gives a side of 24, so the corner centres at 10 and 14 leave a straight
            // run of 4 pixels between them.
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
                    // With radius 10 and thickness 2, d = 9 gives edge -1, within the band; d = 11
                    // gives 1 and d = 5 gives 3, both outside it.
                    alpha[static_cast<std::size_t>(y) * size + x] = EdgeCoverage(edge);
                }
            }
            auto sprite = WhiteSpriteFromAlpha(size, size, alpha, "roundring");
            // One pixel more than the radius keeps the whole curve in the unstretched corners.
            const float border = static_cast<float>(radius + 1);
            sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = border;
            return sprite;
        });
}

std::shared_ptr<engine::Sprite> Rays() {
    return Cached("rays", [] {
        // After a prefetch, get waits for that thread; otherwise the deferred work runs here,
        // inside the first call.
        return WhiteSpriteFromAlpha(kRaysPictureSize, kRaysPictureSize, RaysMask(std::launch::deferred).get(),
                                    "rays");
    });
}

void PrefetchRays() {
    // Dropping the returned future does not block, because RaysMask keeps its own shared copy.
    RaysMask(std::launch::async);
}

std::shared_ptr<engine::Sprite> Disc(int diameter) {
    return Cached("disc" + std::to_string(diameter), [diameter] { return engine::ui::Disc(diameter); });
}

std::shared_ptr<engine::Sprite> Ring(int diameter, int thickness) {
    return Cached("ring" + std::to_string(diameter) + "x" + std::to_string(thickness),
                  [diameter, thickness] { return engine::ui::Ring(diameter, thickness); });
}

}  // namespace FlatArt
