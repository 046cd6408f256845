#pragma once

#include <vector>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

// A row of dots with the current one highlighted.
class PageIndicator : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> firstPageIcon;
    float spacing = 12;
    engine::Color activePageIconColor{1, 1, 1, 1};
    engine::Color inactivePageIconColor{1, 1, 1, 0.6f};

    int ActivePageId() const { return activePageId_; }
    // Clamped into the dots; recolours.
    void SetActivePageId(int id);
    // At least one dot; an indicator without its first dot ignores this.
    void SetNumberOfPages(int numberOfPages);

    const std::vector<engine::Ref<engine::ui::Image>>& pagesIcons() const { return pagesIcons_; }

  protected:
    void Awake() override { init(); }

  private:
    void init();
    void Recolour();

    std::vector<engine::Ref<engine::ui::Image>> pagesIcons_;
    int activePageId_ = 0;
};

enum class PickerState : int { Snaped = 0, Snapping = 1, Dragging = 2, InertiaDragging = 3 };

// A carousel: a row of elements of which the current one comes to rest centred, the others shrunk
// with their distance from the centre. Dragged and flicked through the pointer events on its own
// object (the viewport), turned by the wheel and the arrow keys.
class HorizontalPicker : public engine::Component,
                         public engine::ui::IBeginDragHandler,
                         public engine::ui::IDragHandler,
                         public engine::ui::IEndDragHandler {
  public:
    static constexpr float SnappingSpeedFactor = 5.0f;
    static constexpr float OutOfBorderSnappingSpeedFactor = 10.0f;
    static constexpr float MinInertiaSpeedToDrag = 800.0f;
    static constexpr float MinInertiaSpeedToChangeElement = 700.0f;
    static constexpr float minScaleOfElements = 0.85f;
    static constexpr float maxScaleDistanceFactor = 0.07f;
    static constexpr float snapDistance = 1.0f;
    static constexpr float wheelThreshold = 0.1f;
    static constexpr float changeFraction = 0.8f;
    // The fraction of its speed a coasting view keeps after a second.
    static constexpr float decelerationRate = 0.135f;

    engine::Ref<engine::ui::RectTransform> elementsContainer;
    float spacing = 40;
    engine::Ref<PageIndicator> pageIndicator;

    // The new current index.
    engine::Event<int> OnCurrentElementChanged;

    int CurrentElementID() const { return currentElementId_; }
    // None while the current index is out of range (right after the current last one was removed).
    engine::ui::RectTransform* CurrentElement() const;
    int ElementsCount() const { return static_cast<int>(elements_.size()); }
    engine::ui::RectTransform* Element(int index) const;
    PickerState state() const { return state_; }

    void AddElement(engine::ui::RectTransform* element);
    void RemoveElement(engine::ui::RectTransform* element, bool destroyAfterRemove);
    void RemoveElement(int elementToRemoveId, bool destroyAfterRemove);
    void RearrangePositionsOnSiblingBasis();
    void SwitchPickerToElement(engine::ui::RectTransform* element, bool animated);
    void SwitchPickerToElement(int elementIndex, bool animated);

    // The view's coasting speed in canvas units per second, and stopping it.
    engine::Vector2 velocity() const { return velocity_; }
    void SetVelocity(engine::Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }

    void OnBeginDrag(engine::ui::PointerEventData& data) override;
    void OnDrag(engine::ui::PointerEventData& data) override;
    void OnEndDrag(engine::ui::PointerEventData& data) override;

    // The scale an element takes at a distance from the centre.
    static float ScaleAt(float distance, float width, float spacing);

  protected:
    void Update() override;

  private:
    float X(int i) const;
    float ContainerX() const;
    void SetContainerX(float x);
    engine::Vector2 CentringPosition(int i) const;
    void RearrangePositions();
    void PlaceAfterLast(engine::ui::RectTransform* element);
    void updateScaleOfElement(int i);
    void RescaleAll();
    void makeScrollAndKeysChecks();
    void makeSnappingStep(float dt);
    void updateCurrentPage();
    void makeInertiaDraggingStep(float dt);
    void setNewCurrentElement(int n);
    void Coast(float dt);

    std::vector<engine::Ref<engine::ui::RectTransform>> elements_;
    int currentElementId_ = 0;
    PickerState state_ = PickerState::Snaped;
    engine::Vector2 velocity_{0, 0};
    float dragMoved_ = 0;  // canvas units moved by the drag since the last frame
};
