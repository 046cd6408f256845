/*
 * Pins the numbers the computer player derives from its level, the seat count and the rounds left,
 * as tables of cases with expected values. Each row gets a new game and a new AI, so no weight
 * carries over from the row before. The money and level tests run initVariables first, while the
 * position weights are read after initWeight alone.
 */
#include "tests/ai/AIFixture.h"

namespace {

class LevelParametersTest : public AIFixture {};

// One position and the multiplier expected for it; cost goes to the call as its first argument,
// and sea switches on the sea map rules.
struct MoneyCase {
    const char* name;
    int players, round, rounds, money, cost;
    bool sea;
    PlayerType type;
    double expected;
};

TEST_F(LevelParametersTest, MoneyWeighting) {
    // The position weight with 3 of 13 rounds left, about 0.792. The first two rows build on it:
    // 1.792 x 0.8 = 1.434 at 6 coins, and a third of that, 0.478, at 9 coins.
    const double pw3of13 = 1.0 - 0.9 * 3 / 13.0;
    // About (0.35 + 0.821) x 2.25 = 2.636. The quotient 3/7 is rounded to float first; the
    // difference from double is far below the 1e-6 tolerance used for the comparison.
    const double medium2coins = (0.35 - (static_cast<float>(3.0f / 7.0f) - 10.0 / 8)) * 2.25;
    const MoneyCase cases[] = {
        {"two players, hard, 3 rounds left, 9 coins", 2, 10, 13, 9, 0, false, PlayerType::AIHard,
         (pw3of13 + 1.0) * 0.8 * 0.5 / 1.5},
        {"two players, hard, 2 coins a round", 2, 10, 13, 6, 0, false, PlayerType::AIHard,
         (pw3of13 + 1.0) * 0.8},
        {"two players, hard, rich", 2, 10, 13, 12, 0, false, PlayerType::AIHard, 0},
        {"two players, hard, last round, no coins", 2, 13, 13, 0, 0, false, PlayerType::AIHard, 0.01},
        {"four players, medium, round 1, short of coins", 4, 1, 8, 2, 0, false, PlayerType::AIMedium,
         medium2coins},
        {"four players, rich, 2 rounds left", 4, 6, 8, 10, 0, false, PlayerType::AIHard, 0.01},
        {"four players, rich, 1 round left", 4, 7, 8, 10, 0, false, PlayerType::AIHard, 0.005},
        {"last round, land map", 4, 8, 8, 0, 0, false, PlayerType::AIHard, 0.045},
        {"last round, sea map", 4, 8, 8, 30, 0, true, PlayerType::AIMedium, 0.065},
        {"two players, easy uses the general branch", 2, 13, 13, 0, 0, false, PlayerType::AIEasy, 0.045},
    };
    for (const MoneyCase& c : cases) {
        auto game = MakeGame(c.players, c.round, c.rounds, c.money);
        game->seaMapRulesApplied = c.sea;
        AIAlgorithmerRegular ai = MakeAI(game, c.type);
        ai.initVariables(nullptr);
        EXPECT_NEAR(ai.money2positionMultiplicator(c.cost, 0), c.expected, 1e-6) << c.name;
    }
}

// Hard's weights grow with the rounds left and stop growing at four: the AITest row with 7 left
// expects the same values as Hard with 4. Medium and Easy expect zero throughout.
TEST_F(LevelParametersTest, PositionWeightsByLevelAndRemainingRounds) {
    struct Row {
        PlayerType type;
        int rem;
        double nearSea, land, sea, castle, troops, castles;
    };
    const Row rows[] = {
        {PlayerType::AIHard, 0, 0, 0, 0, 0, 0, 0},
        {PlayerType::AIHard, 1, 0.05, 0.01, 0.02, 0, 0.3, 0},
        {PlayerType::AIHard, 2, 0.1, 0.02, 0.04, 0.9, 0.6, 0.5},
        {PlayerType::AIHard, 3, 0.15, 0.03, 0.06, 1.8, 0.9, 1.5},
        {PlayerType::AIHard, 4, 0.2, 0.04, 0.08, 2.7, 1.2, 2.0},
        {PlayerType::AITest, 7, 0.2, 0.04, 0.08, 2.7, 1.2, 2.0},
        {PlayerType::AIMedium, 4, 0, 0, 0, 0, 0, 0},
        {PlayerType::AIEasy, 7, 0, 0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        // With 8 rounds in all, the current round is 8 minus the rounds left, so 0 left is round 8
        // and 7 left is round 1.
        AIAlgorithmerRegular ai = MakeAI(MakeGame(3, 8 - r.rem, 8), r.type);
        ai.initWeight();
        SCOPED_TRACE(static_cast<int>(r.type) * 100 + r.rem);
        EXPECT_NEAR(ai.weightRegionNearSea, r.nearSea, 1e-12);
        EXPECT_NEAR(ai.weightDistanceLand, r.land, 1e-12);
        EXPECT_NEAR(ai.weightDistanceSea, r.sea, 1e-12);
        EXPECT_NEAR(ai.weight_ExtraTroppsForCastle, r.castle, 1e-12);
        EXPECT_NEAR(ai.weightControl_troops, r.troops, 1e-12);
        EXPECT_NEAR(ai.weightControl_castles, r.castles, 1e-12);
    }
}

TEST_F(LevelParametersTest, LevelWeightsByRound) {
    struct Row {
        PlayerType type;
        int players, round;
        double position, goodsOnBoard, enemy, moneyLeft;
        int depth;
        bool startGood;
    };
    // For Hard the goods weight follows the position weight but not below 0.7: in round 1 the
    // position weight is 1 - 0.9 x 7/8 = 0.2125 and goods stay at 0.7, while in round 6 both are
    // 0.775. The enemy weight rises with the rounds, and in round 6 it is 1.0 with two players
    // against 0.9 with three.
    const Row rows[] = {
        {PlayerType::AIHard, 3, 1, 1 - 0.9 * 7 / 8.0, 0.7, 0.1, 6, 4, false},
        {PlayerType::AIHard, 3, 2, 1 - 0.9 * 6 / 8.0, 0.7, 0.5, 6, 4, false},
        {PlayerType::AIHard, 3, 6, 1 - 0.9 * 2 / 8.0, 1 - 0.9 * 2 / 8.0, 0.9, 6, 4, true},
        {PlayerType::AIHard, 2, 6, 1 - 0.9 * 2 / 8.0, 1 - 0.9 * 2 / 8.0, 1.0, 6, 4, true},
        {PlayerType::AIMedium, 3, 6, 1 - 0.9 * 2 / 8.0, 1 - 0.9 * 2 / 8.0, 0, -1, 4, true},
        {PlayerType::AIEasy, 3, 1, 1.0, 1.0, 0, -5, 1, false},
    };
    for (const Row& r : rows) {
        AIAlgorithmerRegular ai = MakeAI(MakeGame(r.players, r.round, 8), r.type);
        ai.initVariables(nullptr);
        SCOPED_TRACE(static_cast<int>(r.type) * 100 + r.round);
        EXPECT_NEAR(ai.positionWeight, r.position, 1e-12);
        EXPECT_NEAR(ai.goodsOnBoardWeight, r.goodsOnBoard, 1e-12);
        EXPECT_DOUBLE_EQ(ai.enemyWeight, r.enemy);
        EXPECT_DOUBLE_EQ(ai.moneyToLeftAtTheEnd, r.moneyLeft);
        EXPECT_EQ(ai.maxDeepOfMoveTree, r.depth);
        EXPECT_EQ(ai.takeStartCityGoodIntoAccount, r.startGood);
        EXPECT_DOUBLE_EQ(ai.goodsWeight, 1.0);
    }
}

}  // namespace
