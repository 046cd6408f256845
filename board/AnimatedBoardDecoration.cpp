/*
 * Keeps a decoration moving through a coroutine that Awake starts: a random pause, a wait for the
 * idle state, then a new place, scale and animation. Awake first records the idle state's name and
 * collects the other state names, which the loop and the animation pick rely on.
 * InstantlyPlayFromRandomMoment goes through the same setupNewAnimation, but enters the animation
 * at a random point instead of its start.
 */
#include "board/AnimatedBoardDecoration.h"

#include "board/PolygonParticleEmiter.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace {

float RandomBetween(float lo, float hi) {
    constexpr int kSteps = 1 << 20;
    // Range leaves out its upper bound, so draws run from 0 to kSteps and hi itself can come up.
    // With lo 4 and hi 30, a draw of half kSteps gives 17.
    return lo + (hi - lo) * static_cast<float>(engine::Random::Range(0, kSteps + 1)) / kSteps;
}

}  // namespace

void AnimatedBoardDecoration::ParentEmiter(PolygonParticleEmiter* emiter) {
    parentEmiter = engine::Ref<PolygonParticleEmiter>(emiter);
    inPolygonEmiter_ = emiter != nullptr;
}

void AnimatedBoardDecoration::Awake() {
    if (animator == nullptr) animator = GetComponent<engine::Animator>();
    if (animator != nullptr) {
        defaultState_ = animator->GetCurrentAnimatorStateInfo(animatorLayerIndex).name;
        if (animator->controller)
            for (const auto& state : animator->controller->states)
                if (state.name != defaultState_) animationNames_.push_back(state.name);
    }
    transform().SetLocalScale({maxScale, maxScale, maxScale});
    StartRoutine(animationLoop());
}

engine::Routine AnimatedBoardDecoration::animationLoop() {
    co_await engine::WaitSeconds(RandomBetween(minTimeBetweenAnimation, maxTimeBetweenAnimation));
    while (true) {
        // A missing animator ends the wait at once, so the decoration still changes place and
        // scale.
        co_await engine::WaitUntil([this] {
            return animator == nullptr ||
                   animator->GetCurrentAnimatorStateInfo(animatorLayerIndex).name == defaultState_;
        });
        setupNewAnimation(0);
        co_await engine::EndOfFrame();
        // Adding the length of the state now playing makes the pause count from about its end: a 2
        // second clip and a drawn pause of 10 give a wait of 12.
        const float playing = animator ? animator->GetCurrentAnimatorStateInfo(animatorLayerIndex).length : 0;
        co_await engine::WaitSeconds(RandomBetween(minTimeBetweenAnimation, maxTimeBetweenAnimation) +
                                     playing);
    }
}

void AnimatedBoardDecoration::setupNewAnimation(float normalizedTime) {
    if (inPolygonEmiter_ && parentEmiter) {
        const engine::Vector2 at = parentEmiter->GetRandomLegalParticlePosition();
        transform().SetLocalPosition({at.x, at.y, 0});
    } else if (!positions.empty()) {
        transform().SetLocalPosition(positions[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(positions.size())))]);
    }
    // Equal bounds keep the scale Awake set, maxScale.
    if (minScale != maxScale) {
        const float s = RandomBetween(minScale, maxScale);
        transform().SetLocalScale({s, s, s});
    }
    if (!animationNames_.empty() && animator != nullptr) {
        currentAnimation_ = engine::Random::Range(0, static_cast<int>(animationNames_.size()));
        animator->Play(animationNames_[static_cast<std::size_t>(currentAnimation_)], animatorLayerIndex,
                       normalizedTime);
    }
}

void AnimatedBoardDecoration::InstantlyPlayFromRandomMoment() {
    setupNewAnimation(RandomBetween(0, 1));
}
