/*
 * Exercises the two windows of the bidding phase by attaching their components to bare nodes and
 * calling the click handlers directly. The bid window is presented for one player, stepped up and
 * confirmed, and its event must carry the player's id with the chosen level. The results window
 * builds a column per player through a template function, separates what was bid from what is
 * paid, and reports its own closing. The widget fields are filled in before a window is presented.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "match/hud/BidWindows.h"
#include "match/hud/HudFixture.h"

namespace {

class BidWindowsTest : public HudTest {
  protected:
    engine::ui::Text* Label(engine::GameObject* parent) {
        return MakeNode("Label", parent)->AddComponent<engine::ui::Text>();
    }
};

TEST_F(BidWindowsTest, TheBidWindowBidsUpToTheCoinsAndClosesOnConfirm) {
    engine::GameObject* o = MakeNode("BidWindow", canvas);
    auto* window = o->AddComponent<BidWindow>();
    window->BidWindowCanvasGroup = o->AddComponent<engine::ui::CanvasGroup>();
    window->CurrentBidLevelLabel = Label(o);
    window->DecreaseBidLevelButton = MakeNode("Decrease", o)->AddComponent<engine::ui::Button>();
    window->IncreaseBidLevelButton = MakeNode("Increase", o)->AddComponent<engine::ui::Button>();
    std::vector<std::pair<int, int>> bids;
    window->OnBidClicked.Subscribe([&](BidWindow*, int id, int level) { bids.push_back({id, level}); });
    window->PresentBidWindow(Player(3, 2));
    EXPECT_FALSE(window->DecreaseBidLevelButton->interactable());
    // Four steps against two coins: the level stops at 2 and the increase button goes dead, as the
    // decrease button is at the starting level.
    for (int i = 0; i < 4; ++i) window->OnIncreaseBidLevelClicked();
    EXPECT_EQ(window->CurrentBidLevel(), 2);
    EXPECT_FALSE(window->IncreaseBidLevelButton->interactable());
    window->OnConfirmBidLevelClicked();
    EXPECT_FLOAT_EQ(window->BidWindowCanvasGroup->alpha, 0);
    EXPECT_EQ(bids, (std::vector<std::pair<int, int>>{{3, 2}}));
}

TEST_F(BidWindowsTest, OnlyTheWinnerPaysInTheResultsTable) {
    engine::GameObject* o = MakeNode("EndBidWindow", canvas);
    auto* window = o->AddComponent<EndBidWindow>();
    window->EndBidWindowCanvasGroup = o->AddComponent<engine::ui::CanvasGroup>();
    // Starts transparent, so that presenting has to be what makes the window visible.
    window->EndBidWindowCanvasGroup->alpha = 0;
    window->playerBidResultColumnTemplate = [this](engine::GameObject* parent) {
        engine::GameObject* row = MakeNode("Column", parent);
        auto* column = row->AddComponent<PlayerBidResultColumnView>();
        column->PlaceLabel = Label(row);
        column->MoneyBidLabel = Label(row);
        column->CostValueLabel = Label(row);
        return column;
    };
    const std::vector<HudPlayerView> order{Player(2), Player(0), Player(1)};
    // Bids are indexed by player id, columns by position in order: column 0 is player 2 with
    // bids[2] = 3, column 1 is player 0, who bid 1 but pays 0, and column 2 is player 1, whose -1
    // is shown as 0.
    window->PresentBidResults(order, {1, -1, 3});
    ASSERT_EQ(window->Columns().size(), 3u);
    EXPECT_TRUE(window->IsWindowVisbile());
    const auto& first = *window->Columns()[0];
    EXPECT_EQ(first.PlaceLabel->text, "1");
    EXPECT_EQ(first.MoneyBidLabel->text, "3");
    EXPECT_EQ(first.CostValueLabel->text, "3");
    EXPECT_EQ(window->Columns()[2]->MoneyBidLabel->text, "0") << "no bid shows 0";
    EXPECT_EQ(window->Columns()[1]->CostValueLabel->text, "0");
    int closed = 0;
    window->OnCloseEndBidWindow.Subscribe([&](EndBidWindow*) { ++closed; });
    window->CloseWindow();
    EXPECT_FALSE(window->IsWindowVisbile());
    EXPECT_EQ(closed, 1);
}

}  // namespace
