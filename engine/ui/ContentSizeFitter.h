#pragma once

#include "engine/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine::ui {

// Sizes its own rectangle to its layout sizes (a group's totals, a label's text) on either axis.
class ContentSizeFitter : public Component, public ILayoutController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    bool drivesChildren() const override { return false; }
    void SetDirty();

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

  private:
    void Fit(int axis);
};

}  // namespace engine::ui
