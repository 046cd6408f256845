/*
 * Checks the goods display at three levels: the pure functions that turn goods into cell states,
 * the folding tracks of the view built by BuildGoodsView, and the GoodsPanel with its counts and
 * sliding detail. The view tests share a fixture that builds the view once, then drive it through
 * Refresh and let time pass with Frames or Seconds. Openness and PanelHeight are read between
 * those steps, so what a test proves depends on whether frames ran after the last Refresh. The
 * panel test wires its widgets by hand before the first frame.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/hud/GoodsViews.h"
#include "match/hud/HudFixture.h"

namespace {

using S = GoodStateInCollection;
// Single letters keep the expected tier tables below readable as rows of cells.
constexpr S C = S::Collected, T = S::CollectedAsTemporary, U = S::CollectedAsUniversal, N = S::NotCollected;

// Every basic good at its largest set but Carrot, so a universal good can only go to Carrot.
GoodsCollection FullButCarrot(int carrots, int universal) {
    // Each of the four goods is added at the maximum GoodInfo reports for one set, which leaves no
    // room in them for a universal good.
    GoodsCollection goods;
    for (GoodType g : {GoodType::Ruby, GoodType::Coal, GoodType::Tree, GoodType::Iron}) {
        goods.emplace_back(g, GoodInfo::GetMaxAmountOfGoodInSetForGoodType(g));
    }
    goods.emplace_back(GoodType::Carrot, carrots);
    // A count of zero adds no Universal entry at all, rather than an entry with amount 0.
    if (universal > 0) goods.emplace_back(GoodType::Universal, universal);
    return goods;
}

TEST(GoodTracks, TheCarrotTrackSplitsIntoItsTiers) {
    struct Case {
        const char* what;
        GoodsCollection owned, tokens;
        std::vector<GoodStates> tiers;
    };
    const Case cases[] = {
        {"four, one from a token",
         {{GoodType::Carrot, 4}},
         {{GoodType::Carrot, 1}},
         {{C, C, C}, {T, N}, {N, N}, {N}}},
        {"and a universal good",
         FullButCarrot(4, 1),
         {{GoodType::Carrot, 1}},
         {{C, C, C}, {T, U}, {N, N}, {N}}},
        {"none", {}, {}, {{N, N, N}, {N, N}, {N, N}, {N}}},
    };
    // The eight cells are filled from the left and cut into tiers of 3, 2, 2 and 1. With 4
    // carrots, 1 of them from a token, the first three cells are C and the fourth is T; a
    // universal good then takes the fifth cell as U, and the rest stay N.
    for (const Case& c : cases) {
        const GoodStates states = GoodTrackStates(GoodType::Carrot, c.owned, c.tokens);
        EXPECT_EQ(SplitIntoTiers(GoodType::Carrot, states), c.tiers) << c.what;
    }
}

class GoodsViewTest : public HudTest {
  protected:
    GoodsViewTest() {
        GameObject* row = MakeNode("Row", canvas);
        Rt(row)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {290, 400});
        view = BuildGoodsView(row);
        // One frame runs before a test first calls Refresh.
        Frames(1);
    }
    using GameObject = engine::GameObject;
    float PanelHeight() { return view->goodsPanelTransform->size().y; }
    int OpenTracks() {
        int n = 0;
        // Openness counts the header as row 0, so the five goods are rows 1 to 5. The comparison
        // binds before the addition and adds 1 only for a fully open row; a row still moving
        // counts as closed.
        for (std::size_t i = 1; i <= 5; ++i) n += view->Openness(i) == 1;
        return n;
    }
    PlayerVictoryPointsAndGoodsView* view;
};

TEST_F(GoodsViewTest, OwnedGoodsFoldsEmptyTypesAndAllGoodsKeepsFive) {
    const GoodsCollection goods{{GoodType::Coal, 2}, {GoodType::Carrot, 1}};
    view->Refresh(goods, {}, GoodsViewVisibleState::OwnedGoods);
    // Ten frames of 0.05 s, twice the 0.25 s an expand takes, so the rows have come to rest.
    Seconds(0.5f);
    EXPECT_EQ(OpenTracks(), 2);
    EXPECT_EQ(view->Openness(2), 1) << "coal";
    EXPECT_EQ(view->Openness(1), 0) << "ruby";
    const float two = PanelHeight();
    EXPECT_FLOAT_EQ(two, PlayerVictoryPointsAndGoodsView::HeaderHeight +
                             2 * PlayerVictoryPointsAndGoodsView::TrackHeight + 2);

    view->Refresh(goods, {}, GoodsViewVisibleState::AllGoods);
    Seconds(0.5f);
    EXPECT_EQ(OpenTracks(), 5);
    // Tracks() holds only the goods, so ruby is index 0 here but row 1 in Openness.
    const auto& ruby = view->Tracks()[0]->tiersViews[0]->goodViewsInTierCollection[0];
    EXPECT_EQ(ruby->State(), N) << "an empty track shows only background cells";

    view->Refresh(goods, {}, GoodsViewVisibleState::NoVisible);
    Seconds(0.5f);
    EXPECT_EQ(OpenTracks(), 0);
    EXPECT_EQ(view->Openness(0), 0) << "the header row folds too";
    EXPECT_FLOAT_EQ(PanelHeight(), 0);
}

TEST_F(GoodsViewTest, WithoutAnimationTheViewIsFinalAtOnce) {
    view->Animated = false;
    view->Refresh({{GoodType::Tree, 3}}, {}, GoodsViewVisibleState::AllGoods);
    // No frame runs between Refresh and these checks, so heights and positions must already be
    // final when Refresh returns.
    EXPECT_EQ(OpenTracks(), 5);
    EXPECT_FLOAT_EQ(PanelHeight(), PlayerVictoryPointsAndGoodsView::HeaderHeight +
                                       5 * PlayerVictoryPointsAndGoodsView::TrackHeight + 2);
    // Index 4 is the last track, with the header and four tracks above it; y goes down into the
    // negative.
    EXPECT_FLOAT_EQ(
        Rt(view->Tracks()[4].get())->anchoredPosition().y,
        -1 - PlayerVictoryPointsAndGoodsView::HeaderHeight - 4 * PlayerVictoryPointsAndGoodsView::TrackHeight)
        << "stacked under the header";
}

TEST_F(GoodsViewTest, AFoldHalfWayThroughAnExpandStartsFromTheMirroredPoint) {
    const GoodsCollection goods{{GoodType::Iron, 1}};
    view->Refresh(goods, {}, GoodsViewVisibleState::OwnedGoods);
    Frames(2);  // 0.1 of the 0.25 s
    // A steady expand would stand at 0.1 / 0.25 = 0.4 here, and the bounds below leave room on
    // both sides of that for easing.
    const float open = view->Openness(4);
    EXPECT_GT(open, 0.2f);
    EXPECT_LT(open, 0.6f);
    view->Refresh(goods, {}, GoodsViewVisibleState::OwnedGoods);
    EXPECT_FLOAT_EQ(view->Openness(4), open) << "the state it already plays is not restarted";
    view->Refresh(goods, {}, GoodsViewVisibleState::NoVisible);
    EXPECT_FLOAT_EQ(view->Openness(4), open) << "folding goes back from where the expand stood";
    // The direction turns within Refresh itself, while the openness changes only with the next
    // frame.
    EXPECT_FALSE(view->Expanding(4));
    Frames(1);
    EXPECT_LT(view->Openness(4), open);
    Seconds(0.5f);
    EXPECT_EQ(view->Openness(4), 0);
}

}  // namespace

namespace {

TEST_F(GoodsViewTest, TheGoodsPanelCountsScoresAndDimsTheIconsNotOwned) {
    engine::GameObject* o = MakeNode("GoodsPanel", canvas);
    auto* panel = o->AddComponent<GoodsPanel>();
    engine::GameObject* detail = MakeNode("Detail", o);
    Rt(detail)->Place({0, 0.5f}, {0, 0.5f}, {0, 0}, {180, 120});
    panel->detailedGoodsPanelRectTransform = Rt(detail);
    panel->victoryPointsNumberText = MakeNode("Total", o)->AddComponent<engine::ui::Text>();
    // The lists run in parallel: index i means the same good in the counts, the points and the
    // icon rows, and each good gets four icons.
    for (int i = 0; i < 5; ++i) {
        panel->goodsNumbersTexts.emplace_back(MakeNode("Count", o)->AddComponent<engine::ui::Text>());
        panel->victoryPointsNumbersFromGoodsTexts.emplace_back(
            MakeNode("Points", o)->AddComponent<engine::ui::Text>());
        panel->detailedGoodsImages.emplace_back();
        for (int k = 0; k < 4; ++k) {
            panel->detailedGoodsImages.back().emplace_back(
                MakeNode("Icon", detail)->AddComponent<engine::ui::Image>());
        }
    }
    Frames(2);
    EXPECT_FALSE(panel->DetailedGoodsPanelVisible());
    // The hidden position is the detail's own width of 180 to the left, reached without any
    // Refresh.
    EXPECT_FLOAT_EQ(Rt(detail)->anchoredPosition().x, -180) << "the detail starts hidden";

    HudPlayerView player = HudTest::Player(0);
    player.ownedGoods = {{GoodType::Coal, 2}};
    player.goodsVictoryPoints = 9;
    panel->Refresh(player);
    EXPECT_EQ(panel->victoryPointsNumberText->text, "9");
    EXPECT_EQ(panel->goodsNumbersTexts[1]->text, "2") << "coal is the second good";
    EXPECT_EQ(panel->goodsNumbersTexts[0]->text, "0");
    EXPECT_EQ(panel->victoryPointsNumbersFromGoodsTexts[1]->text,
              std::to_string(GoodInfo::GetVictoryPointsForGood(GoodInfo(GoodType::Coal, 2))));
    // Two coal leave icons 0 and 1 at full alpha, so icon 2 is the first dimmed one; with no ruby,
    // even icon 0 is dimmed.
    EXPECT_FLOAT_EQ(panel->detailedGoodsImages[1][1]->color.a, 1);
    EXPECT_FLOAT_EQ(panel->detailedGoodsImages[1][2]->color.a, 0.5f);
    EXPECT_FLOAT_EQ(panel->detailedGoodsImages[0][0]->color.a, 0.5f);

    // No frame runs after either click, so the switch must move the detail at once.
    panel->OnDetailedGoodsPanelVisbleSwitchClicked();
    EXPECT_TRUE(panel->DetailedGoodsPanelVisible());
    EXPECT_FLOAT_EQ(Rt(detail)->anchoredPosition().x, -2.85f);
    panel->OnDetailedGoodsPanelVisbleSwitchClicked();
    EXPECT_FLOAT_EQ(Rt(detail)->anchoredPosition().x, -180);
}

}  // namespace
