#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;
class ToggleGroup;

// An on/off switch: a click or "Submit" flips it; its graphic (the check mark) shows only while on.
// In a group, turning one on turns the others off.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool interactable = true;
    Ref<Graphic> graphic;  // shown while on
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; the event and the group follow only when it changes and notify is set.
    void SetIsOn(bool on, bool notify = true);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    bool IsInteractable() const override;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

  protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Flip();
    void ShowGraphic();
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

// At most one toggle on; with allowSwitchOff also none (clicking the one that is on turns it off).
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Called by the toggles.
    void Register(Toggle* toggle);
    void Unregister(Toggle* toggle);
    void NotifyToggleOn(Toggle* toggle, bool notify);
    const std::vector<Ref<Toggle>>& toggles() const { return toggles_; }

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
