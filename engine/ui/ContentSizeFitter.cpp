/*
 * Resizes its own rectangle to the minimum or preferred size that LayoutUtility reports, one axis
 * per layout call. It attaches to the RectTransform in Awake, and enabling or disabling it marks
 * the geometry as changed.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void ContentSizeFitter::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Attach(this);
}

void ContentSizeFitter::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

void ContentSizeFitter::SetDirty() {
    UISystem* ui = UISystem::Current();
    if (auto* rt = GetComponent<RectTransform>(); ui != nullptr && rt != nullptr) ui->MarkGeometryChanged(rt);
}

void ContentSizeFitter::Fit(int axis) {
    auto* rt = GetComponent<RectTransform>();
    if (rt == nullptr) return;
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    // An unconstrained axis returns before any measuring, so a size set by hand on that axis
    // stays.
    if (mode == FitMode::Unconstrained) return;
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis)
                                                : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? Axis::Horizontal : Axis::Vertical, size);
}

}  // namespace engine::ui
