#pragma once

class EndGamePanel;
class HintPanel;
class HudPanelsSink;
class LastRoundNotificationPanel;
class MenuButton;
class PopUpGameplayMenu;
class PopUpWindowPlayerSurrender;
class PopUpWindowPlayerTurn;
class RoundTimer;
class TutorialController;
class TutorialMessageView;
namespace engine {
class GameObject;
}

// What the match shows around the play, on the HUD canvas: the menu button, the countdown, the
// last-round notice, the tutorial and the hint, then the pop-ups above them (the menu on top). All
// start hidden; the driver subscribes to their events and shows them.
//
// Usage: const GamePlayHud hud = BuildGamePlayHud(&sink);
//        const MatchOverlays overlays = BuildMatchOverlays(hud.canvas, &sink);
struct MatchOverlays {
    MenuButton* menuButton = nullptr;
    RoundTimer* roundTimer = nullptr;
    LastRoundNotificationPanel* lastRoundNotificationPanel = nullptr;
    TutorialMessageView* tutorialMessageView = nullptr;
    TutorialController* tutorialController = nullptr;
    HintPanel* hintPanel = nullptr;
    PopUpWindowPlayerTurn* playerTurnPopUp = nullptr;
    PopUpWindowPlayerSurrender* playerSurrenderPopUp = nullptr;
    EndGamePanel* endGamePanel = nullptr;
    PopUpGameplayMenu* gameplayMenu = nullptr;
};

// The edge panels among them (the notice and the tutorial) are reported to the sink.
MatchOverlays BuildMatchOverlays(engine::GameObject* hudCanvas, HudPanelsSink* sink = nullptr);
