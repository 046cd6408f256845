#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Vector.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Base of the layout groups: places the active children that take part in layout inside its own
// rectangle less the padding, aligned by childAlignment, and reports its own sizes to its parent.
// Settings are plain fields; after changing one at run time call SetDirty.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
  public:
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void SetDirty();

    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    bool drivesChildren() const override { return true; }

    void CalculateLayoutInputHorizontal() override;

  protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    RectTransform& self() const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const;
    float totalMin(int axis) const { return totalMin_[axis]; }
    float totalPreferred(int axis) const { return totalPreferred_[axis]; }
    float totalFlexible(int axis) const { return totalFlexible_[axis]; }

  private:
    std::vector<RectTransform*> children_;
    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// A row or a column: children one after the other with spacing, sized from their min / preferred /
// flexible sizes when it controls their size, stretched by force expand.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);

  private:
    void ChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
};

// Children in cells of one size, filled row by row from the upper left; the column count follows
// the width, or is fixed by the constraint.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;

  private:
    int Columns(float width) const;
};

}  // namespace engine::ui
