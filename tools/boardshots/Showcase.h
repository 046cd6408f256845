#pragma once

#include <memory>
#include <vector>

#include "rules/Board.h"
#include "rules/GameState.h"

class RegionView;
class SelectionShade;

namespace engine {
class Camera;
class Engine;
class GameObject;
}  // namespace engine

// One map of the board with five players' pieces, as the board screenshots and the frame benchmark show
// it: armies and cities spread over the regions, tokens and chests, owner glows on regions and continents.
class Showcase {
  public:
    // Builds the scene in the running engine: camera (size cameraSize over the board's centre), the board
    // object of map mapNumber, the shade. Null pointers in the result mean the map did not build. Without
    // ambience the map's waves, dust and decorations are switched off, so that shots of the pieces stay
    // the same from run to run.
    Showcase(int mapNumber, float cameraSize, bool ambience = false);
    ~Showcase();

    bool ok() const { return boardObject != nullptr; }
    // Owner glows of regions and continents.
    void GlowOwners();
    // Selects the first region with a drawn sea route: its neighbours light up over the dimmed board and
    // arrows run to them.
    void SelectWithArrows();
    // Starts a sea move out of the selected region (its ship shows at sea a moment later).
    void SailFromSelected();
    // Starts one of every animation somewhere on the board (the benchmark's loop); step k picks which.
    void AnimateSomething(int step);
    void Settle(double maxSeconds);

    std::shared_ptr<Board> model;
    std::unique_ptr<GameState> state;
    engine::GameObject* boardObject = nullptr;
    engine::Camera* camera = nullptr;
    SelectionShade* shade = nullptr;
    Region* selected = nullptr;

  private:
    void populate();
    std::vector<Region*> regions;
};
