/*
 * Fades an object's alpha by sampling it before and after a caller's step and letting the Tweener
 * run between the two, with tween_ as the running id or 0.
 */
#include "engine/ui/UIAlphaAnimation.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
constexpr const char* kTweenName = "UIAlphaAnimation";
}

float UIAlphaAnimation::alpha() const {
    if (auto* group = GetComponent<CanvasGroup>()) return group->alpha;
    if (auto* graphic = GetComponent<Graphic>()) return graphic->color.a;
    return 1;
}

void UIAlphaAnimation::SetAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = alpha;
        return;
    }
    for (auto* graphic : gameObject()->GetComponents<Graphic>()) graphic->color.a = alpha;
}

void UIAlphaAnimation::Animate(float duration, const std::function<void()>& step,
                               std::function<void()> onComplete) {
    Cancel();
    const float from = alpha();
    if (step) step();
    const float to = alpha();
    // The start value goes back before the tween begins, so the step's target is not left on the
    // object.
    SetAlpha(from);
    Tweener* tweens = Tweens();
    if (tweens == nullptr) return;
    TweenOptions options;
    options.ease = ease;
    options.name = kTweenName;
    // The callbacks test this Ref before use, so a component that is gone by then is skipped.
    Ref<UIAlphaAnimation> self(this);
    tween_ = tweens->ValueFloat(
        gameObject(), from, to, duration,
        [self](float a) {
            if (self) self->SetAlpha(a);
        },
        [self, done = std::move(onComplete)] {
            if (!self) return;
            // Cleared before done runs: a callback that starts another Animate stores a new id,
            // which clearing afterwards would wipe.
            self->tween_ = 0;
            if (done) done();
        },
        options);
}

void UIAlphaAnimation::Cancel() {
    if (tween_ == 0) return;
    tween_ = 0;
    if (Tweener* tweens = Tweens()) tweens->Stop(gameObject(), kTweenName);
}

bool UIAlphaAnimation::animating() const {
    Tweener* tweens = Tweens();
    return tween_ != 0 && tweens != nullptr && tweens->IsRunning(tween_);
}

}  // namespace engine::ui
