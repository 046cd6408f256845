#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine::ui {
class RectTransform;
class ScrollRect;
}  // namespace engine::ui

// A scroll view whose content fits inside it does not scroll: the content is pinned at its origin.
class ScrollClampedWhenFit : public engine::Component {
  public:
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    engine::Ref<engine::ui::RectTransform> scrollRectTransform;
    bool clamped = false;

  protected:
    void Awake() override;
    void Update() override;
};

// A scroll view that runs down from the top by itself until the player presses or wheels over it.
class ScrollRectAutoScroll : public engine::Component {
  public:
    float scrollSpeed = 1.0f;  // normalised positions per second
    engine::Ref<engine::ui::ScrollRect> scrollRect;
    bool scrollActive = true;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

// Doubles the wheel sensitivity of its scroll view on Windows; this build is not one, so it leaves it.
class IncreaseScrollSensitivityOnWindows : public engine::Component {
  public:
    static constexpr float windowsScrollSensitivityFactor = 2.0f;
    static bool RunsOnWindows();

  protected:
    void Start() override;
};
