/*
 * Moves a content rectangle behind a view by dragging, wheel, inertia and springs. Each way of
 * moving proposes a content position, asks CalculateOffset how far that leaves the allowed range,
 * and writes the outcome through SetContentPosition, which touches only the enabled axes. While a
 * drag runs, Update measures the content's speed; after it ends, Update spends that speed as
 * inertia or pulls the content back. Update also reports changes of the normalized position,
 * whatever caused them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// A critically damped spring step: velocity is carried from call to call by the caller, and e
// approximates the exponential decay exp(-x) by a polynomial, which stays stable for long frames.
// The lower bound on smoothTime keeps the division defined.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // No overshoot past the target.
    if ((target - current > 0) == (result > target)) {
        result = target;
        velocity = deltaTime > 0 ? (result - target) / deltaTime : 0;
    }
    return result;
}

// Damps the distance dragged past an edge so that it approaches, but does not reach, the view's
// size: in a view of 100, an excess of 100 gives about 35 and one of 200 about 52. The sign is
// kept.
float ScrollRect::RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) return 0;
    const float a = std::abs(overStretch);
    return (1 - 1 / (a * 0.55f / viewSize + 1)) * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

RectTransform* ScrollRect::View() const {
    if (viewport) return viewport.get();
    return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v != nullptr ? v->rect() : Rect{};
}

// Takes the content's corners through screen space into the view's own space, so differing scales
// and rotations are accounted for; the result is their bounding box. It is empty when there is no
// content or the view's matrix cannot be inverted.
Rect ScrollRect::ContentBounds() const {
    RectTransform* v = View();
    if (!content || v == nullptr) return {};
    Vector2 corners[4];
    content->GetWorldCorners(corners);
    Vector2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const Vector2& c : corners) {
        Vector2 local;
        if (!v->ScreenPointToLocal(c, local)) return {};
        lo = {std::min(lo.x, local.x), std::min(lo.y, local.y)};
        hi = {std::max(hi.x, local.x), std::max(hi.y, local.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Returns the correction that brings the content back into range after a proposed move by delta,
// zero when it is already inside. With a view from -100 to 100 and content from -50 to 350, the
// gap at the low end gives -50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    Rect c = ContentBounds();
    c.x += delta.x;
    c.y += delta.y;
    auto axis = [](float cMin, float cMax, float vMin, float vMax) {
        // Content smaller than the view keeps to its start (left / top).
        if (cMax - cMin < vMax - vMin) return 0.0f;
        if (cMin > vMin) return vMin - cMin;
        if (cMax < vMax) return vMax - cMax;
        return 0.0f;
    };
    if (horizontal) {
        const float w = c.width, vw = view.width;
        // Content narrower than the view is aligned here with the left edge, and below with the
        // top edge, before axis is asked; axis deals with content that fills the view.
        offset.x = w < vw ? view.x - c.x : axis(c.x, c.xMax(), view.x, view.xMax());
    }
    if (vertical) {
        const float h = c.height, vh = view.height;
        offset.y = h < vh ? view.yMax() - c.yMax() : axis(c.y, c.yMax(), view.y, view.yMax());
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
    if (!content) return;
    Vector2 p = content->anchoredPosition();
    if (horizontal) p.x = position.x;
    if (vertical) p.y = position.y;
    if (p.x != content->anchoredPosition().x || p.y != content->anchoredPosition().y)
        content->SetAnchoredPosition(p);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* v = View();
    if (!content || v == nullptr) return;
    if (!v->ScreenPointToLocal(data.position, pointerStart_)) return;
    // From where the press began, so the threshold distance is not lost.
    Vector2 press;
    if (v->ScreenPointToLocal(data.pressPosition, press)) pointerStart_ = press;
    contentStart_ = content->anchoredPosition();
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* v = View();
    if (!dragging_ || !content || v == nullptr) return;
    Vector2 local;
    if (!v->ScreenPointToLocal(data.position, local)) return;
    // Measured from the start of the drag, not from the last event, so the damping below does not
    // build up from one event to the next.
    Vector2 position = contentStart_ + (local - pointerStart_);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content exactly at the edge; the elastic case then lets it out again by the
    // damped part. Pulled 100 too far in a view of 100, it ends about 35 past the edge.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    Vector2 delta = data.scrollDelta;
    // The wheel turned forward shows what is above: the content goes down.
    delta.y = -delta.y;
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        // The y part was negated above, so this restores its sign: a wheel turned forward by 1
        // moves the content right and shows what lies to the left.
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = -delta.y;
        delta.y = 0;
    }
    ScrollBy(delta * scrollSensitivity);
}

// Stops at the edges even in elastic mode and ends any running inertia. The result tells whether
// the content really moved, which ScrollFocus uses to decide if the focus should go on to another
// control.
bool ScrollRect::ScrollBy(Vector2 delta) {
    if (!content) return false;
    const Vector2 before = content->anchoredPosition();
    Vector2 position = before + delta;
    if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - before);
    SetContentPosition(position);
    velocity_ = {};
    return content->anchoredPosition() != before;
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
    // Otherwise the first drag frame after enabling would measure a speed from a stale position.
    hasPrevious_ = false;
}

void ScrollRect::Update() {
    if (!content) return;
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset({});
    Vector2 position = content->anchoredPosition();
    if (!dragging_ && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? position.x : position.y;
            float& v = axis == 0 ? velocity_.x : velocity_.y;
            const float off = axis == 0 ? offset.x : offset.y;
            if (movementType == MovementType::Elastic && off != 0) {
                p = SmoothDamp(p, p + off, v, elasticity, dt);
                if (std::abs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to the frame time makes the slowdown independent of the frame
                // rate: a rate of 0.25 halves the speed in half a second, whether in one step or
                // several. Speeds under 1 unit per second are cut to zero so that the motion ends.
                v *= std::pow(decelerationRate, dt);
                if (std::abs(v) < 1) v = 0;
                p += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Also brings the content back in one step when a resize has left it out of range.
            // Only the axis that hit an edge loses its speed.
            const Vector2 clamp = CalculateOffset(position - content->anchoredPosition());
            position += clamp;
            if (clamp.x != 0) velocity_.x = 0;
            if (clamp.y != 0) velocity_.y = 0;
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia && hasPrevious_) {
        const Vector2 now = content->anchoredPosition();
        const Vector2 measured = (now - previousPosition_) * (1 / dt);
        // Blends the measured speed in gradually, so one jerky frame does not set the speed at
        // release: at 0.02 seconds a fifth of the difference is taken, from 0.1 seconds on all of
        // it. Holding still before letting go lets the speed die away.
        const float k = std::min(1.0f, dt * 10);
        velocity_ = velocity_ + (measured - velocity_) * k;
    }
    previousPosition_ = content->anchoredPosition();
    hasPrevious_ = true;
    const Vector2 n = normalizedPosition();
    if (n.x != lastNormalized_.x || n.y != lastNormalized_.y) {
        lastNormalized_ = n;
        onValueChanged.Raise(n);
    }
}

// 0 is the left or bottom end and 1 the right or top. With a view from -100 to 100 and content 400
// high starting at -300, y is 200 / 200 = 1. An axis whose content fits is skipped, which also
// avoids dividing by zero.
Vector2 ScrollRect::normalizedPosition() const {
    const Rect view = ViewBounds(), c = ContentBounds();
    Vector2 n;
    if (c.width > view.width) n.x = (view.x - c.x) / (c.width - view.width);
    if (c.height > view.height) n.y = (view.y - c.y) / (c.height - view.height);
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 target) {
    if (!content) return;
    const Rect view = ViewBounds(), c = ContentBounds();
    Vector2 p = content->anchoredPosition();
    // Adds the difference between the present and the wanted scroll distance: at 200 of a range of
    // 200, a target of 0.25 moves the content by 200 - 50 = 150.
    if (c.width > view.width) p.x += (view.x - c.x) - target.x * (c.width - view.width);
    if (c.height > view.height) p.y += (view.y - c.y) - target.y * (c.height - view.height);
    SetContentPosition(p);
    velocity_ = {};
}

}  // namespace engine::ui
