/*
 * Tests the dialog in which players bid, see the result and choose who starts. Each Present method
 * switches the panel to one of these stages with its own title and controls, and the tests then
 * press buttons or player tokens and read labels and events. The fixture stores the three
 * confirmation events as plain values. The order of calls matters, because the bid level is kept
 * from one presentation to the next until another bidder or the results come.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/Localize.h"
#include "frame/ui/SmallBehaviours.h"
#include "match/hud/BidAndOrderPanel.h"
#include "match/hud/HudFixture.h"
#include "rules/LocalizationTable.h"

namespace {

class BidAndOrderPanelTest : public HudTest {
  protected:
    void SetUp() override {
        // {0} takes the player's name, so player 1 gives "Player 1 won". The local player and the
        // others have different texts, which lets a test see which one was picked.
        LocalizationTable::SetCurrent(
            std::make_shared<DictionaryLocalizationTable>(std::map<std::string, std::string>{
                {"BidWaiting", "Waiting"},
                {"BidResultDesc", "{0} won"},
                {"BidResultDesc2", "You won"},
                {"PlayerSelectFirstPlayerDesc", "{0}, choose"},
                {"AISelectFirstPlayerDesc", "{0} chooses"},
            }));
        panel = BuildBidAndOrderPanel(canvas);
        Frames(1);
        // Each bid is stored as the player's id followed by the level.
        panel->OnBidLevelConfirmed.Subscribe([this](BidAndOrderPanel*, int id, int level) {
            bids.push_back({id, level});
        });
        panel->OnBidResultsConfirmed.Subscribe([this](BidAndOrderPanel*, int id) { results.push_back(id); });
        panel->OnSelectFirtPlayerConfirmed.Subscribe(
            [this](BidAndOrderPanel*, int id) { firsts.push_back(id); });
        // Five players with four coins each. Tests that depend on the coins make their own bidder.
        for (int i = 0; i < 5; ++i) players.push_back(Player(i, 4));
    }
    void TearDown() override { LocalizationTable::SetCurrent(nullptr); }

    // Raises the event without asking whether the button is interactable. A click on a disabled
    // button thus still reaches the panel, and the level itself has to stay within its limits.
    static void Click(const engine::Ref<engine::ui::Button>& b) { b->onClick.Raise(b.get()); }
    static bool On(const engine::Ref<engine::ui::Button>& b) { return b->interactable(); }
    BidControlPanel& Bid() { return *panel->bidControlPanel; }

    BidAndOrderPanel* panel;
    std::vector<HudPlayerView> players;
    std::vector<std::pair<int, int>> bids;
    std::vector<int> results, firsts;
};

TEST_F(BidAndOrderPanelTest, BidsRunFromZeroToTheBiddersCoins) {
    struct Case {
        int coins;
        std::vector<char> clicks;  // '+' or '-'
        int level;
        bool decrease, increase;
    };
    // With 3 coins the clicks + + - - - give 1, 2, 1, 0 and 0: the level stops at zero, and five
    // times + stops at 3. With no coins neither button is ever on.
    const Case cases[] = {
        {0, {'+', '+'}, 0, false, false},
        {3, {'+', '+', '+', '+', '+'}, 3, true, false},
        {3, {'+', '+', '-', '-', '-'}, 0, false, true},
        {5, {'+', '+', '-'}, 1, true, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        HudPlayerView bidder = Player(id, c.coins);
        panel->PresentBidControl(players, {}, &bidder, true, false);
        for (char k : c.clicks) Click(k == '+' ? Bid().increaseButton : Bid().decreaseButton);
        EXPECT_EQ(Bid().CurrentBidLevel(), c.level) << c.coins;
        EXPECT_EQ(Bid().currentBidLevelLabel->text, std::to_string(c.level));
        // The label shows what would be left after the bid: 5 coins at level 1 show 4.
        EXPECT_EQ(Bid().playerMoneyLabel->text, std::to_string(c.coins - c.level));
        // The glow warns when less than one coin is left, as with 3 coins at level 3.
        EXPECT_EQ(Bid().moneyRedGlow->enabled(), c.coins - c.level < 1);
        EXPECT_EQ(On(Bid().decreaseButton), c.decrease) << c.coins;
        EXPECT_EQ(On(Bid().increaseButton), c.increase) << c.coins;
        // A bid of zero can be confirmed too, so this button does not depend on the level.
        EXPECT_TRUE(On(Bid().confirmButton));
        Click(Bid().confirmButton);
        EXPECT_EQ(bids.back(), std::make_pair(id, c.level));
        ++id;  // a new bidder for every case: each starts at 0
    }
}

TEST_F(BidAndOrderPanelTest, TheSameBidderKeepsHisLevelAndTheResultsResetIt) {
    HudPlayerView first = Player(1, 6), second = Player(2, 6);
    panel->PresentBidControl(players, {-1, -1, -1, -1, -1}, &first, true, false);
    Click(Bid().increaseButton);
    Click(Bid().increaseButton);
    // Another player's bid has come in, but the bidder is the same, so the two steps already made
    // must survive the refresh.
    panel->PresentBidControl(players, {0, -1, -1, -1, -1}, &first, true, false);
    EXPECT_EQ(Bid().CurrentBidLevel(), 2);
    // A different bidder starts at zero. The last argument is now true and silences the increase
    // button.
    panel->PresentBidControl(players, {0, 2, -1, -1, -1}, &second, true, true);
    EXPECT_EQ(Bid().CurrentBidLevel(), 0);
    EXPECT_TRUE(Bid().increaseButton->GetComponent<PlaySoundOnClick>()->SilentButton());
    EXPECT_FALSE(Bid().confirmButton->GetComponent<PlaySoundOnClick>()->SilentButton())
        << "confirm keeps its sound";
    // Lifts the level to 1 first, so that the reset by the results can be seen.
    Click(Bid().increaseButton);
    panel->PresentBidResults(players, {0, 2, 1, 0, 0}, players[1], false);
    EXPECT_EQ(Bid().currentBidLevelLabel->text, "0");
    EXPECT_EQ(Bid().CurrentBidLevel(), 0);
}

TEST_F(BidAndOrderPanelTest, WithoutALocalBidderTheControlWaitsWithEveryButtonOff) {
    panel->PresentBidControl(players, {1, 0, -1, -1, -1}, nullptr, false, false);
    EXPECT_EQ(Bid().playerLabel->text, "Waiting");
    EXPECT_FALSE(Bid().playerCrestIconImages[0]->enabled());
    EXPECT_FALSE(On(Bid().decreaseButton));
    EXPECT_FALSE(On(Bid().increaseButton));
    EXPECT_FALSE(On(Bid().confirmButton));
    EXPECT_EQ(Bid().playerMoneyLabel->text, "0");
    // The money label shows 0 here as well, but without a bidder the red warning stays off.
    EXPECT_FALSE(Bid().moneyRedGlow->enabled());
    // The bid and the result controls share the window, so showing one means hiding the other.
    EXPECT_TRUE(Bid().gameObject()->activeSelf());
    EXPECT_FALSE(panel->bidResultControlPanel->gameObject()->activeSelf());
    EXPECT_EQ(panel->windowTitleLabelLocalization->key, "BidTitle");
    EXPECT_TRUE(panel->IsVisbile());
}

TEST_F(BidAndOrderPanelTest, ResultsAreConfirmedByTheButtonOrByAToken) {
    panel->PresentBidResults(players, {0, 3, 1, 0, 2}, players[1], false);
    EXPECT_FALSE(panel->BidResultConfirmedAsReaded);
    EXPECT_EQ(panel->windowTitleLabelLocalization->key, "BidResultTitle");
    EXPECT_EQ(panel->bidResultControlPanel->playerLabel->text, "Player 1 won");
    EXPECT_TRUE(panel->orderView->PlayersViews()[1]->WinnerGlowOn());
    EXPECT_EQ(panel->orderView->PlayersViews()[4]->bidValueLabel->text, "2");
    EXPECT_FALSE(Bid().gameObject()->activeSelf());
    Click(panel->bidResultControlPanel->confirmButton);
    EXPECT_TRUE(panel->BidResultConfirmedAsReaded);

    // Presenting again clears the earlier confirmation. The last argument is true this time and
    // picks the text for the local winner.
    panel->PresentBidResults(players, {0, 3, 1, 0, 2}, players[1], true);
    EXPECT_FALSE(panel->BidResultConfirmedAsReaded);
    EXPECT_EQ(panel->bidResultControlPanel->playerLabel->text, "You won");
    panel->orderView->PlayersViews()[3]->OnClick();
    EXPECT_TRUE(panel->BidResultConfirmedAsReaded);
    // The button names no player and reports -1, while a token reports the id of its player.
    EXPECT_EQ(results, (std::vector<int>{-1, 3}));
}

TEST_F(BidAndOrderPanelTest, ResultsWithoutPlayerZeroStartFromTheLowestListedId) {
    // Without player 0 the index and the id differ: left[2] is player 3. The start player must
    // come out as the id 3 and not as the index 2.
    const std::vector<HudPlayerView> left(players.begin() + 1, players.end());
    panel->PresentBidResults(left, {2, 0, 1, 0}, left[2], false);
    EXPECT_EQ(panel->orderView->State(), BidOrderViewState::BidResult);
    EXPECT_EQ(panel->orderView->StartPlayerID(), 3);
}

TEST_F(BidAndOrderPanelTest, TheWinnerTurnsTheCircleAndConfirmsTheStartPlayer) {
    // With -1 nobody is suggested, so the winner himself stands first.
    panel->PresentSelectFirstPlayer(players, players[2], -1, true);
    auto& controls = *panel->selectingFirstPlayerControlPanel;
    EXPECT_EQ(panel->windowTitleLabelLocalization->key, "SelectingFirstPlayer");
    EXPECT_EQ(controls.playerLabel->text, "Player 2, choose");
    EXPECT_EQ(panel->orderView->StartPlayerID(), 2);
    Click(controls.increaseButton);
    EXPECT_EQ(panel->orderView->StartPlayerID(), 1) << "increase turns everybody one seat clockwise";
    // The start player goes from 2 to 1 with increase, then back to 2 and on to 3.
    Click(controls.decreaseButton);
    Click(controls.decreaseButton);
    EXPECT_EQ(panel->orderView->StartPlayerID(), 3);
    // In this stage a click on a token chooses the start player. It must not count as reading the
    // results, which the empty results list proves at the end.
    panel->orderView->PlayersViews()[0]->OnClick();
    // Lets the tokens finish their move before the choice is confirmed.
    Frames(8);
    Click(controls.confirmButton);
    // Turning the circle and clicking the token raised nothing: only the confirmed choice is
    // reported.
    EXPECT_EQ(firsts, std::vector<int>{0});
    EXPECT_TRUE(results.empty());
}

TEST_F(BidAndOrderPanelTest, AComputerWinnerLeavesEverythingOffButTheDriversAnimation) {
    panel->PresentSelectFirstPlayer(players, players[3], 1, false);
    auto& controls = *panel->selectingFirstPlayerControlPanel;
    EXPECT_EQ(controls.playerLabel->text, "Player 3 chooses");
    EXPECT_FALSE(On(controls.increaseButton));
    EXPECT_FALSE(On(controls.decreaseButton));
    EXPECT_FALSE(On(controls.confirmButton));
    for (const auto& token : panel->orderView->PlayersViews()) EXPECT_FALSE(token->Interactable());
    EXPECT_EQ(panel->orderView->StartPlayerID(), 1) << "the suggested player";
    // The buttons and tokens are off for the user, but code can still move the start player. The
    // new id holds at once while the token is still on its way.
    panel->SelectPlayerAsFirstWithAnimation(4);
    EXPECT_EQ(panel->orderView->StartPlayerID(), 4);
    EXPECT_TRUE(panel->orderView->PlayersViews()[4]->AnimationRunning());
    panel->Hide();
    EXPECT_FALSE(panel->IsVisbile());
}

TEST_F(BidAndOrderPanelTest, AnEmptyBidOnlySetsTheTitleAndShowsThePanel) {
    // With no players there is nothing to lay out, and the missing bidder must not stop the panel
    // from opening.
    panel->PresentBidControl({}, {}, nullptr, false, false);
    EXPECT_EQ(panel->windowTitleLabelLocalization->key, "BidTitle");
    EXPECT_TRUE(panel->IsVisbile());
    EXPECT_TRUE(panel->orderView->PlayersViews().empty());
}

}  // namespace
