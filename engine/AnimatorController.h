#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

// One animation state: sprite frames shown at a rate, looping or holding the last frame.
struct AnimationState {
    std::string name;
    std::vector<std::shared_ptr<Sprite>> frames;
    float framesPerSecond = 30;
    bool loop = true;

    float length() const {
        return frames.empty() || framesPerSecond <= 0 ? 0 : frames.size() / framesPerSecond;
    }
};

// A move between states. from empty: from any state. Every condition given must hold: the trigger is
// set (it is used up), the bool has the value, the state has played to its end.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string boolName;
    bool boolValue = true;
    bool atEnd = false;
};

// The states, transitions and bool defaults an Animator plays; shared between animators.
struct AnimatorController {
    std::vector<AnimationState> states;
    std::vector<AnimatorTransition> transitions;
    std::map<std::string, bool, std::less<>> bools;
    std::string defaultState;  // empty: the first state

    const AnimationState* Find(std::string_view name) const {
        for (const auto& s : states) {
            if (s.name == name) return &s;
        }
        return nullptr;
    }
};

}  // namespace engine
