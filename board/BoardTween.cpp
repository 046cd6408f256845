/*
 * Fades a renderer's colour, or its alpha alone, with a named tween that counts from 0 to 1. Both
 * functions take the same path: stop the tween already running under the renderer's name, then
 * either set the end value at once or start a tween whose steps blend from a captured start value.
 * They share TweenName, so a colour fade and an alpha fade of one renderer also replace each
 * other.
 */
#include "board/BoardTween.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Tweener.h"

namespace BoardTween {
namespace {

// The address tells live renderers apart, so fades of two renderers on one object do not stop each
// other.
std::string TweenName(const engine::Renderer* renderer) {
    return "color#" + std::to_string(reinterpret_cast<std::uintptr_t>(renderer));
}

}  // namespace

void ChangeColor(engine::Renderer* renderer, engine::Color target, float duration, float delay,
                 std::function<void()> onEnd) {
    if (renderer == nullptr) return;
    engine::Tweener* tweens = engine::Tweens();
    const std::string name = TweenName(renderer);
    // This comes before the immediate path too, or an older fade would go on overwriting the
    // colour set there.
    if (tweens != nullptr) tweens->Stop(renderer->gameObject(), name);
    if (tweens == nullptr || (duration <= 0 && delay <= 0)) {
        renderer->color = target;
        if (onEnd) onEnd();
        return;
    }
    engine::Ref<engine::Renderer> ref(renderer);
    // The first step fills this in, after the delay; the shared pointer gives copies of the
    // callback one start value.
    auto from = std::make_shared<std::optional<engine::Color>>();
    engine::TweenOptions options;
    options.ease = engine::Ease::Linear;
    options.delay = delay;
    options.name = name;
    tweens->ValueFloat(
        renderer->gameObject(), 0, 1, duration,
        [ref, from, target](float t) {
            engine::Renderer* r = ref.get();
            if (r == nullptr) return;
            if (!*from) *from = r->color;
            const engine::Color a = **from;
            // Red going from 0.2 to 1.0 stands at 0.2 + 0.8 * 0.5 = 0.6 when t is 0.5.
            r->color = engine::Color(a.r + (target.r - a.r) * t, a.g + (target.g - a.g) * t,
                                     a.b + (target.b - a.b) * t, a.a + (target.a - a.a) * t);
        },
        [ref, target, onEnd] {
            if (engine::Renderer* r = ref.get()) r->color = target;
            if (onEnd) onEnd();
        },
        options);
}

void FadeAlpha(engine::Renderer* renderer, float alpha, float duration, float delay,
               std::function<void()> onEnd) {
    if (renderer == nullptr) return;
    engine::Tweener* tweens = engine::Tweens();
    const std::string name = TweenName(renderer);
    if (tweens != nullptr) tweens->Stop(renderer->gameObject(), name);
    if (tweens == nullptr || (duration <= 0 && delay <= 0)) {
        renderer->color = renderer->color.WithAlpha(alpha);
        if (onEnd) onEnd();
        return;
    }
    engine::Ref<engine::Renderer> ref(renderer);
    auto from = std::make_shared<std::optional<float>>();
    engine::TweenOptions options;
    options.ease = engine::Ease::Linear;
    options.delay = delay;
    options.name = name;
    tweens->ValueFloat(
        renderer->gameObject(), 0, 1, duration,
        [ref, from, alpha](float t) {
            engine::Renderer* r = ref.get();
            if (r == nullptr) return;
            if (!*from) *from = r->color.a;
            r->color = r->color.WithAlpha(**from + (alpha - **from) * t);
        },
        [ref, alpha, onEnd] {
            // Sets the exact end value, whatever t the last step had.
            if (engine::Renderer* r = ref.get()) r->color = r->color.WithAlpha(alpha);
            if (onEnd) onEnd();
        },
        options);
}

}  // namespace BoardTween
