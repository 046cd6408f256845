#pragma once

#include "engine/Component.h"
#include "engine/Vector.h"

namespace engine::ui {

// Chooses its canvas's scale factor: constant, or from the screen against a reference resolution,
// blending width and height in log space (match 0 follows the width, 1 the height).
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float referencePixelsPerUnit = 100;
    float scaleFactor = 1;  // ConstantPixelSize

    static float ScaleFor(Vector2 screen, Vector2 reference, float match);
    float CurrentScaleFactor(Vector2 screen) const;

  protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine::ui
