/*
 * Builds the overlays on one canvas and hands them back as plain pointers in a struct. Creation
 * order matters here, since later siblings lie above earlier ones and the gameplay menu must end
 * up on top.
 */
#include "match/hud/MatchOverlays.h"

#include "engine/GameObject.h"
#include "match/hud/EndGamePanelBuild.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/HintPanel.h"
#include "match/hud/LastRoundNotificationPanel.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/RoundTimer.h"
#include "match/hud/TutorialController.h"
#include "match/hud/TutorialMessageView.h"

MatchOverlays BuildMatchOverlays(engine::GameObject* hudCanvas, HudPanelsSink* sink) {
    MatchOverlays o;
    o.menuButton = BuildMenuButton(hudCanvas);
    o.roundTimer = BuildRoundTimer(hudCanvas);
    o.lastRoundNotificationPanel = BuildLastRoundNotificationPanel(hudCanvas);
    o.tutorialMessageView = BuildTutorialMessageView(hudCanvas);
    o.tutorialController =
        engine::GameObject::Create("TutorialController", hudCanvas)->AddComponent<TutorialController>();
    // The view is built first because the controller is wired to it here.
    o.tutorialController->tutorialMessageView = o.tutorialMessageView;
    o.hintPanel = BuildHintPanel(hudCanvas);
    o.playerTurnPopUp = BuildPopUpWindowPlayerTurn(hudCanvas);
    o.playerSurrenderPopUp = BuildPopUpWindowPlayerSurrender(hudCanvas);
    o.endGamePanel = BuildEndGamePanel(hudCanvas);
    o.gameplayMenu = BuildPopUpGameplayMenu(hudCanvas);
    // The sink is optional; without one the panels are still built and returned, just not
    // reported.
    if (sink != nullptr) {
        sink->AddEdgePanel(o.lastRoundNotificationPanel);
        sink->AddEdgePanel(o.tutorialMessageView);
    }
    return o;
}
