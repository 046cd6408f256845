#pragma once

class GameplayController;
class MatchPanels;

// The match scene "GamePlay" built in code: the board camera with CameraScroll and the match driver, the
// board (made once the game exists), the HUD with the undo, end-turn and results buttons, the shared
// message pop-up, the sound-effect player and the soundtrack. The panels beside the HUD's own come in
// through the driver's MatchPanels.
namespace GamePlayScene {
// Builds the scene's objects in the active scene; the driver on the camera.
GameplayController* Build();
}  // namespace GamePlayScene
