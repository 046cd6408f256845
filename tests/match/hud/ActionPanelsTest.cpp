/*
 * Tests two HUD panels: one shows a player's expected actions as a row of icons, the other lets a
 * player pick one of several opponents or partners. The action tests set up a game first, then
 * build the panel, feed it lists of action and amount pairs and compare icon positions, amounts
 * and glow after time has passed. The choice tests offer lists of ids, and their fixture collects
 * what the selection event reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "match/hud/ActionPanels.h"
#include "match/hud/CardsFixture.h"
#include "match/hud/PlayerResultHeader.h"

namespace {

class ExpectedActionsTest : public CardsTest {
  protected:
    // Called by each test after ActionGame rather than from a constructor, because the game has to
    // be there first and the glow test builds a new panel for every case.
    void Build() {
        panel = BuildExpectedActionsPanel(canvas);
        Frames(1);
    }
    static ActionsList List(std::vector<std::pair<ActionType, int>> entries) {
        ActionsList list;
        for (auto [type, amount] : entries) list.push_back(A(type, amount));
        return list;
    }
    engine::Vector2 At(std::size_t i) const {
        // The checked at() throws on a missing icon instead of reading past the end of the list.
        return Rt(panel->ActionViews().at(i).get())->anchoredPosition();
    }
    // Needs at least one icon in the row. The expected positions are multiples of this width.
    float Width() const { return Rt(panel->ActionViews().at(0).get())->size().x; }

    ExpectedActionsPanel* panel = nullptr;
};

TEST_F(ExpectedActionsTest, IconsStandRightAlignedAndDoneOnesSlideUp) {
    ActionGame();
    Build();
    EXPECT_FALSE(panel->IsVisbile()) << "hidden at first";
    panel->ShowAndSetupWindow(List({{ActionType::PlaceNewArmies, 2}, {ActionType::MoveArmies, 1}}),
                              PlayerColor::Red, true);
    EXPECT_TRUE(panel->IsVisbile());
    ASSERT_EQ(panel->ActionViews().size(), 2u);
    const float w = Width();
    EXPECT_GT(w, 20);
    // Icon i of n stands at x = -(n - 1 - i) * w. Two icons give -w and 0, and the three further
    // down give -2w, -w and 0.
    EXPECT_EQ(At(0), engine::Vector2(-w, 0));
    EXPECT_EQ(At(1), engine::Vector2(0, 0));
    EXPECT_EQ(panel->ActionViews()[0]->ShownActionType(), ActionType::PlaceNewArmies);
    Seconds(1);
    // Leaving an action out of the new list marks it as done. Its view keeps its index and its x
    // and only y goes to the hidden height, so the remaining icon does not jump.
    panel->SetupWindow(List({{ActionType::MoveArmies, 1}}));
    Seconds(1);
    EXPECT_EQ(At(0), engine::Vector2(-w, panel->HiddenPosition().y)) << "the done action slides up";
    EXPECT_EQ(At(1), engine::Vector2(0, 0)) << "the other keeps its place";
    EXPECT_EQ(panel->ActionViews()[1]->ShownActionType(), ActionType::MoveArmies);

    // Three at once later: the views accumulate, the row still ends at x = 0.
    panel->SetupWindow(
        List({{ActionType::BuildCity, 1}, {ActionType::PlaceNewArmies, 1}, {ActionType::MoveArmies, 1}}));
    // Positions are read only after the slide has had time to end; an earlier look would catch the
    // icons between two places.
    Seconds(1);
    ASSERT_EQ(panel->ActionViews().size(), 3u);
    EXPECT_EQ(At(0), engine::Vector2(-2 * w, 0));
    EXPECT_EQ(At(1), engine::Vector2(-w, 0));
    EXPECT_EQ(At(2), engine::Vector2(0, 0));
    panel->CloseWindow();
    EXPECT_FALSE(panel->IsVisbile());
}

TEST_F(ExpectedActionsTest, TheAmountCountsDown) {
    ActionGame();
    Build();
    panel->ShowAndSetupWindow(List({{ActionType::PlaceNewArmies, 3}}), PlayerColor::Red, true);
    ASSERT_EQ(panel->ActionViews().size(), 1u);
    EXPECT_EQ(panel->ActionViews()[0]->amountText->text, "3");
    // The same action type with another amount updates the icon that is already there, so the
    // count stays at one.
    panel->SetupWindow(List({{ActionType::PlaceNewArmies, 2}}));
    ASSERT_EQ(panel->ActionViews().size(), 1u);
    EXPECT_EQ(panel->ActionViews()[0]->amountText->text, "2");
}

TEST_F(ExpectedActionsTest, RedGlowsWhenTheSupplyIsEmpty) {
    struct Case {
        const char* what;
        bool noTroops, noCities;
        bool placeGlow, buildGlow;
    };
    const Case cases[] = {
        {"full supply", false, false, false, false},
        {"no armies", true, false, true, false},
        {"no cities", false, true, false, true},
    };
    for (const Case& c : cases) {
        ActionGame();
        // The pieces are taken from player 0, and the window is then shown for Red.
        PlayerInfo& p = *game->players[0];
        if (c.noTroops) {
            // Spending exactly what is available brings the supply to zero. The assertion stops
            // the test if the spending is refused, since the glow would then be checked against a
            // full supply.
            ASSERT_TRUE(p.SpendTroops(p.AvailableTroops()));
        }
        if (c.noCities) {
            ASSERT_TRUE(p.SpendCities(p.AvailableCities()));
        }
        Build();
        panel->ShowAndSetupWindow(List({{ActionType::PlaceNewArmies, 1}, {ActionType::BuildCity, 1}}),
                                  PlayerColor::Red, true);
        // Gives the glow time to reach its final alpha, which is compared with full or no opacity
        // within 0.01.
        Seconds(0.5f);
        EXPECT_NEAR(panel->ActionViews()[0]->redGlowImage->color.a, c.placeGlow ? 1.0f : 0.0f, 0.01f)
            << c.what;
        EXPECT_NEAR(panel->ActionViews()[1]->redGlowImage->color.a, c.buildGlow ? 1.0f : 0.0f, 0.01f)
            << c.what;
        // Removes the panel together with its parent, so the next case starts without the old one
        // beside it.
        engine::Destroy(panel->gameObject()->parent());
        Frames(1);
    }
}

TEST_F(ExpectedActionsTest, TheBuildersDecisionAloneShowsNoIcon) {
    ActionGame();
    Build();
    panel->ShowAndSetupWindow(List({{ActionType::BuildCity, 1}}), PlayerColor::Red, true);
    Seconds(1);
    // The list is not empty, yet it brings no new icon: the city icon slides away as done and
    // keeps its old action type.
    panel->SetupWindow(List({{ActionType::DecideIfClaimBuilders, 1}}));
    Seconds(1);
    ASSERT_EQ(panel->ActionViews().size(), 1u);
    EXPECT_EQ(At(0).y, panel->HiddenPosition().y);
    EXPECT_EQ(panel->ActionViews()[0]->ShownActionType(), ActionType::BuildCity)
        << "not set up with the decision";
}

TEST_F(ExpectedActionsTest, ThePanelStandsLeftOfTheExpansionCards) {
    ActionGame();
    Build();
    engine::GameObject* cards = MakeNode("ExtraCards", canvas);
    // The container is 200 wide, which is where the expected x of -200 comes from. Without shown
    // cards the panel keeps x = -10, whether the container is unset or merely inactive.
    Rt(cards)->Place({1, 1}, {1, 1}, {0, 0}, {200, 150});
    struct Case {
        const char* what;
        bool withRect, active;
        float x;
    };
    const Case cases[] = {
        {"no expansion cards", false, false, -10}, {"shown", true, true, -200}, {"hidden", true, false, -10}};
    for (const Case& c : cases) {
        panel->extraCardsContainerRectTransform = c.withRect ? Rt(cards) : nullptr;
        cards->SetActive(c.active);
        // The panel is closed and given time to leave, so each case checks the place it takes on a
        // fresh opening.
        panel->CloseWindow();
        Seconds(1);
        panel->ShowAndSetupWindow(List({{ActionType::BuildCity, 1}}), PlayerColor::Red, true);
        Seconds(1);
        EXPECT_EQ(Rt(panel)->anchoredPosition(), engine::Vector2(c.x, 0)) << c.what;
        // The hidden position needs the same x, or the panel would drift sideways while it slides
        // in and out.
        EXPECT_EQ(panel->HiddenPosition().x, c.x) << c.what;
    }
    panel->CloseWindow();
    Seconds(1);
    // The placing beside the cards is written for a panel pinned to the top edge. With the bottom
    // edge the panel logs one error, whose Polish text says that the function must be rewritten if
    // the edge changes.
    panel->pinedEdge = EdgePinedPanel::PinedEdge::Bottom;
    engine::LogCapture capture;
    panel->ShowAndSetupWindow(List({{ActionType::BuildCity, 1}}), PlayerColor::Red, true);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Jak ta funkcja była pisana panel akcji był przyczepiony do "
                                       "górnej krawędzi. Jeżeli to się zmieniło trzeba ją "
                                       "przepisać!"});
}

TEST_F(ExpectedActionsTest, ButtonsRaiseTheirEvents) {
    ActionGame(true);
    Build();
    std::vector<std::string> got;
    // The clicks below come in another order than these subscriptions, so the collected list shows
    // that each button raises its own event.
    panel->OnAddShipOptionSelected.Subscribe([&] { got.push_back("ship"); });
    panel->OnSkipActionSelected.Subscribe([&] { got.push_back("skip"); });
    panel->OnSettlersSelected.Subscribe([&] { got.push_back("settlers"); });
    panel->skipButton->onClick.Raise(panel->skipButton.get());
    panel->addShipButton->onClick.Raise(panel->addShipButton.get());
    panel->OnSettlersClicked();
    EXPECT_EQ(got, (std::vector<std::string>{"skip", "ship", "settlers"}));
    // The last argument tells whether the player may act. With false both buttons are off although
    // the list holds an action.
    panel->ShowAndSetupWindow(List({{ActionType::MoveArmies, 1}}), PlayerColor::Red, false);
    EXPECT_FALSE(panel->skipButton->interactable()) << "the player may not act now";
    EXPECT_FALSE(panel->AddShipButtonAvailable());
}

// ---- choose player ----

class ChoosePlayerTest : public HudTest {
  protected:
    ChoosePlayerTest() {
        panel = BuildChoosePlayerPanel(canvas);
        panel->OnPlayerSelected.Subscribe([this](int id) { chosen.push_back(id); });
        Frames(1);
        // Ids run from 0 to 4, so a player's id is also the index of the player and of the button.
        for (int id = 0; id < 5; ++id) players.push_back(Player(id));
    }
    std::vector<bool> Shown() const {
        std::vector<bool> shown;
        // Reads each button's own flag, which does not depend on whether the panel around it is
        // shown.
        for (const auto& b : panel->playersButtons) shown.push_back(b->gameObject()->activeSelf());
        return shown;
    }

    ChoosePlayerPanel* panel;
    std::vector<HudPlayerView> players;
    std::vector<int> chosen;
};

TEST_F(ChoosePlayerTest, TwoOrThreeColumns) {
    struct Case {
        std::vector<int> ids;
        int columns;
    };
    // One or two offered players give two columns, three or four give three.
    const Case cases[] = {{{1}, 2}, {{0, 2}, 2}, {{1, 2, 4}, 3}, {{0, 1, 3, 4}, 3}};
    for (const Case& c : cases) {
        panel->ShowWindowAndSetupPlayersToChoose(c.ids, players);
        EXPECT_EQ(panel->playersButtonsLayoutGroup->constraintCount, c.columns) << c.ids.size();
        // The ids {0, 2} become the flags true, false, true, false, false.
        std::vector<bool> want(5, false);
        for (int id : c.ids) want[static_cast<std::size_t>(id)] = true;
        EXPECT_EQ(Shown(), want) << "the others are hidden";
    }
    // The last case offered player 4, so this button's header has been filled in.
    const auto* header = panel->playersButtons[4]->gameObject()->GetComponentInChildren<PlayerResultHeader>();
    EXPECT_EQ(header->nameLabel->text, "Player 4");
}

TEST_F(ChoosePlayerTest, AnIdNotOfferedNowIsReportedAsMinusOne) {
    panel->ShowWindowAndSetupPlayersToChoose({1, 2}, players);
    Seconds(1);
    EXPECT_TRUE(panel->IsVisbile());
    // A new offer replaces the old one even while the panel is open, so player 1 can no longer be
    // chosen.
    panel->ShowWindowAndSetupPlayersToChoose({2}, players);
    engine::LogCapture capture;
    panel->SelectPlayer(1);
    panel->SelectPlayer(2);
    EXPECT_EQ(chosen, (std::vector<int>{-1, 2}));
    // The log names the requested id even where the event reports -1.
    EXPECT_EQ(capture.Infos(), (std::vector<std::string>{"Selecting player 1", "Selecting player 2"}));
    Seconds(1);
    EXPECT_FALSE(panel->IsVisbile());
}

TEST_F(ChoosePlayerTest, TheBackgroundClosesWithoutAChoice) {
    panel->ShowWindowAndSetupPlayersToChoose({0, 3}, players);
    Seconds(1);
    panel->OnBackgroundClicked(nullptr);
    Seconds(1);
    EXPECT_FALSE(panel->IsVisbile());
    EXPECT_TRUE(chosen.empty());
    // Closing does not withdraw the offer: player 3 was among the ids, so the click still reports
    // 3 and not -1.
    panel->playersButtons[3]->onClick.Raise(panel->playersButtons[3].get());
    EXPECT_EQ(chosen, std::vector<int>{3}) << "the buttons carry their ids";
}

}  // namespace
