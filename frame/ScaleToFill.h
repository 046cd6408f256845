#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Vector.h"

namespace engine::ui {
class Canvas;
class RectTransform;
}  // namespace engine::ui
class MainCanvasManager;
class SafeAreaResizer;

// Scales an element uniformly until it covers the rectangle of its nearest canvas (full-screen backdrops).
class ScaleToFillParentCanvas : public engine::Component {
  public:
    bool InitialFillIsDone() const { return initialiFillIsDone; }
    void refreshScale();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine startUp();
    void refreshScale(engine::Vector2 parentSize);

    engine::ui::RectTransform* rectTransfrom = nullptr;
    engine::ui::Canvas* parentCanvas = nullptr;
    engine::Ref<MainCanvasManager> mainCanvasManager;
    bool initialiFillIsDone = false;
};

// The same against a given rectangle, refreshed also when the safe area is fitted again.
class ScaleToFillRectTransform : public engine::Component {
  public:
    engine::ui::RectTransform* thisRectTransform = nullptr;
    engine::ui::RectTransform* rectTransformToFitIn = nullptr;
    engine::Ref<MainCanvasManager> mainCanvasManager;
    engine::Ref<SafeAreaResizer> safeAreaResizer;

    bool InitialFillIsDone() const { return initialiFillIsDone; }
    void refreshScale();
    void OnSafeAreaResized() { refreshScale(); }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine startUp();

    bool initialiFillIsDone = false;
};

// Scales the element to cover the parent size; untouched without a rectangle or with a zero side.
void ScaleRectToFill(engine::ui::RectTransform* element, engine::Vector2 parentSize);
