#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine {
class Animator;
}
class PolygonParticleEmiter;

// One small animated decoration of a map: between random pauses it moves to a new place (inside its
// emitter's polygon, or one of its own positions), takes a new scale and plays one of its animations,
// each a state named like its clip; the state it starts in is the idle one.
class AnimatedBoardDecoration : public engine::Component {
  public:
    static constexpr int animatorLayerIndex = 0;

    engine::Animator* animator = nullptr;
    float minTimeBetweenAnimation = 4, maxTimeBetweenAnimation = 30;
    float minScale = 1, maxScale = 1;
    std::vector<engine::Vector3> positions;

    PolygonParticleEmiter* ParentEmiter() const { return parentEmiter.get(); }
    void ParentEmiter(PolygonParticleEmiter* emiter);
    bool inPolygonEmiter() const { return inPolygonEmiter_; }
    const std::vector<std::string>& animationNames() const { return animationNames_; }
    int currentAnimation() const { return currentAnimation_; }
    const std::string& defaultState() const { return defaultState_; }

    void InstantlyPlayFromRandomMoment();
    virtual void setupNewAnimation(float normalizedTime);

  protected:
    void Awake() override;

  private:
    engine::Routine animationLoop();

    engine::Ref<PolygonParticleEmiter> parentEmiter;
    bool inPolygonEmiter_ = false;
    std::vector<std::string> animationNames_;
    int currentAnimation_ = 0;
    std::string defaultState_;
};
