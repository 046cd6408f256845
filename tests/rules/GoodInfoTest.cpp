/*
 * Checks the scoring rules for goods: an amount reaches a tier, the tier pays points, and
 * universal goods are spent where they raise the sum most. The tier table is static state chosen
 * by SetupPointsTiersForMap, so it must be selected before a score is asked for. The small cases
 * state results by hand, while larger numbers of universal goods are compared with a recursive
 * search that uses the same per-good scoring. The last tests cover plain collection arithmetic,
 * which needs no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/Log.h"
#include "rules/GoodInfo.h"

namespace {

using G = GoodType;

// Keeps the tier table of the default maps around every test.
class GoodsScoring : public ::testing::Test {
  protected:
    // Map 1 is chosen again on both sides of a test because the table outlives the fixture. A test
    // that ends on map 7 would otherwise leave its higher payments to the next one.
    void SetUp() override { GoodInfo::SetupPointsTiersForMap(1); }
    void TearDown() override { GoodInfo::SetupPointsTiersForMap(1); }
};

struct SingleGoodCase {
    int map;
    GoodType type;
    int amount;
    int points;
};

TEST_F(GoodsScoring, OneGoodScoresByTierOfTheMap) {
    // On map 1 the tiers pay 1, 2, 3 and 6: three trees give 1, four trees 2, four coal 3 and
    // seven iron 6. Amounts above the top threshold earn no more, so 12 carrots still give 6, and
    // zero or negative amounts give 0. Maps 6 and 7 pay 4 and 7 for the two highest tiers.
    const SingleGoodCase cases[] = {
        {1, G::Carrot, 2, 0}, {1, G::Carrot, 3, 1},    {1, G::Carrot, 8, 6}, {1, G::Carrot, 12, 6},
        {1, G::Ruby, 1, 1},   {1, G::Ruby, 4, 6},      {1, G::Tree, 3, 1},   {1, G::Tree, 4, 2},
        {1, G::Coal, 4, 3},   {1, G::Iron, 7, 6},      {1, G::Ruby, 0, 0},   {1, G::Ruby, -3, 0},
        {7, G::Carrot, 7, 4}, {7, G::Carrot, 8, 7},    {6, G::Iron, 6, 4},   {6, G::Ruby, 4, 7},
        {5, G::Carrot, 8, 6}, {1, G::Universal, 5, 0}, {1, G::NoGood, 5, 0},
    };
    for (const auto& c : cases) {
        GoodInfo::SetupPointsTiersForMap(c.map);
        EXPECT_EQ(GoodInfo::GetVictoryPointsForGood(GoodInfo(c.type, c.amount)), c.points)
            << "map " << c.map << " type " << static_cast<int>(c.type) << " amount " << c.amount;
    }
}

// Tier 4 is the last valid index. A tier past either end scores 0 and logs one error, so the two
// bad calls leave two equal messages. The text is compared exactly, so rewording the message
// breaks this test.
TEST_F(GoodsScoring, TierOutsideTheTableIsRefused) {
    engine::LogCapture capture;
    EXPECT_EQ(GoodInfo::GetVictoryPointsForTier(4), 6);
    EXPECT_EQ(GoodInfo::GetVictoryPointsForTier(5), 0);
    EXPECT_EQ(GoodInfo::GetVictoryPointsForTier(-1), 0);
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>(2, "Niepoprawna Id poziomu punktacji zasobów.")));
}

TEST_F(GoodsScoring, ThresholdsAndMaximaPerType) {
    // The position in the list is the tier and the value is the amount it needs. Six iron
    // therefore reach tier 3, and seven reach tier 4, which is also the maximum for iron.
    EXPECT_EQ(GoodInfo::GetPointsTiersForGoodType(G::Iron), (std::vector<int>{0, 2, 4, 6, 7}));
    EXPECT_TRUE(GoodInfo::GetPointsTiersForGoodType(G::Universal).empty());
    const int maxima[] = {4, 5, 6, 7, 8};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GoodInfo::GetMaxAmountOfGoodInSetForGoodType(GoodInfo::GetGoodTypeFromIndex(i, false)),
                  maxima[i]);
    EXPECT_EQ(GoodInfo::GetMaxAmountOfGoodInSetForGoodType(G::NoGood), 0);
    // The flag tells whether Universal takes index 0. When it does, the basic goods move up by
    // one, so Carrot is 5 instead of 4; both directions of the conversion must use the same flag.
    EXPECT_EQ(GoodInfo::GetIndexFromGoodType(G::Universal, true), 0);
    EXPECT_EQ(GoodInfo::GetIndexFromGoodType(G::Carrot, true), 5);
    EXPECT_EQ(GoodInfo::GetIndexFromGoodType(G::Carrot, false), 4);
    EXPECT_EQ(GoodInfo::GetGoodTypeFromIndex(0, true), G::Universal);
}

// The transformed list holds just the units that were added, not the resulting totals: five trees
// completed by one universal good appear as one tree.
struct UniversalCase {
    const char* name;
    int map;
    GoodsCollection goods;
    int points;
    GoodsCollection transformed;  // where the universal goods went
};

TEST_F(GoodsScoring, UniversalGoodsGoWhereTheyScoreMostAndEarliestOnTies) {
    // Gains decide first, then list order. With no ruby, three coal and one universal good on map
    // 1, ruby rises from 0 to 1 and coal from 2 to 3, so the earlier ruby entry wins. On map 7 the
    // same coal step goes from 2 to 4 and beats ruby. Goods absent from the list can also receive
    // units, as when two universal goods alone become two rubies.
    const UniversalCase cases[] = {
        {"completes the trees", 1, {{G::Tree, 5}, {G::Universal, 1}}, 6, {{G::Tree, 1}}},
        {"two rubies from nothing", 1, {{G::Universal, 2}}, 2, {{G::Ruby, 2}}},
        {"tie kept by list order: own entry first", 1, {{G::Coal, 1}, {G::Universal, 1}}, 1, {{G::Coal, 1}}},
        {"ruby tops tier four", 1, {{G::Ruby, 3}, {G::Carrot, 7}, {G::Universal, 1}}, 9, {{G::Ruby, 1}}},
        {"equal gain on map 1: the earlier entry",
         1,
         {{G::Ruby, 0}, {G::Coal, 3}, {G::Universal, 1}},
         3,
         {{G::Ruby, 1}}},
        {"map 7 pays more for the third tier",
         7,
         {{G::Ruby, 0}, {G::Coal, 3}, {G::Universal, 1}},
         4,
         {{G::Coal, 1}}},
        {"tie between tier-four steps: list order",
         7,
         {{G::Carrot, 7}, {G::Ruby, 3}, {G::Universal, 1}},
         11,
         {{G::Carrot, 1}}},
        {"three on one good", 1, {{G::Universal, 3}}, 3, {{G::Ruby, 3}}},
        {"all full: universal adds nothing",
         1,
         {{G::Ruby, 4}, {G::Coal, 5}, {G::Tree, 6}, {G::Iron, 7}, {G::Carrot, 8}, {G::Universal, 2}},
         30,
         {}},
    };
    for (const auto& c : cases) {
        GoodInfo::SetupPointsTiersForMap(c.map);
        // The collection is compared afterwards because scoring and transforming work out a
        // placement without applying it to their input.
        const GoodsCollection before = c.goods;
        EXPECT_EQ(GoodInfo::GetVictoryPointsForGoodsCollection(c.goods, true), c.points) << c.name;
        EXPECT_EQ(GoodInfo::GetOptimalTransformOfUniversalGoodsInGoodsCollection(c.goods), c.transformed)
            << c.name;
        EXPECT_EQ(c.goods, before) << c.name;
    }
}

TEST_F(GoodsScoring, WithoutUniversalCountingTheyScoreNothing) {
    EXPECT_EQ(GoodInfo::GetVictoryPointsForGoodsCollection({{G::Universal, 2}}, false), 0);
    // Five trees stay at 3 points, since the universal good that would complete them is left out.
    EXPECT_EQ(GoodInfo::GetVictoryPointsForGoodsCollection({{G::Tree, 5}, {G::Universal, 1}}, false), 3);
}

TEST_F(GoodsScoring, DuplicateBasicTypeIsRefused) {
    engine::LogCapture capture;
    // Filled beforehand to show that a refused call also empties the output list, so no earlier
    // result can be mistaken for a new one.
    GoodsCollection transformed{{G::Ruby, 9}};
    EXPECT_EQ(GoodInfo::GetVicotryPointsForGoodsAfterAddUniversalGoods({{G::Tree, 2}, {G::Tree, 3}}, 1,
                                                                       transformed),
              0);
    EXPECT_TRUE(transformed.empty());
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Rozmiar listy jest inny od oczekiwanego."});
}

// An independent exhaustive search over every distribution, for larger numbers of universal goods.
int BestByBruteForce(std::array<int, 5> amounts, int k) {
    std::function<int(int)> go = [&](int left) {
        int best = 0;
        bool placed = false;
        for (int i = 0; i < 5; ++i) {
            const GoodType type = GoodInfo::GetGoodTypeFromIndex(i, false);
            if (amounts[i] >= GoodInfo::GetMaxAmountOfGoodInSetForGoodType(type) || left == 0) continue;
            placed = true;
            ++amounts[i];
            best = std::max(best, go(left - 1));
            --amounts[i];
        }
        // Nothing was placed when the units ran out or all five goods are full. Only then is the
        // state scored, so units left over without room are dropped.
        if (placed) return best;
        int sum = 0;
        for (int i = 0; i < 5; ++i)
            sum += GoodInfo::GetVictoryPointsForGood(
                GoodInfo(GoodInfo::GetGoodTypeFromIndex(i, false), amounts[i]));
        return sum;
    };
    return go(k);
}

TEST_F(GoodsScoring, ManyUniversalGoodsScoreAsTheFullSearchAndPlaceThemAll) {
    const std::array<int, 5> start{1, 0, 3, 2, 5};
    GoodsCollection goods;
    for (int i = 0; i < 5; ++i) goods.emplace_back(GoodInfo::GetGoodTypeFromIndex(i, false), start[i]);
    // Sums the added units, because an equal score alone would not show that units bringing no
    // points were placed too.
    const auto placedUnits = [](const GoodsCollection& transformed) {
        int placed = 0;
        for (const auto& g : transformed) placed += g.Amount;
        return placed;
    };
    for (int k : {4, 5, 6, 7}) {
        GoodsCollection transformed;
        EXPECT_EQ(GoodInfo::GetVicotryPointsForGoodsAfterAddUniversalGoods(goods, k, transformed),
                  BestByBruteForce(start, k))
            << k;
        EXPECT_EQ(placedUnits(transformed), k) << k;
    }
    // 19 fill the free room of the five goods; more cannot be placed.
    for (int k : {19, 30, 1000000}) {
        GoodsCollection transformed;
        EXPECT_EQ(GoodInfo::GetVicotryPointsForGoodsAfterAddUniversalGoods(goods, k, transformed), 30) << k;
        EXPECT_EQ(placedUnits(transformed), 19) << k;
    }
}

TEST_F(GoodsScoring, CollectionAfterTransformAndAmountArrays) {
    const GoodsCollection goods{{G::Tree, 5}, {G::Ruby, 1}, {G::Universal, 1}, {G::NoGood, 0}};
    // Tree from 5 to 6 gains 3 while a second ruby gains 1, so the unit goes to the trees. The
    // Universal and NoGood entries are absent from the result.
    EXPECT_EQ(GoodInfo::GetGoodsCollectionAfterOptimalTransfromOfUniversalGoods(goods),
              (GoodsCollection{{G::Tree, 6}, {G::Ruby, 1}}));
    // With true the universal goods are spent first and five basic amounts are returned. With
    // false they stay unspent at index 0 and the list has six entries.
    EXPECT_EQ(GoodInfo::GetArrayOfAmountOfGoodsFromCollection(goods, true),
              (std::vector<int>{1, 0, 6, 0, 0}));
    EXPECT_EQ(GoodInfo::GetArrayOfAmountOfGoodsFromCollection(goods, false),
              (std::vector<int>{1, 1, 0, 5, 0, 0}));
}

TEST(GoodsCollection, AddTakeAndContain) {
    GoodsCollection goods;
    EXPECT_EQ(GoodInfo::AddGoodsToGoodsCollection(goods, {G::Coal, 1}), 1);
    EXPECT_EQ(GoodInfo::AddGoodsToGoodsCollection(goods, {G::Coal, 2}), 3);
    // Source and target are the same object here, so the addition has to cope with reading the
    // list it changes; 3 coal become 6.
    GoodInfo::AddGoodsCollectionToGoodsCollection(goods, goods);
    EXPECT_EQ(goods, (GoodsCollection{{G::Coal, 6}}));

    engine::LogCapture capture;
    GoodsCollection one{{G::Coal, 1}};
    // A refused take leaves the collection as it was. Too small an amount and a missing type log
    // different messages, in the order of the calls.
    EXPECT_FALSE(GoodInfo::TakeGoodsFromGoodsCollection(one, {G::Coal, 2}));
    EXPECT_FALSE(GoodInfo::TakeGoodsFromGoodsCollection(one, {G::Iron, 1}));
    EXPECT_EQ(one, (GoodsCollection{{G::Coal, 1}}));
    EXPECT_EQ(capture.Errors(),
              (std::vector<std::string>{
                  "Nie można zabrać podanych zasobów w wskazanej ilości: Brak wystarczającej ilości zasobów.",
                  "Nie można zabrać podanych zasobów: Brak zasobów danego typu w zestawie."}));
    EXPECT_TRUE(GoodInfo::TakeGoodsFromGoodsCollection(one, {G::Coal, 1}));
    EXPECT_TRUE(GoodInfo::IsGoodCollectionEmpty(one));

    const GoodsCollection base{{G::Tree, 1}, {G::Carrot, 2}, {G::Iron, 1}};
    EXPECT_TRUE(GoodInfo::DoesGoodsCollectionContainsGoodsCollection(base, {}));
    EXPECT_TRUE(GoodInfo::DoesGoodsCollectionContainsGoodsCollection(base, {{G::Carrot, 2}, {G::Tree, 1}}));
    EXPECT_FALSE(GoodInfo::DoesGoodsCollectionContainsGoodsCollection(base, {{G::Carrot, 3}}));
    EXPECT_FALSE(GoodInfo::DoesGoodsCollectionContainsGoodsCollection(base, {{G::Ruby, 1}}));
}

// Existing basic goods keep their place and amount, and the missing ones follow with amount 0. The
// flag set to true removes Universal as well as NoGood; with false Universal stays in front and
// the five basic goods bring the size to 6.
TEST(GoodsCollection, MissingBasicGoodsAreAppendedInTypeOrder) {
    GoodsCollection goods{{G::Universal, 2}, {G::Iron, 3}, {G::NoGood, 0}, {G::Ruby, 1}};
    GoodInfo::AddMissingGoodsToBeZer0Amount(goods, true);
    EXPECT_EQ(goods,
              (GoodsCollection{{G::Iron, 3}, {G::Ruby, 1}, {G::Coal, 0}, {G::Tree, 0}, {G::Carrot, 0}}));
    GoodsCollection kept{{G::Universal, 2}};
    GoodInfo::AddMissingGoodsToBeZer0Amount(kept, false);
    EXPECT_EQ(kept.size(), 6u);
    EXPECT_EQ(kept.front(), GoodInfo(G::Universal, 2));
}

}  // namespace
