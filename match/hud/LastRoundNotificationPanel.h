#pragma once

#include "frame/ui/EdgePinedPanel.h"

namespace engine {
class GameObject;
}

// The last-round notice, a ribbon that slides in from the left edge while the last round of a game is
// played. It starts hidden.
//
// Usage (the driver, at each new turn and at the end of a game):
//   state.RoundNumber() == state.RoundsAmount() && !state.IsCurrentGameEnded() ? panel->Show() :
//   panel->Hide();
class LastRoundNotificationPanel : public EdgePinedPanel {
  public:
    void Show();
    void Hide();

  protected:
    void Start() override;
};

LastRoundNotificationPanel* BuildLastRoundNotificationPanel(engine::GameObject* canvas);
