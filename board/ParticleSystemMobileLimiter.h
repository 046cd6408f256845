#pragma once

#include "engine/Component.h"

// Thins the particle systems on its object and below to a share of their rate and count.
class ParticleSystemMobileLimiter : public engine::Component {
  public:
    float howManyPercentStayOnMobile = 0.8f;

  protected:
    void Start() override;
};
