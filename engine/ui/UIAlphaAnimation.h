#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Tweener.h"

namespace engine::ui {

// Animates the alpha of its object: the canvas group there when it has one, else the colour alpha
// of its graphics. Animate records the alpha, runs the step (which sets the target alpha), then
// animates from the recorded alpha to the new one over the duration; Cancel stops where it stands.
class UIAlphaAnimation : public Component {
  public:
    Ease ease = Ease::InOutSine;

    float alpha() const;
    void SetAlpha(float alpha);

    void Animate(float duration, const std::function<void()>& step, std::function<void()> onComplete = {});
    void Cancel();
    bool animating() const;

  protected:
    void OnDisable() override { Cancel(); }

  private:
    Tweener::Id tween_ = 0;
};

}  // namespace engine::ui
