#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class RectTransform;

// A value in a range, shown by a fill and a handle along its rectangle. A press on the track jumps
// there and dragging follows the pointer; while selected the arrows along it step by a tenth of the
// range (by one with whole numbers). A range given the wrong way round is read sorted and a value
// that is not a number reads as the minimum.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IBeginDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    bool interactable = true;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetRange(float minValue, float maxValue);
    void SetWholeNumbers(bool whole);
    float value() const { return value_; }
    void SetValue(float value, bool notify = true);
    // 0..1 along the range.
    float normalizedValue() const;
    void SetNormalizedValue(float t, bool notify = true);

    bool IsInteractable() const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnMove(MoveDirection direction) override;
    void OnSubmit() override {}

  protected:
    void OnEnable() override;

  private:
    float Clamp(float v) const;
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();
    bool horizontal() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
};

}  // namespace engine::ui
