#include <cmath>

#include "tests/ai/AIFixture.h"

namespace {

class CandidatesTest : public AIFixture {};

TEST_F(CandidatesTest, OnlyAffordableSlotsWithTheirSets) {
    auto game = MakeGame(3, 1, 8, 0);
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 2)}, {A(ActionType::MoveArmies, 3)}));
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    const auto moves = ai.getAvalibleMoves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].SelectedActionCardId, 0);
    EXPECT_EQ(moves[0].SelectedActionSetId, 0);
    EXPECT_EQ(moves[1].SelectedActionSetId, 1);
    EXPECT_FALSE(moves[0].ShipUsed || moves[1].ShipUsed);
}

TEST_F(CandidatesTest, LongMovesAreCutIntoPieces) {
    auto game = MakeGame(3);
    SetRow(*game, MakeCard({A(ActionType::MoveArmies, 6)}), 1);
    AIAlgorithmerRegular hard = MakeAI(game, PlayerType::AIHard);
    hard.initVariables(nullptr);
    const auto& pieces = hard.avalibleMoves.at(0).ActionInfo;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].amount, 4);
    EXPECT_TRUE(pieces[0].isAIAction);
    EXPECT_FALSE(pieces[0].isLast);
    EXPECT_EQ(pieces[1].amount, 2);
    EXPECT_FALSE(pieces[1].isAIAction);

    AIAlgorithmerRegular easy = MakeAI(game, PlayerType::AIEasy);
    easy.initVariables(nullptr);
    const auto& steps = easy.avalibleMoves.at(0).ActionInfo;
    ASSERT_EQ(steps.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FALSE(steps[i].isLast);
    EXPECT_TRUE(steps[5].isLast);
}

TEST_F(CandidatesTest, ShipAndSettlersCandidates) {
    auto game = MakeGame(3, 1, 8, 9);
    game->seaMapRulesApplied = true;
    game->settlersCardUsed = false;
    game->exposedCards = {MakeCard({A(ActionType::PlaceNewArmies, 1), A(ActionType::MoveArmies, 3)}),
                          MakeCard({A(ActionType::MoveArmiesOverWater, 3)})};
    game->exposedCardCosts = {0, 1};
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    const auto moves = ai.getAvalibleMoves();
    ASSERT_EQ(moves.size(), 5u);  // slot 0, slot 0 with ship, slot 1, then the two settlers copies of slot 0
    EXPECT_TRUE(moves[1].ShipUsed);
    EXPECT_EQ(moves[1].ActionInfo[1].type, ActionType::MoveArmiesOverWater);
    EXPECT_EQ(moves[2].SelectedActionCardId, 1);
    EXPECT_FALSE(moves[2].ShipUsed);
    EXPECT_TRUE(moves[3].SettlersUsed && !moves[3].ShipUsed);
    EXPECT_TRUE(moves[4].SettlersUsed && moves[4].ShipUsed);
}

TEST_F(CandidatesTest, PseudorandomValueComesFromTheRow) {
    auto game = MakeGame(3, 2);
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 2)}), 3);  // 2 + 2 + 2
    EXPECT_EQ(MakeAI(game, PlayerType::AIHard, 1).getPseudorandomValue(3), (6 + 1 + 2) % 3);
    EXPECT_EQ(MakeAI(game, PlayerType::AIHard, 2).getPseudorandomValue(4), (6 + 2 + 2) % 4);
}

class BidTest : public AIFixture {};

TEST_F(BidTest, BidFromProfits) {
    struct Row {
        std::vector<double> profits;
        int v, players, expected;
    };
    const Row rows[] = {
        {{0, 2.5}, 0, 2, 3},              // b = 2, v = 0
        {{0, 0.4}, 1, 2, 0},              // b = 0, v = 1
        {{0, 0.3, 0.1}, 0, 3, 0},         // -1 raised to 0
        {{1, 3, 2, 0}, 2, 4, 1 + 2 - 1},  // mean of positions 1 and 2: 2.5 - 1 truncated
        {{5, 0}, 2, 3, 2 + 2 - 1},        // the spread counts either way
        {{0, std::nan("")}, 0, 2, 1},
        {{3}, 1, 2, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AIAlgorithmerRegular::BidFromProfits(r.profits, r.v, r.players), r.expected);
}

TEST_F(BidTest, StartPlayerForPosition) {
    const std::vector<int> order{2, 0, 3, 1};
    const std::vector<bool> none(4, false);
    EXPECT_EQ(AIAlgorithmerRegular::StartPlayerForPosition(0, 3, order, none), 3);
    EXPECT_EQ(AIAlgorithmerRegular::StartPlayerForPosition(1, 3, order, none), 0);
    EXPECT_EQ(AIAlgorithmerRegular::StartPlayerForPosition(2, 3, order, none), 2);
    // Player 0 has surrendered: position 3 among the three still in wraps round to the AI itself.
    EXPECT_EQ(AIAlgorithmerRegular::StartPlayerForPosition(3, 3, order, {true, false, false, false}), 3);
}

TEST_F(BidTest, EasyAndMediumStartThemselves) {
    auto game = MakeGame(3);
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 2)}));
    EXPECT_EQ(MakeAI(game, PlayerType::AIEasy, 2).getPreferredStartPlayer(), 2);
    EXPECT_EQ(MakeAI(game, PlayerType::AIMedium, 1).getPreferredStartPlayer(), 1);
}

}  // namespace
