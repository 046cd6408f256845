/*
 * Builds the HUD and the match overlays on one canvas, with no game and no online facade, and
 * checks their state at rest. Panels that slide from an edge report to a sink, pop-ups are reached
 * through their static instances, and both ways are compared with the pointers the builder
 * returns. The drawing order is read from the sibling indexes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "frame/Localization.h"
#include "match/hud/EndGamePanel.h"
#include "match/hud/GamePlayHud.h"
#include "match/hud/GameplayMenu.h"
#include "match/hud/HintPanel.h"
#include "match/hud/HudFixture.h"
#include "match/hud/LastRoundNotificationPanel.h"
#include "match/hud/MatchOverlays.h"
#include "match/hud/PlayerPopUps.h"
#include "match/hud/PlayersPanel.h"
#include "match/hud/RoundTimer.h"
#include "match/hud/TutorialController.h"
#include "match/hud/TutorialMessageView.h"
#include "rules/LocalizationTable.h"

namespace {

// Keeps the registered panels as plain pointers in the order they arrive; it does not own them.
class Recorder : public HudPanelsSink {
  public:
    void AddEdgePanel(EdgePinedPanel* panel) override { panels.push_back(panel); }
    std::vector<EdgePinedPanel*> panels;
};

class MatchOverlaysTest : public HudTest {
  protected:
    MatchOverlaysTest() { Localization::SetLanguage("English"); }
    // The table is global, so it is cleared to keep this test's English out of the next one.
    ~MatchOverlaysTest() override { LocalizationTable::SetCurrent(nullptr); }
};

TEST_F(MatchOverlaysTest, EverythingStartsHiddenAndThePopUpsRegister) {
    Recorder sink;
    // The same sink goes to both builders, so the count below covers the six HUD panels plus two
    // overlays, 8 in all.
    const GamePlayHud hud = BuildGamePlayHud(&sink);
    const MatchOverlays o = BuildMatchOverlays(hud.canvas, &sink);
    Frames(2);
    EXPECT_EQ(sink.panels.size(), 8u) << "the HUD's six and the notice and the tutorial";
    EXPECT_EQ(PopUpGameplayMenu::Instance(), o.gameplayMenu);
    EXPECT_EQ(PopUpWindowPlayerTurn::Instance(), o.playerTurnPopUp);
    EXPECT_EQ(PopUpWindowPlayerSurrender::Instance(), o.playerSurrenderPopUp);
    EXPECT_EQ(HintPanel::Instance(), o.hintPanel);
    // The list holds base pointers so that four different pop-up types share one set of checks.
    for (PopUpWindow* popUp : std::vector<PopUpWindow*>{o.gameplayMenu, o.playerTurnPopUp,
                                                        o.playerSurrenderPopUp, o.endGamePanel}) {
        EXPECT_FALSE(popUp->IsVisbile());
        EXPECT_FALSE(popUp->popUpCanvasGroup->blocksRaycasts) << "a hidden pop-up lets the clicks through";
    }
    EXPECT_FALSE(o.lastRoundNotificationPanel->IsVisbile());
    EXPECT_FALSE(o.tutorialMessageView->IsVisbile());
    EXPECT_FALSE(o.hintPanel->Visible());
    EXPECT_FALSE(o.roundTimer->gameObject()->activeSelf()) << "no online facade";
    EXPECT_EQ(o.tutorialController->tutorialMessageView.get(), o.tutorialMessageView);
    // With no current game the controller has to answer false rather than fail.
    EXPECT_FALSE(o.tutorialController->CheckIfThereIsAnyMessageToShow()) << "no game state";

    // The menu is drawn above the other pop-ups, the pop-ups above the notice and the tutorial.
    auto index = [](engine::Component* c) { return c->gameObject()->siblingIndex(); };
    // A later sibling is drawn over an earlier one, so a greater index means a higher layer.
    // Changing the build order in BuildMatchOverlays can break these checks.
    EXPECT_GT(index(o.gameplayMenu), index(o.endGamePanel));
    EXPECT_GT(index(o.playerTurnPopUp), index(o.tutorialMessageView));
    EXPECT_GT(index(o.playerTurnPopUp), index(hud.playersPanel));
}

}  // namespace
