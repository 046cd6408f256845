#pragma once

#include "engine/Component.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine::ui {

class RectTransform;

// Overrides the layout sizes of its object (values below 0 are not set); ignoreLayout takes the
// object out of its parent's group.
class LayoutElement : public Component, public ILayoutElement {
  public:
    bool ignoreLayout = false;

    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return 1; }

    void SetMinWidth(float v) { Set(minWidth_, v); }
    void SetMinHeight(float v) { Set(minHeight_, v); }
    void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
    void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
    void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
    void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
    void SetIgnoreLayout(bool ignore);

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

  private:
    void Set(float& field, float v);
    void Changed();

    float minWidth_ = -1, minHeight_ = -1, preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;
};

// The layout sizes of an element as its parent group sees them.
namespace LayoutUtility {
float GetMinSize(const RectTransform* rect, int axis);
float GetPreferredSize(const RectTransform* rect, int axis);
float GetFlexibleSize(const RectTransform* rect, int axis);
bool IgnoresLayout(const RectTransform* rect);
}  // namespace LayoutUtility

}  // namespace engine::ui
