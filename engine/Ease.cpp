/*
 * Turns a tween's normalised time into eased progress with closed formulas and keeps no state.
 * Evaluate first brings t into 0..1, then picks the curve; the bounce cases are all mirrored or
 * scaled from OutBounce. EaseName indexes a table by the enum's value, so the order of the names
 * must follow the order of the enum.
 */
#include "engine/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal curvature that meet at 1 and have their lows at 0, 0.75, 0.9375 and
// 0.984375. Each later branch shifts t to its own low: t = 1.5 / 2.75 becomes 0 and gives 0.75.
float OutBounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // NaN and both infinities count as the end; clamp alone would let NaN through.
    if (!std::isfinite(t)) t = 1;
    t = std::clamp(t, 0.0f, 1.0f);
    // c1 sets how far the back curves overshoot, and c3 - c1 = 1 makes InBack end at 1. c4 and c5
    // are the angular speeds of the elastic sines.
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // The halves mirror each other around 0.5: t = 0.25 gives 0.125 and t = 0.75 gives
            // 0.875. The other in-out powers work alike.
            return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1 - std::pow(1 - t, 3.0f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4.0f);
        case Ease::InOutQuart:
            return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.0f) / 2;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InExpo:
            // The power alone would give 2^-10, about 0.001, at t = 0, so the end is pinned.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - std::pow(-2 * t + 2, 2.0f)) + 1) / 2;
        case Ease::InBack:
            // Dips below 0 before rising: t = 0.5 gives about -0.088.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
        case Ease::InOutBack:
            return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::InElastic:
            if (t == 0 || t == 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            // The formula would end near 1.0005, so both ends are returned exactly.
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5)) / 2 + 1;
        case Ease::Spring:
            // At t = 0.5 this is already about 1.05; at t = 1 the sine term fades to 0 and the
            // last factor to 1.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                   (1 + 1.2f * (1 - t));
        case Ease::Punch:
            // A decaying sine with a period of 0.3 that measures an offset, not progress, so it
            // must finish at exactly 0.
            if (t == 0 || t == 1) return 0;
            return std::pow(2.0f, -10 * t) * std::sin(t * 2 * kPi / 0.3f);
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

std::string_view EaseName(Ease ease) {
    static constexpr std::string_view kNames[] = {
        "linear",    "inQuad",     "outQuad",      "inOutQuad", "inCubic",   "outCubic",   "inOutCubic",
        "inQuart",   "outQuart",   "inOutQuart",   "inQuint",   "outQuint",  "inOutQuint", "inSine",
        "outSine",   "inOutSine",  "inExpo",       "outExpo",   "inOutExpo", "inCirc",     "outCirc",
        "inOutCirc", "inBack",     "outBack",      "inOutBack", "inBounce",  "outBounce",  "inOutBounce",
        "inElastic", "outElastic", "inOutElastic", "spring",    "punch"};
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "linear";
}

}  // namespace engine
