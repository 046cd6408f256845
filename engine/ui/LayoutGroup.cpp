/*
 * Measures and places the children of rows, columns and grids. The horizontal input step gathers
 * the children that take part and the later steps read that list, so it has to run first.
 * Measuring stores minimum, preferred and flexible totals per axis (0 horizontal, 1 vertical), and
 * placing shares out the group's actual size by them. Vertical measuring of a grid reads the
 * group's width, which must be settled by then. Positions are counted from the left and top edges
 * until SetChildAlongAxis turns them into anchored ones.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
void Put(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
}  // namespace

void LayoutGroup::Awake() {
    auto* rt = GetComponent<RectTransform>();
    // self() dereferences the RectTransform unchecked, so one has to exist from here on.
    if (rt == nullptr) rt = gameObject()->AddComponent<RectTransform>();
    rt->Attach(this);
}

void LayoutGroup::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

RectTransform& LayoutGroup::self() const {
    return *GetComponent<RectTransform>();
}

void LayoutGroup::SetDirty() {
    UISystem* ui = UISystem::Current();
    if (ui != nullptr && GetComponent<RectTransform>() != nullptr) ui->MarkGeometryChanged(&self());
}

// Rebuilds the list from direct children in sibling order, which is also the order of placement.
// The pointers are borrowed, so a child added, removed or switched off counts only after the next
// run.
void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    GameObject* o = gameObject();
    for (std::size_t i = 0; i < o->childCount(); ++i) {
        GameObject* child = o->GetChild(i);
        if (!child->activeInHierarchy()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (rt == nullptr || LayoutUtility::IgnoresLayout(rt)) continue;
        children_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    const Vector2 f = AlignmentFractions(childAlignment);
    return axis == 0 ? f.x : f.y;
}

// Splits the space left over by the alignment fraction. With size 200, padding 10 on both sides,
// 100 required and a fraction of 0.5, the surplus is 80 and the start 10 + 40 = 50. The required
// space must come without padding, which is added here.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    const float available = Get(self().size(), axis);
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// Keeps the child's size and only moves it. Both anchors go to the left or top edge, so the offset
// is measured from there to the pivot; y points up, hence the minus signs. At pos 10, with height
// 40 and pivot 0.5, y becomes -10 - 20 = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos) const {
    Vector2 anchorMin = child->anchorMin(), anchorMax = child->anchorMax();
    Put(anchorMin, axis, axis == 0 ? 0.0f : 1.0f);
    Put(anchorMax, axis, axis == 0 ? 0.0f : 1.0f);
    child->SetAnchors(anchorMin, anchorMax);
    const float size = Get(child->sizeDelta(), axis);
    Vector2 p = child->anchoredPosition();
    Put(p, axis, axis == 0 ? pos + size * child->pivot().x : -pos - size * (1 - child->pivot().y));
    child->SetAnchoredPosition(p);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) const {
    Vector2 anchorMin = child->anchorMin(), anchorMax = child->anchorMax();
    Put(anchorMin, axis, axis == 0 ? 0.0f : 1.0f);
    Put(anchorMax, axis, axis == 0 ? 0.0f : 1.0f);
    child->SetAnchors(anchorMin, anchorMax);
    Vector2 d = child->sizeDelta();
    Put(d, axis, std::max(0.0f, size));
    child->SetSizeDelta(d);
    Vector2 p = child->anchoredPosition();
    Put(p, axis, axis == 0 ? pos + size * child->pivot().x : -pos - size * (1 - child->pivot().y));
    child->SetAnchoredPosition(p);
}

// ---- rows and columns ----

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0);
}

// An uncontrolled child reports its own size as both minimum and preferred. Force expand still
// gives it a flexible share of at least 1, which widens its slot but not the child.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        min = preferred = Get(child->sizeDelta(), axis);
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis) {
    const float combinedPadding = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float totalMinV = combinedPadding, totalPreferredV = combinedPadding, totalFlexibleV = 0;
    // True across the stacking direction: for a column on axis 0 and for a row on axis 1. There
    // the largest child decides the totals; along the stack they add up.
    const bool alongOtherAxis = vertical_ != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMinV = std::max(min + combinedPadding, totalMinV);
            totalPreferredV = std::max(preferred + combinedPadding, totalPreferredV);
            totalFlexibleV = std::max(flexible, totalFlexibleV);
        } else {
            totalMinV += min + spacing;
            totalPreferredV += preferred + spacing;
            totalFlexibleV += flexible;
        }
    }
    // Each child added a spacing, but gaps lie only between children. Three of 20 with spacing 5
    // and padding 10 give 10 + 75 - 5 = 80.
    if (!alongOtherAxis && !children.empty()) {
        totalMinV -= spacing;
        totalPreferredV -= spacing;
    }
    totalPreferredV = std::max(totalMinV, totalPreferredV);
    SetLayoutInputForAxis(totalMinV, totalPreferredV, totalFlexibleV, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis) {
    const float size = Get(self().size(), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    const bool alongOtherAxis = vertical_ != (axis == 1);
    const float innerSize = size - (axis == 0 ? padding.left + padding.right : padding.top + padding.bottom);
    const auto& children = rectChildren();
    if (alongOtherAxis) {
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            ChildSizes(child, axis, min, preferred, flexible);
            // A flexible child fills the inner size, another stops at its preferred size, and
            // neither goes below its minimum. With 180 inside, minimum 20 and preferred 50, the
            // result is 180 or 50. std::clamp needs its bounds in order, which holds because
            // preferred is never below minimum.
            const float required = std::clamp(innerSize, min, flexible > 0 ? std::max(min, size) : preferred);
            const float start = GetStartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                const float offset = (required - Get(child->sizeDelta(), axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offset);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferred(axis);
    if (surplus > 0) {
        if (totalFlexible(axis) == 0) {
            // With nobody to take the surplus, the children are aligned as a block. The total
            // already contains the padding, so it is taken off before GetStartOffset adds it
            // again.
            pos = GetStartOffset(axis, totalPreferred(axis) - (axis == 0 ? padding.left + padding.right
                                                                         : padding.top + padding.bottom));
        } else {
            // Surplus per flexible unit: 100 left over for shares of 1 and 3 gives 25 and 75.
            flexibleMultiplier = surplus / totalFlexible(axis);
        }
    }
    // Says how far children grow from minimum towards preferred. With totals 100 and 200 and size
    // 150 it is 0.5, so a child of 20 and 60 gets 40. Equal totals would divide by zero; at 0 each
    // child then takes its minimum, which equals its preferred size.
    float minMaxLerp = 0;
    if (totalMin(axis) != totalPreferred(axis))
        minMaxLerp =
            std::clamp((size - totalMin(axis)) / (totalPreferred(axis) - totalMin(axis)), 0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        ChildSizes(child, axis, min, preferred, flexible);
        const float childSize = Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            // The child keeps its size and is aligned within its slot: 40 in a slot of 80 at 0.5
            // moves by 20.
            const float offset = (childSize - Get(child->sizeDelta(), axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offset);
        }
        pos += childSize + spacing;
    }
}

// ---- grid ----

int GridLayoutGroup::Columns(float width) const {
    const int count = static_cast<int>(rectChildren().size());
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == Constraint::FixedRowCount) {
        const int rows = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need 3 columns.
        return std::max(1, (count + rows - 1) / rows);
    }
    const float inner = width - padding.left - padding.right;
    const float step = cellSize.x + spacing.x;
    // Cells without a positive step would break the division, so all children go in one row.
    if (step <= 0) return std::max(1, count);
    // n cells have n - 1 gaps, so one spacing is added before dividing: width 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The small term keeps rounding from losing a column
    // that just fits.
    return std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns = 1, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        // The width passed does not matter here, as a fixed row count derives the columns from the
        // child count.
        minColumns = preferredColumns = Columns(0);
    } else {
        // Aims at a roughly square grid: 10 children prefer 4 columns, while the minimum stays at
        // one.
        preferredColumns = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count)))));
    }
    const float pad = padding.left + padding.right;
    // The flexible size of -1 reads as unset in LayoutUtility, so the grid itself asks for no
    // surplus.
    SetLayoutInputForAxis(pad + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          pad + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    const int columns = Columns(self().size().x);
    // An empty grid still reports the height of one row.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float h = padding.top + padding.bottom + (cellSize.y + spacing.y) * rows - spacing.y;
    SetLayoutInputForAxis(h, h, -1, 1);
}

// Places both axes at once, which is why the horizontal step does nothing.
void GridLayoutGroup::SetLayoutVertical() {
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    // Without children the column count below would be 0 and the row division would fail.
    if (count == 0) return;
    // Capped at the child count so that alignment sees only occupied columns: 2 children with room
    // for 5 are centred as 2 cells.
    const int columns = std::min(count, Columns(self().size().x));
    const int rows = (count + columns - 1) / columns;
    const float usedWidth = columns * cellSize.x + (columns - 1) * spacing.x;
    const float usedHeight = rows * cellSize.y + (rows - 1) * spacing.y;
    const float startX = GetStartOffset(0, usedWidth);
    const float startY = GetStartOffset(1, usedHeight);
    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1, counting from 0.
        const int col = i % columns, row = i / columns;
        SetChildAlongAxis(children[i], 0, startX + (cellSize.x + spacing.x) * col, cellSize.x);
        SetChildAlongAxis(children[i], 1, startY + (cellSize.y + spacing.y) * row, cellSize.y);
    }
}

}  // namespace engine::ui
