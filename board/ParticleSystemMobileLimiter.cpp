/*
 * Scales emission rate and particle cap in place, once, at start; with the default share a cap of
 * 60 becomes 48. No platform is checked here.
 */
#include "board/ParticleSystemMobileLimiter.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"

void ParticleSystemMobileLimiter::Start() {
    for (auto* particles : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        particles->rateOverTimeMultiplier *= howManyPercentStayOnMobile;
        // Halves to the even neighbour.
        particles->maxParticles = static_cast<int>(
            std::nearbyint(howManyPercentStayOnMobile * static_cast<float>(particles->maxParticles)));
    }
}
