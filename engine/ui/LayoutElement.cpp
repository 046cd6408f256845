/*
 * Keeps per-object layout overrides attached to their RectTransform and answers what size a rect
 * asks for on an axis, 0 for width and 1 for height. Setters queue a rebuild only when a value
 * really differs; the LayoutUtility functions then merge the figures of the elements attached to
 * the rect.
 */
#include "engine/ui/LayoutElement.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void LayoutElement::Awake() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Attach(this);
}

void LayoutElement::OnDestroy() {
    if (auto* rt = GetComponent<RectTransform>()) rt->Detach(this);
}

// NaN and infinities become -1, the unset mark; NaN would also defeat the equality test, as it
// never equals itself.
void LayoutElement::Set(float& field, float v) {
    if (!std::isfinite(v)) v = -1;
    if (field == v) return;
    field = v;
    Changed();
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    if (ignoreLayout == ignore) return;
    ignoreLayout = ignore;
    Changed();
}

void LayoutElement::Changed() {
    UISystem* ui = UISystem::Current();
    auto* rt = GetComponent<RectTransform>();
    if (ui == nullptr || rt == nullptr) return;
    ui->MarkLayoutForRebuild(rt);
    // The parent is queued too, because these sizes feed its group's totals and the siblings'
    // places.
    if (RectTransform* parent = rt->parentRect()) ui->MarkLayoutForRebuild(parent);
}

namespace LayoutUtility {

namespace {
// The highest priority wins and ties take the larger value; disabled elements and negative or NaN
// values are passed over. So 80 at priority 1 beats 120 at priority 0, while an unset -1 leaves
// the 120.
template <typename Getter>
float Value(const RectTransform* rect, float fallback, Getter get) {
    if (rect == nullptr) return fallback;
    float best = fallback;
    int bestPriority = -1000;
    for (const auto& [component, e] : rect->layoutElements()) {
        if (!component->isActiveAndEnabled()) continue;
        const float v = get(e);
        if (!(v >= 0)) continue;
        const int priority = e->layoutPriority();
        if (priority > bestPriority) {
            best = v;
            bestPriority = priority;
        } else if (priority == bestPriority) {
            best = std::max(best, v);
        }
    }
    return best;
}
}  // namespace

float GetMinSize(const RectTransform* rect, int axis) {
    return Value(rect, 0, [axis](ILayoutElement* e) { return axis == 0 ? e->minWidth() : e->minHeight(); });
}

float GetPreferredSize(const RectTransform* rect, int axis) {
    const float pref = Value(rect, 0, [axis](ILayoutElement* e) {
        return axis == 0 ? e->preferredWidth() : e->preferredHeight();
    });
    // Never below the minimum: 50 and 30 give 50.
    return std::max(GetMinSize(rect, axis), pref);
}

float GetFlexibleSize(const RectTransform* rect, int axis) {
    return Value(rect, 0,
                 [axis](ILayoutElement* e) { return axis == 0 ? e->flexibleWidth() : e->flexibleHeight(); });
}

// Unlike the size getters, this needs a non-null rect.
bool IgnoresLayout(const RectTransform* rect) {
    for (const auto& [component, element] : rect->layoutElements()) {
        auto* e = dynamic_cast<LayoutElement*>(component);
        if (e != nullptr && e->isActiveAndEnabled() && e->ignoreLayout) return true;
    }
    return false;
}

}  // namespace LayoutUtility

}  // namespace engine::ui
