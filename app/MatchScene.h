#pragma once

#include "engine/Component.h"

namespace app {

// The match scene until the board views and the match driver exist: the map of the current game drawn
// flat from its region polygons, its name, and Escape back to the menu.
void BuildMatchScene();

class MatchPlaceholder : public engine::Component {
  protected:
    void Start() override;
    void Update() override;

  private:
    void DrawBoard();
    bool drawn = false;
};

}  // namespace app
