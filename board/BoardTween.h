#pragma once

#include <functional>

#include "engine/Color.h"

namespace engine {
class Renderer;
}

// Colour fades of the board's sprites and labels. The latest request for a renderer wins: it stops the
// one still running, so a fade never fights an older one. Linear, on game time.
namespace BoardTween {

// Tweens the renderer's colour to the target over the duration after the delay (from the colour it has
// when the tween starts); onEnd runs once at the end, not when a later request replaces this one. With
// no duration and no delay the colour is set at once and onEnd runs at once.
void ChangeColor(engine::Renderer* renderer, engine::Color target, float duration, float delay = 0,
                 std::function<void()> onEnd = {});

// The same for the alpha alone: the colour the renderer has at each step is kept, so a tint set while
// the fade runs is not undone by it.
void FadeAlpha(engine::Renderer* renderer, float alpha, float duration, float delay = 0,
               std::function<void()> onEnd = {});

}  // namespace BoardTween
