/*
 * Checks the column of player rows and the banner of the current player, both fed from the same
 * view of the game. Tests build a view, change the fields they care about, pass it to Refresh, and
 * step frames where a slide or a layout has to finish. Visible flags change at once while
 * positions follow, so the two are checked separately. The banner also has a switch of its own,
 * which slides out, changes the player and slides in, and the later tests cover how that switch
 * and Refresh share the banner.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "match/hud/HudFixture.h"
#include "match/hud/PlayersPanel.h"
#include "rules/GlobalConsts.h"
#include "rules/LocalizationTable.h"

using engine::GameObject;
using engine::Vector2;

namespace {

// Looks at the object's own active flag only, so an element counts as shown even while the panel
// around it is hidden.
bool Shown(const engine::Ref<engine::ui::Image>& image) {
    return image->gameObject()->activeSelf();
}
bool Shown(const engine::Ref<engine::ui::Text>& text) {
    return text->gameObject()->activeSelf();
}

class PlayersPanelTest : public HudTest {
  protected:
    void SetUp() override {
        // Supplies just the two status texts. Their odd spelling makes it certain that the label
        // was filled from this table and not from its key.
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"Online", "On line"}, {"Offline", "Off line"}}));
    }
    // The table is set through a static call, so it is cleared here to keep it from reaching other
    // tests.
    void TearDown() override { LocalizationTable::SetCurrent(nullptr); }
};

TEST_F(PlayersPanelTest, CountersAndRedGlowsInTheRowAndTheBanner) {
    struct Case {
        int coins, cities, troops;
        const char *citiesText, *troopsText, *coinsText;
        bool citiesGlow, troopsGlow, coinsGlow;
    };
    // The glows mark a limit reached: no coins, 3 of 3 cities, 18 of 18 troops. The last case
    // stands one step short of each limit and must stay dark. The lit case comes first, so the
    // same widgets also have to switch their glows off again.
    const Case cases[] = {
        {0, 3, 18, "3/3", "18/18", "0", true, true, true},
        {12, 0, 0, "0/3", "0/18", "12", false, false, false},
        {1, 2, 17, "2/3", "17/18", "1", false, false, false},
    };
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    CurrentPlayerPanel* banner = BuildCurrentPlayerPanel(canvas);
    Frames(1);
    for (const Case& c : cases) {
        HudView view = Action(1);
        view.players[0] = Player(0, c.coins, c.cities, c.troops);
        // The rows are filled from the players list and the banner from the current player, so
        // both have to carry the case's numbers.
        view.current = view.players[0];
        panel->Refresh(view);
        banner->Refresh(view);
        const PlayerInfoView* row = panel->PlayerViews().at(0).get();
        EXPECT_EQ(row->citiesLeftText->text, c.citiesText);
        EXPECT_EQ(row->troopsLeftText->text, c.troopsText);
        EXPECT_EQ(row->moneyLeftText->text, c.coinsText);
        EXPECT_EQ(Shown(row->citiesRedGlowImage), c.citiesGlow) << c.citiesText;
        EXPECT_EQ(Shown(row->troopsRedGlowImage), c.troopsGlow) << c.troopsText;
        EXPECT_EQ(Shown(row->moneyRedGlowImage), c.coinsGlow) << c.coinsText;
        EXPECT_EQ(banner->citiesNumberLabel->text, c.citiesText);
        EXPECT_EQ(banner->troopsNumberLabel->text, c.troopsText);
        EXPECT_EQ(banner->moneyNumberLabel->text, c.coinsText);
        EXPECT_EQ(Shown(banner->citiesRedGlowImage), c.citiesGlow);
        EXPECT_EQ(Shown(banner->troopsRedGlowImage), c.troopsGlow);
        EXPECT_EQ(Shown(banner->moneyRedGlowImage), c.coinsGlow);
    }
}

TEST_F(PlayersPanelTest, OnlineOfflineAndSurrenderedRows) {
    struct Case {
        const char* what;
        bool multiplayer, connected, surrendered;
        bool label;
        const char* labelText;
        bool onlineCrest;
        float iconAlpha, nameAlpha;
    };
    // Surrender outranks the connection: the status label and the online crest go even though the
    // game is online. A lost connection dims only the icon, a surrender the name and score as
    // well. In an offline game a false connected flag means nothing, and the row stays at full
    // strength.
    const Case cases[] = {
        {"connected", true, true, false, true, "On line", true, 1.0f, 1.0f},
        {"disconnected", true, false, false, true, "Off line", true, 0.7f, 1.0f},
        {"surrendered online", true, false, true, false, nullptr, false, 0.7f, 0.7f},
        {"offline game", false, false, false, false, nullptr, false, 1.0f, 1.0f},
    };
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    for (const Case& c : cases) {
        HudView view = Action(2);
        HudPlayerView& p = view.players[1];
        p.multiplayerGame = c.multiplayer;
        p.connected = c.connected;
        p.surrendered = c.surrendered;
        panel->Refresh(view);
        const PlayerInfoView* row = panel->PlayerViews().at(1).get();
        EXPECT_EQ(Shown(row->onlineStatusLabel), c.label) << c.what;
        // The text is compared only where the label shows; the other cases have no expected text,
        // and their null pointer must not reach the comparison.
        if (c.label) {
            EXPECT_EQ(row->onlineStatusLabel->text, c.labelText) << c.what;
        }
        EXPECT_EQ(Shown(row->playerCrestMultiplayerIconImage), c.onlineCrest) << c.what;
        // One of the two crests is shown at a time, so the expectations are opposites.
        EXPECT_EQ(Shown(row->playerCrestIconImage), !c.onlineCrest) << c.what;
        EXPECT_FLOAT_EQ(row->playerIconImage->color.a, c.iconAlpha) << c.what;
        EXPECT_FLOAT_EQ(row->playerNameText->color.a, c.nameAlpha) << c.what;
        EXPECT_FLOAT_EQ(row->totalVictoryPointsText->color.a, c.nameAlpha) << c.what;
        EXPECT_FLOAT_EQ(row->playerColorImage->color.a, c.surrendered ? 0.7f : 1.0f) << c.what;
        EXPECT_EQ(row->headerBackgroundImage->color,
                  GlobalConsts::GetBackgroundColorForSurrenderedState(c.surrendered))
            << c.what;
        EXPECT_EQ(Shown(row->playerAIIconBackgroundImage), true) << "player 1 is a computer player";
    }
    EXPECT_FALSE(Shown(panel->PlayerViews().at(0)->playerAIIconBackgroundImage)) << "player 0 is human";
}

TEST_F(PlayersPanelTest, GoodsToggleFollowsTheDefaultAndIgnoresAnEmptyOwnedRow) {
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    HudView view = Action(2);
    // The local player's row gets all goods as its default view, the other rows only the owned
    // ones.
    view.players[0].isLocal = true;
    panel->Refresh(view);
    PlayerInfoView* local = panel->PlayerViews().at(0).get();
    PlayerInfoView* other = panel->PlayerViews().at(1).get();
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::AllGoods) << "an open view follows the new default";
    EXPECT_EQ(other->GoodsState(), GoodsViewVisibleState::OwnedGoods);

    // This player owns nothing, so a click would only toggle an empty row and is ignored.
    other->OnPlayerInfoViewClicked();
    EXPECT_EQ(other->GoodsState(), GoodsViewVisibleState::OwnedGoods)
        << "nothing owned, nothing to open or close";
    local->OnPlayerInfoViewClicked();
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::NoVisible);
    // A refresh with the same view must not undo what the user closed.
    panel->Refresh(view);
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::NoVisible) << "closed stays closed";
    // Reopening returns to the row's default, which is AllGoods here.
    local->OnPlayerInfoViewClicked();
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::AllGoods);

    // A row with NoVisible as its default would have nothing to open on a click, so the request is
    // dropped and the old default stays.
    local->SetDefaultGoodsViewVisibleState(GoodsViewVisibleState::NoVisible);
    EXPECT_EQ(local->DefaultGoodsViewVisibleState(), GoodsViewVisibleState::AllGoods)
        << "NoVisible is no default";
}

// The toggle as a player uses it: a press and release on the row's header, through the event system.
TEST_F(PlayersPanelTest, AClickOnARowsHeaderOpensAndClosesItsGoods) {
    engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    HudView view = Action(2);
    view.players[0].isLocal = true;
    panel->Refresh(view);
    // The panel has to finish sliding in before the header's corners are read, or the click would
    // aim at a place it has already left.
    Frames(20);
    PlayerInfoView* local = panel->PlayerViews().at(0).get();
    engine::Vector2 corners[4];
    Rt(local->headerRectTransform->gameObject())->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the header.
    const Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    const auto hits = engine.ui().Raycast(centre);
    ASSERT_FALSE(hits.empty());
    // If something else lay on top, the clicks below would miss the header and the test would fail
    // for a reason that is hard to see.
    ASSERT_EQ(hits.front().graphic, local->headerBackgroundImage.get()) << "the header takes the click";
    // Press and release are sent in separate frames, so that the event system sees the button go
    // down and then come up, as with a real click.
    auto click = [&] {
        engine.input().QueueMouseMove(centre);
        engine.input().QueueMouseButton(0, true, centre);
        Frames(1);
        engine.input().QueueMouseButton(0, false, centre);
        Frames(1);
    };
    click();
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::NoVisible);
    click();
    EXPECT_EQ(local->GoodsState(), GoodsViewVisibleState::AllGoods);
}

TEST_F(PlayersPanelTest, FiveRowsStackAndTheContainerGrowsToThem) {
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    panel->Refresh(Action(5));
    Frames(1);
    ASSERT_EQ(panel->PlayerViews().size(), 5u);
    // Running height of the rows so far. The first row stands at 0, the second at minus the first
    // one's height, and so on; after the loop the sum is what the container must measure.
    float s = 0;
    for (const auto& row : panel->PlayerViews()) {
        auto* rect = Rt(row.get());
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -s);
        EXPECT_GT(rect->size().y, 40);
        s += rect->size().y;
    }
    EXPECT_FLOAT_EQ(panel->playersViewsContainerRectTransform->size().y, s);

    // With fewer players the surplus rows are neither destroyed nor refilled, so the number of
    // rows is not the number of players.
    panel->Refresh(Action(3));
    EXPECT_EQ(panel->PlayerViews().size(), 5u) << "rows are kept";
    EXPECT_EQ(panel->PlayerViews()[4]->PlayerID(), 4) << "rows beyond the players stay as they were";
}

// Five rows, three with all their goods open, are taller than the room above the round buttons: the
// column shrinks from its top right to end where they begin; a short column keeps its size.
TEST_F(PlayersPanelTest, ATallColumnShrinksToEndAboveTheRoundButtons) {
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    panel->bottomClearance = 132;
    Frames(1);
    panel->Refresh(Action(2));
    Frames(20);
    // Two rows fit above the clearance, so the column is not scaled at all.
    EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1);

    HudView view = Action(5);
    // Marking three players as local is only a way to open their full goods views and make the
    // column too tall.
    for (int i = 0; i < 3; ++i) view.players[static_cast<std::size_t>(i)].isLocal = true;
    panel->Refresh(view);
    Frames(20);
    const float screen = Rt(canvas)->size().y;
    Vector2 first[4], last[4];
    Rt(panel->PlayerViews().front().get())->GetWorldCorners(first);
    Rt(panel->PlayerViews().back().get())->GetWorldCorners(last);
    const float scale = panel->transform().localScale().x;
    EXPECT_LT(scale, 1);
    // Staying above the minimum matters for the next check: at the limit the column could shrink
    // no further and might still overlap the buttons.
    EXPECT_GT(scale, PlayersPanel::minFitScale);
    EXPECT_NEAR(last[0].y, 132, 0.5f) << "the last row ends where the buttons begin";
    // The gap of 12 above the first row is not scaled, but the gap of 10 at the right edge is: at
    // a scale of 0.8 it would be 8.
    EXPECT_NEAR(first[2].y, screen - 12, 0.5f) << "the top stays where it was";
    EXPECT_NEAR(first[2].x, Rt(canvas)->size().x - 10 * scale, 0.5f) << "and so does the right edge";
}

TEST_F(PlayersPanelTest, ThePanelIsShownInTheActionPhaseOnly) {
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    EXPECT_FALSE(panel->IsVisbile()) << "hidden at first run";
    EXPECT_EQ(Rt(panel)->anchoredPosition(), panel->HiddenPosition());
    // Refreshing a hidden panel outside the action phase must do nothing: no slide starts and no
    // rows are created.
    HudView bid = Action(3);
    bid.phase = GamePhase::Bid;
    panel->Refresh(bid);
    EXPECT_FALSE(panel->IsAnimating());
    EXPECT_TRUE(panel->PlayerViews().empty());
    panel->Refresh(Action(3));
    EXPECT_TRUE(panel->IsVisbile());
    Seconds(1);
    EXPECT_EQ(Rt(panel)->anchoredPosition(), panel->VisiblePosition());
    panel->Refresh(bid);
    // The flag is already false here, while the panel needs the following second to reach its
    // hidden place.
    EXPECT_FALSE(panel->IsVisbile());
    Seconds(1);
    EXPECT_EQ(Rt(panel)->anchoredPosition(), panel->HiddenPosition());
}

TEST_F(PlayersPanelTest, TheCurrentPlayersRowIsWhereGoodsFly) {
    PlayersPanel* panel = BuildPlayersPanel(canvas);
    Frames(1);
    // The second argument picks the current player, so the goods must fly to the crest in row 2.
    HudView view = Action(3, 2);
    panel->Refresh(view);
    Frames(1);
    const engine::Vector3 target = panel->GetWorldPositionToTargetGoodsAnimationOfCurrentPlayer(view);
    EXPECT_EQ(target, panel->PlayerViews()[2]->playerCrestIconImage->transform().position());
    // Without a current player there is no row to aim at, and the zero vector is returned; a
    // caller has to expect that.
    view.current.reset();
    EXPECT_EQ(panel->GetWorldPositionToTargetGoodsAnimationOfCurrentPlayer(view), engine::Vector3(0, 0, 0));
}

// ---- the banner ----

class BannerTest : public HudTest {
  protected:
    BannerTest() {
        banner = BuildCurrentPlayerPanel(canvas);
        Frames(1);
    }
    // Puts player 0 on the banner, shown; a switch from the hidden place has no first slide to make.
    void ShowFirst() {
        const HudPlayerView p = Player(0);
        banner->SwitchToPlayer(&p);
        // The wait also keeps the local player alive until the switch that was given its address
        // is over.
        SwitchLength();
    }
    // Frames until the switch is over; its length in seconds.
    float SwitchLength() {
        int n = 0;
        // The cap of 200 frames ends the loop if a switch never finishes; the length checks then
        // fail and the test does not hang.
        while (banner->SwitchState() != CurrentPlayerPanel::SwitichAnimaitonState::None && n < 200) {
            Frames(1);
            ++n;
        }
        return static_cast<float>(n) * kDt;
    }
    CurrentPlayerPanel* banner;
};

TEST_F(BannerTest, ASwitchTakesTwoSlidesAndToNobodyOne) {
    ShowFirst();
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->VisiblePosition());
    const HudPlayerView p = Player(2);
    banner->SwitchToPlayer(&p);
    EXPECT_EQ(banner->SwitchState(), CurrentPlayerPanel::SwitichAnimaitonState::Hiding);
    const float toPlayer = SwitchLength();
    // Two slides of 0.49 s make 0.98 s. The upper limit allows five extra frames, since time moves
    // in whole frames and the steps between the slides take some too.
    EXPECT_GE(toPlayer, 0.98f);
    EXPECT_LE(toPlayer, 0.98f + 5 * kDt);
    EXPECT_EQ(banner->CurrentPlayerID(), 2);
    EXPECT_EQ(banner->playerNameText->text, "Player 2");
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->VisiblePosition());

    banner->SwitchToPlayer(&p);
    EXPECT_EQ(banner->SwitchState(), CurrentPlayerPanel::SwitichAnimaitonState::None)
        << "the same player stays";

    banner->SwitchToPlayer(nullptr);
    // The id is cleared as soon as the switch is asked for, before the banner has left the screen.
    EXPECT_EQ(banner->CurrentPlayerID(), -1);
    const float toNobody = SwitchLength();
    // With nobody to show, only the slide out remains: 0.49 s, with three frames to spare.
    EXPECT_GE(toNobody, 0.49f);
    EXPECT_LE(toNobody, 0.49f + 3 * kDt);
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->HiddenPosition());
}

TEST_F(BannerTest, TheBannerEndsOnThePlayerLastAskedFor) {
    const HudPlayerView bidder = Player(1), winner = Player(3), first = Player(4);
    banner->SwitchToPlayer(&bidder);
    // Three frames in, the bidder's switch is still running, so the next two requests have to
    // wait, and there is room for only one of them.
    Frames(3);
    banner->SwitchToPlayer(&winner);
    banner->SwitchToPlayer(&first);
    std::vector<int> shown;
    for (int i = 0; i < 80; ++i) {
        Frames(1);
        // Records a player only when it changes and skips the -1 of an empty banner, so the list
        // holds the order in which players appeared. Player 3 must be missing, as its request was
        // replaced before it could run.
        if (banner->CurrentPlayerID() != -1 && (shown.empty() || shown.back() != banner->CurrentPlayerID())) {
            shown.push_back(banner->CurrentPlayerID());
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 4}))
        << "the waiting request replaces the earlier one and runs at the end";
    EXPECT_EQ(banner->playerNameText->text, "Player 4");
    EXPECT_EQ(banner->SwitchState(), CurrentPlayerPanel::SwitichAnimaitonState::None);
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->VisiblePosition());
}

TEST_F(BannerTest, RefreshShowsTheBannerInTheActionPhaseOnlyAndKeepsWhatASwitchPutThere) {
    HudView bid = Action(3);
    bid.phase = GamePhase::Bid;
    // No current player is given, so a refresh that filled the banner anyway would have to wipe
    // the bidder's name.
    bid.current.reset();
    const HudPlayerView bidder = Player(1);
    banner->SwitchToPlayer(&bidder);
    SwitchLength();
    banner->Refresh(bid);
    EXPECT_FALSE(banner->IsAnimating()) << "the switch moved the banner, not the flag";
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->VisiblePosition());
    EXPECT_EQ(banner->playerNameText->text, "Player 1") << "the bidder stays on the banner";

    // Refresh now takes over a banner that a switch has already brought in: it raises the flag,
    // fills in player 2 and must leave the banner in its visible place.
    banner->Refresh(Action(3, 2));
    EXPECT_TRUE(banner->IsVisbile()) << "the first refresh of the action phase shows it";
    EXPECT_EQ(banner->playerNameText->text, "Player 2");
    EXPECT_EQ(banner->CurrentPlayerID(), 2);
    Seconds(1);
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->VisiblePosition());

    banner->Refresh(bid);
    EXPECT_FALSE(banner->IsVisbile());
    Seconds(1);
    EXPECT_EQ(Rt(banner)->anchoredPosition(), banner->HiddenPosition());
}

TEST_F(BannerTest, ARefreshDuringTheHiddenSlideFillsTheViewsWithTheNewestData) {
    ShowFirst();
    // This data has 7 coins; the refresh during the switch brings 0, so the label tells which of
    // the two was used.
    const HudPlayerView p = Player(2, 7);
    banner->SwitchToPlayer(&p);
    // After two frames the banner is still sliding out with the old player on it.
    Frames(2);
    HudView view = Action(3, 2);
    view.players[2].coins = 0;
    banner->Refresh(view);
    EXPECT_NE(banner->moneyNumberLabel->text, "0") << "nothing is filled while hiding";
    // The new values appear once the hidden banner is filled, and they are those of the refresh,
    // not those the switch was started with.
    SwitchLength();
    EXPECT_EQ(banner->moneyNumberLabel->text, "0");
}

TEST_F(BannerTest, TheFaceButtonRaisesTheIconClick) {
    int clicks = 0;
    banner->OnPlayerIconClicked.Subscribe([&](CurrentPlayerPanel* sender) {
        EXPECT_EQ(sender, banner);
        ++clicks;
    });
    // One click goes through the button's own event and one straight to the handler. A total of 2
    // shows that the button is connected to the handler exactly once.
    banner->playerIconButton->onClick.Raise(banner->playerIconButton.get());
    banner->OnPlayerIconButtonClicked();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
