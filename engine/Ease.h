#pragma once

#include <string_view>

namespace engine {

// The easing curves of tweens: t in 0..1 of the duration to the fraction of the way from start to
// end. Every curve starts at 0 and ends at 1, except punch, which shakes and comes back to 0.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    Spring,
    Punch,
};

constexpr Ease kDefaultEase = Ease::OutExpo;

float Evaluate(Ease ease, float t);
std::string_view EaseName(Ease ease);

}  // namespace engine
