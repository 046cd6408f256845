#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"

namespace engine::ui {
class RectTransform;
}
class MainCanvasManager;

// Fits a centred panel to the horizontal safe area of the screen, as tall as the reference resolution.
class SafeAreaResizer : public engine::Component {
  public:
    using OnSafeAreaResizeEventHandler = engine::Event<>;

    engine::Ref<MainCanvasManager> mainCanvasManager;
    engine::ui::RectTransform* safeAreaTransform = nullptr;
    OnSafeAreaResizeEventHandler OnSafeAreaResize;

    // The panel width in reference units for a safe area of that many pixels; 0 on a zero-wide screen.
    static float SafeWidth(float safeAreaWidth, float referenceWidth, int screenWidth);
    void applySafeArea();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

  private:
    // 0 undefined, 1 portrait, 3 landscape: from the screen's sides (the desktop has no sensor).
    static int CurrentOrientation();
    void subscribe();
    int lastOrientation = 0;
};
