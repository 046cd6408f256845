/*
 * Scatters decorations over the area of a polygon collider found on the object or a parent. Start
 * first lowers the limits on Android, then collects the grid points inside the polygon, and only
 * then places the prewarmed copies, which draw from that list. GetRandomLegalParticlePosition
 * serves later placements from the same list.
 */
#include "board/PolygonParticleEmiter.h"

#include <cmath>
#include <random>

#include "board/AnimatedBoardDecoration.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Random.h"
#include "engine/Template.h"

namespace {

float RandomBetween(float lo, float hi) {
    // The engine's generator gives integers; a fine integer grid is uniform enough for placement.
    constexpr int kSteps = 1 << 20;
    // Range leaves out its upper bound, so the extra 1 lets hi itself come up.
    return lo + (hi - lo) * static_cast<float>(engine::Random::Range(0, kSteps + 1)) / kSteps;
}

}  // namespace

void PolygonParticleEmiter::Start() {
    if (particleTemplate == nullptr) {
        engine::Log::Error("PolygonParticleEmiter: trzeba ustawić szablon cząsteczki (" +
                           gameObject()->name() + ")");
        engine::Destroy(gameObject());
        return;
    }
    if (IsCurrentPlatformAnyAndroidPlatform) {
        particelsPerSecond *= howManyPercentStayOnMobile;
        maxParticels =
            static_cast<int>(std::nearbyint(howManyPercentStayOnMobile * static_cast<float>(maxParticels)));
    }
    findLegalPositions();
    if (!prewarm || legalCordsList.empty()) return;
    for (int i = 0; i < maxParticels; ++i) {
        engine::GameObject* made = engine::Instantiate(particleTemplate, gameObject());
        if (made == nullptr) continue;
        // Points are drawn independently, so two copies may share one.
        const engine::Vector2 at = legalCordsList[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(legalCordsList.size())))];
        made->transform().SetLocalPosition({at.x, at.y, 0});
        auto* decoration = made->GetComponent<AnimatedBoardDecoration>();
        if (decoration == nullptr) continue;
        decoration->ParentEmiter(this);
        // Every second copy starts partway through its animation, so the group does not move in
        // unison.
        if (i % 2 == 0) decoration->InstantlyPlayFromRandomMoment();
    }
}

void PolygonParticleEmiter::findLegalPositions() {
    auto* collider = gameObject()->GetComponentInParent<engine::PolygonCollider2D>();
    if (collider == nullptr) return;
    legalCordsList.clear();
    // The spacing is a divisor below, so zero or less stops here with an empty list.
    if (gridSpaceBetweenElements <= 0) {
        engine::Log::Error("PolygonParticleEmiter: grid spacing must be above 0 (" + gameObject()->name() +
                           ")");
        return;
    }
    // Counted steps rather than an accumulated coordinate, so that rounding adds no extra column.
    const int columns = static_cast<int>(std::ceil(maxBounds.width / gridSpaceBetweenElements));
    const int rows = static_cast<int>(std::ceil(maxBounds.height / gridSpaceBetweenElements));
    for (int i = 0; i < columns; ++i) {
        const float x = maxBounds.x + static_cast<float>(i) * gridSpaceBetweenElements;
        if (x >= maxBounds.xMax()) break;
        for (int j = 0; j < rows; ++j) {
            const float y = maxBounds.y + static_cast<float>(j) * gridSpaceBetweenElements;
            if (y >= maxBounds.yMax()) break;
            // The collider is tested in world space, but the local point is stored, since copies
            // are placed as children of this object.
            const engine::Vector3 world = transform().TransformPoint({x, y, 0});
            if (collider->OverlapPoint({world.x, world.y})) legalCordsList.push_back({x, y});
        }
    }
}

// Shifts a random grid point by up to half a cell each way, which hides the grid. Only the grid
// point was tested, so near an edge the result can lie slightly outside the polygon. An empty list
// gives the local origin.
engine::Vector2 PolygonParticleEmiter::GetRandomLegalParticlePosition() const {
    if (legalCordsList.empty()) return {0, 0};
    const engine::Vector2 at = legalCordsList[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(legalCordsList.size())))];
    const float half = gridSpaceBetweenElements / 2;
    return {at.x + RandomBetween(-half, half), at.y + RandomBetween(-half, half)};
}
