#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

class RectTransform;

// Scrolls its content inside a viewport by drag, flick and wheel. Past the edges the content
// stretches and springs back (elastic), stops (clamped) or goes on (unrestricted). After a drag it
// coasts and slows down (inertia). Put a RectMask on the viewport to clip the content to it.
// A drag begun on a button in the content scrolls (the button's press is dropped).
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rect transform unless set
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back, about
    bool inertia = true;
    float decelerationRate = 0.135f;  // of the speed left after one second
    float scrollSensitivity = 30;     // canvas units per wheel notch
    Event<Vector2> onValueChanged;    // the normalised position

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // 0 at the left / bottom edge, 1 at the right / top; 0 on an axis the content does not exceed.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }

    // Moves the content by delta (canvas units; +y brings up what lies below), kept inside its range
    // unless unrestricted, as the wheel does; whether it moved.
    bool ScrollBy(Vector2 delta);

    // The content's bounds in the viewport's space, and the viewport's own.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    // The spring of the elastic edge: how far a pull of overStretch shows (pure).
    static float RubberDelta(float overStretch, float viewSize);

  protected:
    void OnDisable() override;
    void Update() override;

  private:
    RectTransform* View() const;
    // How far the content must move to be inside the allowed range after moving by delta.
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 position);

    bool dragging_ = false;
    Vector2 velocity_;
    Vector2 pointerStart_, contentStart_;
    Vector2 previousPosition_;
    bool hasPrevious_ = false;
    Vector2 lastNormalized_{-1, -1};
};

// Moves current towards target like a critically damped spring over about smoothTime (pure).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);

}  // namespace engine::ui
