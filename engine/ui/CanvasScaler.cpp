/*
 * Turns a screen size into a canvas scale, and registers with the Canvas on the same object from
 * Awake to OnDestroy.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

float CanvasScaler::ScaleFor(Vector2 screen, Vector2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    match = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // With a screen of 1600x600 against 800x600 the logs are 1 and 0, so match 0.5 gives 2^0.5,
    // about 1.41.
    return std::pow(2.0f, logWidth + (logHeight - logWidth) * match);
}

void CanvasScaler::Awake() {
    if (auto* canvas = GetComponent<Canvas>()) canvas->scaler_ = this;
}

void CanvasScaler::OnDestroy() {
    // Leaves the canvas alone if another scaler has since taken the slot.
    if (auto* canvas = GetComponent<Canvas>(); canvas != nullptr && canvas->scaler_ == this)
        canvas->scaler_ = nullptr;
}

float CanvasScaler::CurrentScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    return ScaleFor(screen, referenceResolution, matchWidthOrHeight);
}

}  // namespace engine::ui
