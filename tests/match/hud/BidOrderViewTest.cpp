/*
 * Tests the ring of player tokens that shows the playing order. The seats lie on an ellipse and
 * depend only on the number of players; the start player takes seat 0 and the others follow
 * clockwise in list order. Setup fixes the players, the bids and the state, and the state decides
 * whether bids are shown and what a click on a token does. Later changes set the start id at once
 * while the tokens travel, so the tests run some frames before they look at the seats.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/hud/BidOrderView.h"
#include "match/hud/HudFixture.h"

using engine::Vector3;
using State = BidOrderViewState;

namespace {

void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
    // The expected values are rounded to one decimal, so a tenth is allowed. Depth is not
    // compared.
    EXPECT_NEAR(a.x, b.x, 0.1f) << what;
    EXPECT_NEAR(a.y, b.y, 0.1f) << what;
}

class BidOrderViewTest : public HudTest {
  protected:
    BidOrderViewTest() {
        view = BuildBidOrderView(canvas);
        Frames(1);
    }
    static std::vector<HudPlayerView> Players(int n) {
        std::vector<HudPlayerView> players;
        // Ids run from 0, so the index in the list equals the id throughout these tests.
        for (int i = 0; i < n; ++i) players.push_back(Player(i));
        return players;
    }
    Vector3 TokenAt(int i) {
        // Tokens are kept in list order, whatever seat they stand on.
        return view->PlayersViews()[static_cast<std::size_t>(i)]->transform().localPosition();
    }
    // The token on seat k, by position.
    int TokenOnSeat(int k, int n) {
        // Seats lie far more than half a unit apart, so at most one resting token matches. While
        // tokens travel the result can be -1.
        const Vector3 seat = BidOrderView::SeatPositions(n)[static_cast<std::size_t>(k)];
        for (int i = 0; i < n; ++i) {
            const Vector3 p = TokenAt(i);
            if (std::abs(p.x - seat.x) < 0.5f && std::abs(p.y - seat.y) < 0.5f) return i;
        }
        return -1;
    }

    BidOrderView* view;
};

TEST_F(BidOrderViewTest, SeatsStandOnTheEllipseClockwiseFromTheTop) {
    struct Case {
        int n;
        std::vector<Vector3> seats;
    };
    // Seat k of n lies at x = 77 * sin(k * 360 / n) and y = 90 * cos(k * 360 / n) in degrees. Seat
    // 1 of five is at 72 degrees, which gives 73.2 and 27.8.
    const Case cases[] = {
        {2, {{0, 90, 0}, {0, -90, 0}}},
        {3, {{0, 90, 0}, {66.7f, -45, 0}, {-66.7f, -45, 0}}},
        {4, {{0, 90, 0}, {77, 0, 0}, {0, -90, 0}, {-77, 0, 0}}},
        {5, {{0, 90, 0}, {73.2f, 27.8f, 0}, {45.3f, -72.8f, 0}, {-45.3f, -72.8f, 0}, {-73.2f, 27.8f, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<HudPlayerView> players = Players(c.n);
        // Setup puts the tokens on their seats directly: the positions are right without running a
        // frame.
        view->Setup(&players, nullptr, 0, State::SelectingFirstPlayer, true);
        ASSERT_EQ(view->Slots().size(), static_cast<std::size_t>(c.n));
        ASSERT_EQ(view->PlayersViews().size(), static_cast<std::size_t>(c.n));
        for (int k = 0; k < c.n; ++k) {
            const std::string what = std::to_string(c.n) + " players, seat " + std::to_string(k);
            ExpectNear(view->Slots()[static_cast<std::size_t>(k)]->transform().localPosition(),
                       c.seats[static_cast<std::size_t>(k)], what);
            ExpectNear(TokenAt(k), c.seats[static_cast<std::size_t>(k)], what + ": player k sits on seat k");
        }
        // The last seat carries the Roman numeral of the player count, so n = 2 reads entry 0,
        // "II".
        EXPECT_EQ(view->Slots().back()->placeLabel->text,
                  std::vector<std::string>({"II", "III", "IV", "V"})[c.n - 2]);
    }
    Frames(1);
    // The same view was set up four times, and the slots of the smaller rings must not pile up.
    EXPECT_EQ(view->Slots().size(), 5u);
}

TEST_F(BidOrderViewTest, TheShorterWayWithTiesClockwise) {
    struct Case {
        int o, p, n;
        bool clockwise;
    };
    // Moving clockwise takes (o - p) mod n seats, and that way wins unless the other is shorter.
    // From 3 to 1 of five it is 2 against 3, so clockwise; from 1 to 3 it is 3 against 2, so not.
    // Two of four is a tie and goes clockwise.
    const Case cases[] = {
        {0, 1, 5, false}, {0, 4, 5, true}, {0, 1, 2, true},  {1, 0, 2, true}, {0, 2, 4, true},
        {2, 0, 4, true},  {3, 1, 5, true}, {1, 3, 5, false}, {0, 0, 3, true}, {-1, 2, 5, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BidOrderView::Clockwise(c.o, c.p, c.n), c.clockwise)
            << c.o << " to " << c.p << " of " << c.n;
    }
    // The path leaves out both ends and wraps at the count: 22 to 2 of 24 passes 23, 0 and 1.
    // Equal ends give no path, not a full round.
    EXPECT_EQ(BidOrderView::MarkerPath(22, 2, 24, true), (std::vector<int>{23, 0, 1}));
    EXPECT_EQ(BidOrderView::MarkerPath(1, 22, 24, false), (std::vector<int>{0, 23}));
    EXPECT_TRUE(BidOrderView::MarkerPath(5, 5, 24, true).empty());
}

TEST_F(BidOrderViewTest, TheBidStateShowsWhoHasBidWithoutTheBids) {
    const std::vector<HudPlayerView> players = Players(4);
    // One entry short for four players. Here -1 means no bid yet, while 0 is a real bid.
    std::vector<int> bids{3, -1, 0};
    view->Setup(&players, &bids, 0, State::Bid, false);
    EXPECT_EQ(bids, (std::vector<int>{3, -1, 0, -1})) << "a short list is padded in place";
    for (int i = 0; i < 4; ++i) {
        const PlayerOrderView* token = view->PlayersViews()[static_cast<std::size_t>(i)].get();
        // Players 0 and 2 show the background, since a bid of 0 counts as made; players 1 and 3 do
        // not.
        EXPECT_EQ(token->bidValueBackgroundImage->gameObject()->activeSelf(),
                  bids[static_cast<std::size_t>(i)] != -1)
            << i;
        // The label hides the value even for those who have bid.
        EXPECT_EQ(token->bidValueLabel->text, "?");
        EXPECT_FALSE(token->Interactable());
        EXPECT_FLOAT_EQ(view->Slots()[static_cast<std::size_t>(i)]->bidOrderSlotCanvasGroup->alpha, 0);
    }
    std::vector<int> longer{1, 2, 3, 4, 5, 6};
    view->Setup(&players, &longer, 0, State::BidResult, true);
    EXPECT_EQ(longer, (std::vector<int>{1, 2, 3, 4})) << "a long list is cut at its end";
    EXPECT_EQ(view->PlayersViews()[3]->bidValueLabel->text, "4");
    EXPECT_TRUE(view->PlayersViews()[3]->Interactable());

    // Unlike Setup, a refresh neither pads nor cuts the list but leaves the shown bids as they
    // are.
    std::vector<int> wrong{9};
    view->RefreshBidValues(&wrong);
    EXPECT_EQ(view->PlayersViews()[0]->bidValueLabel->text, "1") << "a list of another length is ignored";
}

TEST_F(BidOrderViewTest, BadSetupKeepsTheLayoutAndOnlyTakesThePermission) {
    engine::LogCapture log;
    // Nothing has been set up yet, so there is no player list to place anybody from.
    view->SetPlayerAsFirst(0, false);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"playersData is NULL"});

    const std::vector<HudPlayerView> players = Players(3);
    view->Setup(&players, nullptr, 1, State::Bid, false);
    const std::vector<HudPlayerView> others = Players(5);
    // A missing list, a start of -1 and a start of 7 among five are each refused. Had one been
    // accepted, the state, the token count or the start id below would differ.
    view->Setup(nullptr, nullptr, 0, State::BidResult, true);
    view->Setup(&others, nullptr, -1, State::BidResult, true);
    view->Setup(&others, nullptr, 7, State::BidResult, true);
    EXPECT_TRUE(view->Interactable());
    EXPECT_EQ(view->State(), State::Bid);
    EXPECT_EQ(view->PlayersViews().size(), 3u);
    EXPECT_EQ(view->StartPlayerID(), 1);
    EXPECT_EQ(TokenOnSeat(0, 3), 1);

    view->SetPlayerAsFirst(9, false);
    EXPECT_EQ(view->StartPlayerID(), 9) << "the given id is kept";
    EXPECT_EQ(TokenOnSeat(0, 3), 0) << "placed as if the first listed player were chosen";
}

TEST_F(BidOrderViewTest, TheWinnerTravelsAlongTheMarkersToSeatOneInThreeTenths) {
    const std::vector<HudPlayerView> players = Players(5);
    std::vector<int> bids{0, 2, 5, 1, 0};
    view->Setup(&players, &bids, 0, State::BidResult, true);
    view->HighlightPlayer(2);
    view->SetPlayerAsFirst(2, true);
    const PlayerOrderView* winner = view->PlayersViews()[2].get();
    EXPECT_TRUE(winner->WinnerGlowOn());
    EXPECT_FALSE(view->PlayersViews()[0]->WinnerGlowOn());
    // Start index 0 to 2 among five: every token goes two seats counter-clockwise, the winner up the right
    // side.
    ASSERT_GE(winner->MoveAnimationPath().size(), 3u);
    // Looks at the winner while he is still under way. He left seat 2 at x = 45.3, and a straight
    // line to the top would only bring x down, so a larger x proves the curved way.
    Frames(3);
    EXPECT_GT(winner->transform().localPosition().x, 45.3f) << "it goes round the ellipse, not across";
    // Seven frames in all are enough for the whole move.
    Frames(4);
    EXPECT_FALSE(winner->AnimationRunning());
    EXPECT_EQ(TokenOnSeat(0, 5), 2);
    // Player 1 comes just before the new start player in the list and so ends on the last seat: (1
    // - 2) mod 5 = 4.
    EXPECT_EQ(TokenOnSeat(4, 5), 1);

    // No player has the id -1, so this switches every glow off.
    view->HighlightPlayer(-1);
    for (const auto& token : view->PlayersViews()) EXPECT_FALSE(token->WinnerGlowOn());
}

TEST_F(BidOrderViewTest, ClicksReportInTheResultsAndChooseInTheFirstPlayerState) {
    const std::vector<HudPlayerView> players = Players(3);
    std::vector<int> reported;
    view->OnPlayerOrderViewClickedInBidResultState.Subscribe(
        [&](BidOrderView*, int id) { reported.push_back(id); });
    view->Setup(&players, nullptr, 0, State::Bid, false);
    // A click in the bid state must leave the list empty, which the single entry checked below
    // confirms.
    view->PlayersViews()[1]->OnClick();
    view->Setup(&players, nullptr, 0, State::BidResult, true);
    view->PlayersViews()[1]->OnClick();
    EXPECT_EQ(reported, std::vector<int>{1});

    view->Setup(&players, nullptr, 0, State::SelectingFirstPlayer, true);
    // The numbered places are visible only now that the order is being chosen, and the bids are
    // hidden.
    EXPECT_FLOAT_EQ(view->Slots()[2]->bidOrderSlotCanvasGroup->alpha, 1);
    EXPECT_FALSE(view->PlayersViews()[0]->bidValueBackgroundImage->gameObject()->activeSelf());
    view->PlayersViews()[2]->OnClick();
    EXPECT_EQ(view->StartPlayerID(), 2);
    Frames(8);
    EXPECT_EQ(TokenOnSeat(0, 3), 2);
    // Choosing the first player goes straight to the view and raises no further report.
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(BidOrderViewTest, RotationMovesEverybodyOneSeatAndWraps) {
    struct Case {
        int players;
        std::vector<bool> turns;
        int startId;
    };
    // A turn with true brings the previous player in the list to the front: with four players 0
    // becomes 3, and four turns lead back to 0. With two players both directions give the same
    // result.
    const Case cases[] = {
        {4, {true}, 3}, {4, {false}, 1},        {4, {true, true, true, true}, 0},
        {2, {true}, 1}, {2, {false, false}, 0}, {5, {false, false, true}, 1},
    };
    for (const Case& c : cases) {
        const std::vector<HudPlayerView> players = Players(c.players);
        view->Setup(&players, nullptr, 0, State::SelectingFirstPlayer, true);
        // The turns follow each other with no frame between them, so each has to start from the
        // current start id and not from where the moving tokens happen to be.
        for (bool right : c.turns) view->RotateBidOrder(right);
        EXPECT_EQ(view->StartPlayerID(), c.startId) << c.players << " players";
        Frames(8);
        EXPECT_EQ(TokenOnSeat(0, c.players), c.startId) << c.players << " players";
        // With start player 3 of four, seat 1 holds (3 + 1) % 4 = 0.
        EXPECT_EQ(TokenOnSeat(1, c.players), (c.startId + 1) % c.players)
            << "the others follow in list order";
    }
}

}  // namespace
