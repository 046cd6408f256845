/*
 * Keeps a number inside a range and converts it to anchors for display and back from pointer
 * positions. Pointer input, arrow steps and range changes all end in SetValue, which clamps,
 * stores, updates the visuals and then notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

bool Slider::IsInteractable() const {
    return interactable && Selectable::IsInteractable();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// Not-a-number is replaced first because std::clamp would let it through. Rounding can step
// outside the range, hence the second clamp: in 0.4..2.6 the value 2.6 rounds to 3 and comes back
// to 2.
float Slider::Clamp(float v) const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

// The ends are stored as given, even in reverse order. Setting the value again pulls it into the
// new range and raises the event if that changes it.
void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = std::isnan(minValue) ? 0 : minValue;
    maxValue_ = std::isnan(maxValue) ? minValue_ : maxValue;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    SetValue(value_);
}

// Compares after clamping, so pushing past an end raises nothing. Value and visuals are up to date
// before listeners run.
void Slider::SetValue(float value, bool notify) {
    const float v = Clamp(value);
    const bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(v);
}

float Slider::normalizedValue() const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (hi - lo <= 0) return 0;
    return (value_ - lo) / (hi - lo);
}

void Slider::SetNormalizedValue(float t, bool notify) {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(t)) t = 0;
    SetValue(lo + (hi - lo) * std::clamp(t, 0.0f, 1.0f), notify);
}

// A value a quarter along gives a fill of 0..0.25, or 0.75..1 when reversed. The handle gets equal
// anchors on the axis, so it sits at one point.
void Slider::UpdateVisuals() {
    float t = normalizedValue();
    if (reversed()) t = 1 - t;
    const int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed()) {
            (axis == 0 ? lo.x : lo.y) = t;
        } else {
            (axis == 0 ? hi.x : hi.y) = t;
        }
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        (axis == 0 ? lo.x : lo.y) = t;
        (axis == 0 ? hi.x : hi.y) = t;
        handle->SetAnchors(lo, hi);
    }
}

// The inverse of UpdateVisuals: 50 units into a 200 wide track gives 0.25, or 0.75 when reversed.
// A point that cannot be converted leaves the value alone.
void Slider::SetFromPointer(Vector2 screen) {
    auto* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (rt == nullptr || !rt->ScreenPointToLocal(screen, local)) return;
    const Rect r = rt->rect();
    float t = horizontal() ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                           : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.0f, 1.0f);
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!IsInteractable()) return;
    SetFromPointer(data.position);
}

void Slider::OnBeginDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

// An arrow along the axis is used up even at the end of the range, so the focus stays. A slider
// that is not interactable passes every arrow on.
void Slider::OnMove(MoveDirection move) {
    if (!IsInteractable()) {
        Selectable::OnMove(move);
        return;
    }
    const float step = wholeNumbers_ ? 1 : std::abs(maxValue_ - minValue_) * 0.1f;
    float sign = 0;
    if (horizontal()) {
        if (move == MoveDirection::Right) sign = 1;
        if (move == MoveDirection::Left) sign = -1;
    } else {
        if (move == MoveDirection::Up) sign = 1;
        if (move == MoveDirection::Down) sign = -1;
    }
    // Moves across the slider leave it.
    if (sign == 0) {
        Selectable::OnMove(move);
        return;
    }
    if (reversed()) sign = -sign;
    SetValue(value_ + sign * step);
}

}  // namespace engine::ui
