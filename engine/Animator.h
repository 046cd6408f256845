#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/AnimatorController.h"
#include "engine/Component.h"

namespace engine {

// Where an animator is: the state's name, how far through it (1 = one full play; loops go on past 1)
// and its length in seconds.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    bool IsName(std::string_view n) const { return name == n; }
};

// Plays sprite-frame states on the SpriteRenderer of its object, moved between states by triggers,
// bools and state ends. One layer (0); other layer numbers are refused with a warning.
class Animator : public Component {
  public:
    std::shared_ptr<const AnimatorController> controller;
    float speed = 1;

    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
    // Advances by dt seconds at once (Update does it with the frame time).
    void Advance(float dt);

  protected:
    void Awake() override;
    void Update() override;

  private:
    void Enter(const AnimationState* state, float normalizedTime);
    void ApplyFrame();
    void FollowTransitions();

    const AnimationState* state_ = nullptr;
    float time_ = 0;  // seconds into the state
    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
};

}  // namespace engine
