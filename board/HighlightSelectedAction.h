#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine::ui {
class Image;
}

// Flashes a button's image to the button's pressed colour and back: it holds for half the duration,
// turns over a quarter and returns over the last quarter.
class HighlightSelectedAction : public engine::Component {
  public:
    engine::ui::Image* image = nullptr;

    void Highlight(float duration);
    void onColorUpdated(engine::Color color);
};
