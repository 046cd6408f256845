#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {
class Template;
}

// Fills the polygon of the collider above it with animated decorations: spawn points on a grid inside
// the polygon, the decorations made once at first run and then only moved and replayed.
class PolygonParticleEmiter : public engine::Component {
  public:
    // This build is the mobile one: the decoration and particle budgets are cut to the share below.
    static constexpr bool IsCurrentPlatformAnyAndroidPlatform = true;

    engine::Rect maxBounds;
    float gridSpaceBetweenElements = 0.07f;
    float particelsPerSecond = 50;
    int maxParticels = 500;
    float howManyPercentStayOnMobile = 0.8f;
    bool prewarm = true;
    const engine::Template* particleTemplate = nullptr;
    std::vector<engine::Vector2> legalCordsList;

    engine::Vector2 GetRandomLegalParticlePosition() const;

  protected:
    void Start() override;

  private:
    void findLegalPositions();
};
