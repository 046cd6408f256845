#include "tests/ai/AIFixture.h"

namespace {

class FinishingTest : public AIFixture {
  protected:
    static AIPlannedMove Army(int from, int to, ActionType type = ActionType::MoveArmies) {
        AIPlannedMove m;
        m.type = m.origin = type;
        m.amount = 1;
        m.hasData = true;
        m.source = from;
        m.target = to;
        return m;
    }
    static AIPlannedMove Pass() { return AIPlannedMove{}; }
    static std::vector<std::pair<int, int>> Steps(const AICandidate& c) {
        std::vector<std::pair<int, int>> steps;
        for (const auto& m : c.DoneMoves)
            steps.emplace_back(m.type == ActionType::NoAction ? -9 : m.source,
                               m.type == ActionType::NoAction ? -9 : m.target);
        return steps;
    }
};

TEST_F(FinishingTest, ConsecutiveStepsBecomeOneMoveAndAPass) {
    AIAlgorithmerRegular ai = MakeAI(MakeGame(3), PlayerType::AIHard);
    AICandidate c;
    c.DoneMoves = {Army(W0, W2), Army(E0, E1), Army(W2, W1), Pass()};
    ai.cleanMoves(c);
    // The later step is pulled after the one that brought the army, then both become West 0 -> West 1.
    EXPECT_EQ(Steps(c), (std::vector<std::pair<int, int>>{{W0, W1}, {E0, E1}, {-9, -9}, {-9, -9}}));
}

TEST_F(FinishingTest, ThereAndBackGoesAway) {
    AIAlgorithmerRegular ai = MakeAI(MakeGame(3), PlayerType::AIHard);
    AICandidate c;
    c.DoneMoves = {Army(W0, W2), Army(W2, W0), Pass()};
    ai.cleanMoves(c);
    EXPECT_EQ(Steps(c), (std::vector<std::pair<int, int>>{{-9, -9}, {-9, -9}}));
}

TEST_F(FinishingTest, StepsThroughCoinsOrOverWaterStay) {
    auto game = MakeGame(3);
    game->regions[W1].coins = 2;
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    AICandidate coins;
    coins.DoneMoves = {Army(W0, W1), Army(W1, W2), Pass()};  // West 1 holds coins
    ai.cleanMoves(coins);
    EXPECT_EQ(Steps(coins), (std::vector<std::pair<int, int>>{{W0, W1}, {W1, W2}, {-9, -9}}));
    AICandidate water;
    water.DoneMoves = {Army(W1, W2, ActionType::MoveArmies), Army(W2, E0, ActionType::MoveArmiesOverWater),
                       Pass()};
    ai.cleanMoves(water);  // West 1 and East 0 are not neighbours
    EXPECT_EQ(Steps(water).size(), 3u);
}

TEST_F(FinishingTest, ShipComesFirstThenSettlers) {
    auto game = MakeGame(3);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    AICandidate c;
    c.ShipUsed = c.SettlersUsed = true;
    AIPlannedMove own = Army(W0, W0, ActionType::PlaceNewArmies);
    own.targetId = 0;
    AIPlannedMove settled = own;
    settled.targetId = 2;
    c.DoneMoves = {own, settled, Pass()};
    ai.addSpecialActionsToMove(c);
    ASSERT_EQ(c.DoneMoves.size(), 5u);
    EXPECT_EQ(c.DoneMoves[0].type, ActionType::AddShipToActions);
    EXPECT_EQ(c.DoneMoves[1].type, ActionType::AddSettlersToActions);
    EXPECT_EQ(c.DoneMoves[1].targetId, 2);

    AICandidate ownOnly;
    ownOnly.SettlersUsed = true;
    ownOnly.DoneMoves = {own, Pass()};
    ai.addSpecialActionsToMove(ownOnly);
    EXPECT_EQ(ownOnly.DoneMoves.size(), 2u);
}

TEST_F(FinishingTest, ShortPiecesLeaveOneSkipAndTheTurnEndsWithAPass) {
    // The AI's only armies stand on the start region with nothing to gain by moving at the last round:
    // every piece makes its moves or leaves a skip that the next piece takes back.
    auto game = MakeGame(2, 8, 8);
    game->regions[W0].troops = {1, 0, 0, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::MoveArmies, 6)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    const std::optional<AICandidate> turn = ai.computeTurn();
    ASSERT_TRUE(turn);
    int skips = 0;
    for (const auto& m : turn->DoneMoves) skips += m.type == ActionType::SkipAction;
    EXPECT_LE(skips, 1);
    EXPECT_EQ(turn->DoneMoves.back().type, ActionType::NoAction);
}

class SearchTest : public AIFixture {
  protected:
    // Runs the searches of the candidate's first action on a fresh request.
    static void Search(AIAlgorithmerRegular& ai, AICandidate& c) {
        ai.initVariables(nullptr);
        ai.analysePosition(c.ActionInfo.at(0), c);
    }
    static AICandidate Candidate(AIAlgorithmerRegular& ai, std::size_t index = 0) {
        ai.initVariables(nullptr);
        return ai.avalibleMoves.at(index);
    }
};

TEST_F(SearchTest, AMountainArmyThatMustStayNeverMoves) {
    auto game = MakeGame(2, 3);
    game->regions[E1].mountain = true;
    game->regions[E1].troops = {1, 0, 0, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::MoveArmies, 2)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    AICandidate c = Candidate(ai);
    Search(ai, c);
    for (int p = 0; p < ai.PatternCount(); ++p)
        for (int level = 1; level <= 2; ++level) {
            EXPECT_EQ(ai.StoredResult(p, ActionType::MoveArmies, level), nullptr);
        }
}

TEST_F(SearchTest, WaterPathsAreSeaMovesWithinTheWaterDepthOnly) {
    auto game = MakeGame(2, 3);
    game->regions[W2].troops = {3, 0, 0, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::MoveArmies, 3)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    AICandidate c = Candidate(ai);
    Search(ai, c);
    const auto& links = ai.Game().connections;
    bool seaResult = false;
    for (int p = 0; p < ai.PatternCount(); ++p) {
        for (int level = 0; level <= 3; ++level) {
            if (const auto* land = ai.StoredResult(p, ActionType::MoveArmies, level))
                for (int i = 0; i < land->len; ++i) {
                    EXPECT_FALSE(
                        links[static_cast<std::size_t>(land->items[static_cast<std::size_t>(i)])].overWater);
                }
            const auto* sea = ai.StoredResult(p, ActionType::MoveArmiesOverWater, level);
            if (level > 1) {
                EXPECT_EQ(sea, nullptr);
            }
            if (sea != nullptr && sea->len == 1)
                seaResult = seaResult || links[static_cast<std::size_t>(sea->items[0])].overWater;
        }
    }
    EXPECT_TRUE(seaResult);
}

TEST_F(SearchTest, NoRecruitsWithoutArmiesInSupply) {
    auto game = MakeGame(2, 3);
    game->players[0].AvailableTroops = 0;
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 3)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    AICandidate c = Candidate(ai);
    Search(ai, c);
    for (int p = 0; p < ai.PatternCount(); ++p)
        for (int level = 0; level <= 3; ++level) {
            EXPECT_EQ(ai.StoredResult(p, ActionType::PlaceNewArmies, level), nullptr);
        }
}

TEST_F(SearchTest, SettlersPlacementsStayWithOneOpponent) {
    auto game = MakeGame(3, 3);
    game->settlersCardUsed = false;
    game->regions[W1].cities = {0, 1, 0, 0, 0};
    game->regions[E0].cities = {0, 0, 1, 0, 0};
    game->regions[E1].cities = {0, 1, 1, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 3)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    AICandidate c = ai.avalibleMoves.back();
    ASSERT_TRUE(c.SettlersUsed);
    ai.analysePosition(c.ActionInfo.at(0), c);
    int checked = 0;
    for (int p = 0; p < ai.PatternCount(); ++p) {
        for (int level = 1; level <= 3; ++level) {
            const auto* r = ai.StoredResult(p, ActionType::PlaceNewArmies, level);
            if (r == nullptr) continue;
            int other = -1;
            for (int i = 0; i < r->len; ++i) {
                const int id = r->ids[static_cast<std::size_t>(i)];
                if (id == 0) {
                    EXPECT_EQ(r->items[static_cast<std::size_t>(i)], W0);  // the start region is the AI's own
                    continue;
                }
                if (other == -1) other = id;
                EXPECT_EQ(id, other);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_F(SearchTest, DestroyWithoutOpponentArmiesGivesASkip) {
    auto game = MakeGame(2, 3);
    game->regions[W0].troops = {2, 0, 0, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::DestroyArmies, 1)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    const std::optional<AICandidate> turn = ai.computeTurn();
    ASSERT_TRUE(turn);
    ASSERT_EQ(turn->DoneMoves.size(), 2u);
    EXPECT_EQ(turn->DoneMoves[0].type, ActionType::SkipAction);
    EXPECT_EQ(turn->DoneMoves[1].type, ActionType::NoAction);
}

TEST_F(SearchTest, CraftedAmountsAreBounded) {
    auto game = MakeGame(3, 3);
    game->regions[W0].troops = {5, 0, 0, 0, 0};
    SetRow(*game,
           MakeCard({A(ActionType::PlaceNewArmies, 1000000), A(ActionType::DestroyArmies, 500),
                     A(ActionType::MoveArmies, 100000)}),
           1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    const std::optional<AICandidate> turn = ai.computeTurn();
    ASSERT_TRUE(turn);
    int placed = 0;
    for (const auto& m : turn->DoneMoves) placed += m.type == ActionType::PlaceNewArmies;
    EXPECT_LE(placed, AIAlgorithmer::MaxRecruitDepth);
}

}  // namespace
