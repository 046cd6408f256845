/*
 * Plays sprite animations as a state machine: each update adds scaled time to the current state,
 * follows any transitions that are due and shows the frame for the resulting time. The current
 * state is a pointer into the controller, so the controller's states must stay in place while it
 * is used. Bools keep their value until set again, while a trigger waits until a transition takes
 * it or it is reset.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"

namespace engine {

void Animator::Awake() {
    if (!controller) return;
    // The controller's defaults overwrite bools of the same name set before this point.
    for (const auto& [name, value] : controller->bools) bools_.insert_or_assign(name, value);
    const AnimationState* start = controller->defaultState.empty()
                                      ? (controller->states.empty() ? nullptr : &controller->states.front())
                                      : controller->Find(controller->defaultState);
    Enter(start, 0);
}

void Animator::Update() {
    Advance(Time::deltaTime() * speed);
}

void Animator::Enter(const AnimationState* state, float normalizedTime) {
    state_ = state;
    time_ = state != nullptr ? normalizedTime * state->length() : 0;
    ApplyFrame();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (layer != 0) {
        Log::Warning("Animator has one layer; layer " + std::to_string(layer) + " ignored");
        return;
    }
    const AnimationState* found = controller ? controller->Find(state) : nullptr;
    if (found == nullptr) {
        Log::Warning("Animator state not found: " + std::string(state));
        return;
    }
    // A time that is negative or not finite starts the state from its beginning.
    Enter(found, std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f);
}

void Animator::SetBool(std::string_view name, bool value) {
    bools_.insert_or_assign(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
    triggers_.insert(std::string(name));
}
void Animator::ResetTrigger(std::string_view name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) triggers_.erase(it);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    if (state_ == nullptr) return {};
    const float length = state_->length();
    // Time is not wrapped for looping states, so 2.5 means halfway through the third pass. A state
    // without length reports 1, as finished.
    return {state_->name, length > 0 ? time_ / length : 1.0f, length};
}

void Animator::Advance(float dt) {
    // Negative steps are ignored, so a negative speed freezes the animation instead of reversing
    // it.
    if (state_ == nullptr || dt < 0) return;
    time_ += dt;
    FollowTransitions();
    ApplyFrame();
}

void Animator::FollowTransitions() {
    if (!controller) return;
    // A chain of transitions is followed within one step, at most once per transition.
    for (std::size_t hops = 0; hops <= controller->transitions.size(); ++hops) {
        const AnimatorTransition* taken = nullptr;
        // The first match in list order wins.
        for (const auto& t : controller->transitions) {
            if (!t.from.empty() && (state_ == nullptr || t.from != state_->name)) continue;
            // Without this, a from-any transition held by a bool would re-enter its own state
            // again and again. One with a trigger may restart it.
            if (t.from.empty() && state_ != nullptr && t.to == state_->name && t.trigger.empty()) continue;
            if (t.trigger.empty() && t.boolName.empty() && !t.atEnd) continue;
            if (!t.trigger.empty() && triggers_.find(t.trigger) == triggers_.end()) continue;
            if (!t.boolName.empty() && GetBool(t.boolName) != t.boolValue) continue;
            if (t.atEnd && (state_ == nullptr || time_ < state_->length())) continue;
            taken = &t;
            break;
        }
        if (taken == nullptr) return;
        const AnimationState* next = controller->Find(taken->to);
        if (next == nullptr) return;
        // Used up only once the target is found, so one trigger drives one transition.
        if (!taken->trigger.empty()) ResetTrigger(taken->trigger);
        // Leaving a 1 s state at 1.05 s starts the next at 0.05 s, which keeps the timing even;
        // other transitions start at 0.
        const float overshoot = taken->atEnd && state_ != nullptr ? time_ - state_->length() : 0;
        state_ = next;
        time_ = std::max(overshoot, 0.0f);
    }
}

void Animator::ApplyFrame() {
    if (state_ == nullptr || state_->frames.empty()) return;
    auto* renderer = GetComponent<SpriteRenderer>();
    if (renderer == nullptr) return;
    const int count = static_cast<int>(state_->frames.size());
    // The small addition keeps a product rounded just below a whole number, such as 2.99996, from
    // showing the previous frame.
    int frame = static_cast<int>(std::floor(time_ * state_->framesPerSecond + 1e-4f));
    // With 8 frames, frame 9 loops round to 1, while a state that does not loop holds frame 7.
    frame = state_->loop ? ((frame % count) + count) % count : std::clamp(frame, 0, count - 1);
    renderer->sprite = state_->frames[static_cast<std::size_t>(frame)];
}

}  // namespace engine
