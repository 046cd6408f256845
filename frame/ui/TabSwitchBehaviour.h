#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine::ui {
class EventSystem;
}

// Tab moves the UI focus down the navigation (to the first selected object when nothing is below),
// Shift+Tab up (to the previous selection when nothing is above). A text field reached this way
// gets a click too, so it starts editing.
class TabSwitchBehaviour : public engine::Component {
  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Ref<engine::ui::EventSystem> system;
};
