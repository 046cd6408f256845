#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {
class Button;
}

// One click event for any UI element: through the button on its object when there is one, else
// through the pointer click on the element itself, which canvas groups above can switch off.
class UIOnClickEventDetector : public engine::Component, public engine::ui::IPointerClickHandler {
  public:
    using OnClickHandler = engine::Event<engine::GameObject*>;
    // Raised with the detector's own object.
    OnClickHandler OnClick;

    engine::ui::Button* button() const { return button_.get(); }

    void OnPointerClick(engine::ui::PointerEventData& data) override;

    // Whether the canvas groups above the element let a click through: walking up from the nearest
    // group, a group that is not interactable drops it; one that ignores its parents ends the walk.
    static bool GroupsAllowClick(const engine::GameObject* element);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void HandleClick(bool throughPointer);

    engine::Ref<engine::ui::Button> button_;
    engine::Event<engine::ui::Button*>::Token onClickAction_ = 0;
};
