#include <cfloat>
#include <random>

#include "tests/ai/AIFixture.h"

namespace {

class EvaluationTest : public AIFixture {
  protected:
    // Prepares a request and lays the given real counts on the scratch counts.
    static void Lay(AIAlgorithmerRegular& ai) {
        ai.initVariables(nullptr);
        const auto& regions = ai.Game().regions;
        for (std::size_t r = 0; r < regions.size(); ++r) {
            ai.OwnedTroopsCopy[r] = regions[r].troops;
            ai.OwnedCitiesCopy[r] = regions[r].cities;
        }
        ai.calculateEnemyArmies();
    }
    // Prepares a request and lays another object's scratch counts on it, scored from scratch.
    static void LayFrom(AIAlgorithmerRegular& fresh, const AIAlgorithmerRegular& ai) {
        fresh.initVariables(nullptr);
        fresh.OwnedTroopsCopy = ai.OwnedTroopsCopy;
        fresh.OwnedCitiesCopy = ai.OwnedCitiesCopy;
        fresh.calculateEnemyArmies();
    }
};

TEST_F(EvaluationTest, TroopValueCountsStrongholdsAndMountainCities) {
    auto game = MakeGame(3, 4, 8);  // Hard with 4 rounds left: a city or the start region is worth 2.7 more
    game->regions[E1].mountain = true;
    game->regions[E0].mountain = true;
    game->regions[E0].mountainCityPlayer = 2;
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    ai.initWeight();
    EXPECT_NEAR(ai.heuristicNumberOfTropps(W0, 2, 0, 0), 4.7, 1e-12);  // start region
    EXPECT_NEAR(ai.heuristicNumberOfTropps(W1, 2, 0, 0), 2.0, 1e-12);
    EXPECT_NEAR(ai.heuristicNumberOfTropps(W1, 2, 1, 0), 4.7, 1e-12);  // a city
    EXPECT_NEAR(ai.heuristicNumberOfTropps(E1, 1, 1, 0), 4.7, 1e-12);  // first city on a mountain
    EXPECT_NEAR(ai.heuristicNumberOfTropps(E0, 1, 0, 2), 2.0, 1e-12);  // owner of the mountain city
    EXPECT_NEAR(ai.heuristicNumberOfTropps(E0, 1, 1, 1), 3.7, 1e-12);  // the mountain city is another's
}

TEST_F(EvaluationTest, TiedOpponentsLeaveARegionToNobody) {
    auto game = MakeGame(3, 3, 8);
    game->regions[E0].troops = {0, 2, 2, 0, 0};
    game->regions[E1].troops = {0, 3, 1, 0, 0};
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIMedium);
    Lay(ai);
    EXPECT_EQ(ai.heuristicWinningPlayerID[E0], -1);
    EXPECT_DOUBLE_EQ(ai.heuristicMaxNumberOfControlPoints[E0], 2.0);
    EXPECT_EQ(ai.heuristicWinningPlayerID[E1], 1);
    EXPECT_DOUBLE_EQ(ai.heuristicMaxNumberOfControlPoints[E1], 3.0);
}

TEST_F(EvaluationTest, MarginOfOneHoldsARegionAndLeadersTakeContinents) {
    auto game = MakeGame(3, 3, 8);
    game->regions[W1].troops = {2, 1, 0, 0, 0};                    // AI ahead by exactly 1
    game->regions[W2].troops = {1, 2, 0, 0, 0};                    // opponent ahead by exactly 1
    game->regions[E0].troops = {0, 1, 1, 0, 0};                    // tied opponents: nobody
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIMedium);  // every region worth 1, no shares
    Lay(ai);
    std::vector<int> pattern(1, 0);
    auto values = ai.getAllBoardHeuristic(pattern);
    EXPECT_DOUBLE_EQ(values[0], 1.0);  // West is tied at one region each: no leader
    EXPECT_DOUBLE_EQ(values[1], 1.0);
    EXPECT_DOUBLE_EQ(values[2], 0.0);

    game->regions[E1].troops = {1, 0, 0, 0, 0};
    AIAlgorithmerRegular again = MakeAI(game, PlayerType::AIMedium);
    Lay(again);
    values = again.getAllBoardHeuristic(pattern);
    EXPECT_DOUBLE_EQ(values[0], 1.0 + 1.0 + 3.0);  // East's only counted region is the AI's: its 3 points
}

TEST_F(EvaluationTest, ControlSharesDoubleAboveThreePoints) {
    auto game = MakeGame(2, 4, 8);  // Hard, a = 4: troops share 1.2 x importance
    game->regions[E0].troops = {3, 0, 0, 0, 0};
    AIAlgorithmerRegular three = MakeAI(game, PlayerType::AIHard);
    Lay(three);
    std::vector<int> pattern(1, 0);
    const double withThree = three.getAllBoardHeuristic(pattern)[0];
    game->regions[E0].troops = {4, 0, 0, 0, 0};
    AIAlgorithmerRegular four = MakeAI(game, PlayerType::AIHard);
    Lay(four);
    const double withFour = four.getAllBoardHeuristic(pattern)[0];
    // East: the AI holds all control points, so its share is the whole weight, single at 3, double at 4.
    const double importance = four.Importance[1];
    EXPECT_NEAR(withFour - withThree, 1.2 * importance, 1e-9);
}

TEST_F(EvaluationTest, DistanceFieldFromTheStartRegion) {
    auto game = MakeGame(3, 4, 8);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    EXPECT_NEAR(ai.HeuristicValue[W0], 1.0, 1e-12);
    EXPECT_NEAR(ai.HeuristicValue[W1], 1.04, 1e-12);
    EXPECT_NEAR(ai.HeuristicValue[W2], 1.04 + 0.2, 1e-12);  // a coast
    EXPECT_NEAR(ai.HeuristicValue[E0], 1.12 + 0.2, 1e-12);  // over water from West 2
    EXPECT_NEAR(ai.HeuristicValue[E1], 1.16, 1e-12);
    EXPECT_NEAR(ai.HeuristicValue[E2], 1.20 + 0.2, 1e-12);

    for (auto& r : game->regions) r.isStart = false;
    AIAlgorithmerRegular none = MakeAI(game, PlayerType::AIHard);
    none.initVariables(nullptr);
    EXPECT_EQ(none.HeuristicValue[W1], DBL_MAX);
}

TEST_F(EvaluationTest, GoodsExpectationByLevelAndGoodsLeft) {
    auto game = MakeGame(3, 3, 8);  // 5 rounds left
    game->goodsLeft[static_cast<std::size_t>(GoodType::Coal)] = 2;
    const AIGoods coal(GoodsCollection{GoodInfo(GoodType::Coal, 1)});
    const GoodInfo none = GoodInfo::GetNoGoodObject();
    // Hard: 0 points now; the 1st and 2nd further coal weigh 0.4 - 0.1 and 0.2 - 0.1, later ones nothing.
    EXPECT_NEAR(MakeAI(game, PlayerType::AIHard).GetHeuristicVictoryPointsForGoodsCollection(coal, none),
                0.3 + 0.1, 1e-12);
    game->goodsLeft[static_cast<std::size_t>(GoodType::Coal)] = 0;
    EXPECT_NEAR(MakeAI(game, PlayerType::AIHard).GetHeuristicVictoryPointsForGoodsCollection(coal, none), 0.0,
                1e-12);
    const AIGoods three(GoodsCollection{GoodInfo(GoodType::Coal, 3), GoodInfo(GoodType::Universal, 1)});
    EXPECT_DOUBLE_EQ(
        MakeAI(game, PlayerType::AIMedium).GetHeuristicVictoryPointsForGoodsCollection(three, none), 3.0);
    EXPECT_DOUBLE_EQ(
        MakeAI(game, PlayerType::AIEasy).GetHeuristicVictoryPointsForGoodsCollection(three, none), 0.0);
}

TEST_F(EvaluationTest, FinishedGamesOfTheSetRaiseTheStrongestOpponent) {
    auto game = MakeGame(3, 4, 8);
    game->regions[E0].troops = {0, 3, 0, 0, 0};
    AIAlgorithmerRegular first = MakeAI(game, PlayerType::AIHard);
    Lay(first);
    std::vector<int> pattern(1, 0);
    const GoodInfo none = GoodInfo::GetNoGoodObject();
    const double inFirstGame = first.getBoardAndGoodsHeuristic(pattern, none);
    game->setTotalVPs = {0, 5, 0};
    AIAlgorithmerRegular later = MakeAI(game, PlayerType::AIHard);
    Lay(later);
    EXPECT_NEAR(inFirstGame - later.getBoardAndGoodsHeuristic(pattern, none), 0.9 * 5, 1e-9);
}

TEST_F(EvaluationTest, TokenGoodsJoinTheCompletedCollectionInItsOrder) {
    // The goods value completes the collection in place, so a token good of a type the player lacks joins
    // its zero entry (Ruby, Coal, Tree, Iron, Carrot) instead of coming last: the expectation terms are
    // summed in that order, and the other order differs in the last bit.
    auto game = MakeGame(2, 6, 8);  // Hard, 2 rounds left: goods on the board weigh 0.775
    game->goodsTokenGame = true;
    game->regions[W2].goodToken = GoodType::Iron;
    game->regions[E1].goodToken = GoodType::Tree;
    game->goodsLeft.fill(9);
    game->goodsLeft[static_cast<std::size_t>(GoodType::Iron)] = 3;
    game->players[0].OwnedGoods = {GoodInfo(GoodType::Ruby, 1), GoodInfo(GoodType::Coal, 1)};
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    const std::vector<int> pattern{1, 0, 0};  // the Iron token region counts for the AI
    bool builders = true;
    const double value = ai.calculateHeuristicOfSelectedCard_FarAnyPlayer_goods(GoodInfo::GetNoGoodObject(),
                                                                                pattern, 0, builders);
    EXPECT_EQ(value, 2.735);  // 2.58 + (2.78 - 2.58) x 0.775, the sums taken in the completed order
    EXPECT_FALSE(builders);
}

TEST_F(EvaluationTest, GoodTokensFillThePattern) {
    auto game = MakeGame(2, 4, 8);
    game->goodsTokenGame = true;
    game->regions[W2].goodToken = GoodType::Ruby;
    game->regions[E1].goodToken = GoodType::Iron;
    game->regions[W2].troops = {2, 0, 0, 0, 0};
    game->regions[E1].troops = {0, 2, 0, 0, 0};
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIMedium);
    Lay(ai);
    std::vector<int> pattern(3, 0);
    ai.getAllBoardHeuristic(pattern);
    EXPECT_EQ(pattern, (std::vector<int>{1, 2, 0}));
}

// The board values of a position reached by many small changes (kept records, continent hashes and the
// sums before the first changed continent) are those of the same counts scored from scratch: for three
// and five players, the AI in any seat, with the token pattern filled or only its key kept.
TEST_F(EvaluationTest, ChangedCountsScoreAsTheSameCountsAfresh) {
    struct Case {
        int players, id;
        bool fillPattern;
    };
    for (const Case& c : {Case{3, 0, true}, Case{5, 2, false}, Case{5, 4, true}, Case{4, 1, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << c.players << " players, seat " << c.id << (c.fillPattern ? ", pattern" : ", key"));
        auto game = MakeGame(c.players, 4, 8);
        board = SyntheticMaps::CreateBoard({1, 2});  // four continents
        game->SetBoard(*board);
        game->goodsTokenGame = true;
        game->regions[W2].goodToken = GoodType::Ruby;
        game->regions[E1].goodToken = GoodType::Iron;
        for (auto& region : game->regions)
            for (int p = 0; p < c.players; ++p) region.troops[static_cast<std::size_t>(p)] = 1;
        AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard, c.id);
        Lay(ai);
        const std::size_t me = static_cast<std::size_t>(c.id);
        const int regions = static_cast<int>(game->regions.size());
        std::mt19937 random(7);
        std::vector<int> pattern(3, 0);
        for (int step = 0; step < 400; ++step) {
            const int r = static_cast<int>(random() % static_cast<unsigned>(regions));
            const int to = static_cast<int>(random() % static_cast<unsigned>(regions));
            const std::size_t i = static_cast<std::size_t>(r);
            AICandidate change;
            AIPlannedMove m;
            m.amount = 1;
            m.source = r;
            m.target = to;
            switch (random() % 5) {
                case 0:  // an own army moves, and often straight back
                    if (ai.OwnedTroopsCopy[i][me] == 0 || to == r) continue;
                    m.type = ActionType::MoveArmies;
                    break;
                case 1:
                    m.type = ActionType::PlaceNewArmies;
                    m.target = r;
                    break;
                case 2:
                    if (ai.OwnedCitiesCopy[i][me] > 1) continue;
                    m.type = ActionType::BuildCity;
                    m.target = r;
                    break;
                case 3: {  // an opponent's army goes, as the destroy search takes it or as a step starts
                    const std::size_t enemy = (me + 1 + random() % static_cast<unsigned>(c.players - 1)) %
                                              static_cast<unsigned>(c.players);
                    if (ai.OwnedTroopsCopy[i][enemy] == 0) continue;
                    ai.OwnedTroopsCopy[i][enemy] -= 1;
                    if (step % 2 == 0)
                        ai.calculateEnemyArmiesInRegion(r);
                    else
                        ai.calculateEnemyArmies();
                    break;
                }
                default:
                    m.type = ActionType::MoveArmies;
                    std::swap(m.source, m.target);
                    if (ai.OwnedTroopsCopy[static_cast<std::size_t>(m.source)][me] == 0 || to == r) continue;
                    break;
            }
            if (m.type != ActionType::NoAction) {
                change.DoneMoves.push_back(m);
                ai.performMovesOnBoard(change);
            }
            const std::vector<double> values =
                c.fillPattern ? ai.getAllBoardHeuristic(pattern) : ai.boardValues(nullptr);

            AIAlgorithmerRegular fresh = MakeAI(game, PlayerType::AIHard, c.id);
            LayFrom(fresh, ai);
            std::vector<int> freshPattern(3, 0);
            ASSERT_EQ(values, fresh.getAllBoardHeuristic(freshPattern)) << "step " << step;
            if (c.fillPattern)
                ASSERT_EQ(pattern, freshPattern) << "step " << step;
            else
                ASSERT_EQ(ai.BoardPatternKey(freshPattern), fresh.BoardPatternKey(freshPattern))
                    << "step " << step;
        }
    }
}

// Within bounds a small continent's hash of the AI's counts is those counts; past them two positions share
// it (64 more troops in one region against a city in the next), and the second is not scored from the
// record of the first.
TEST_F(EvaluationTest, CountsPastTheHashBoundsAreNotTakenForOthers) {
    auto game = MakeGame(2, 4, 8);
    for (auto& region : game->regions) region.troops = {1, 1, 0, 0, 0};
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    Lay(ai);
    auto change = [&](ActionType type, int region, int amount) {
        AICandidate move;
        AIPlannedMove m;
        m.type = type;
        m.source = m.target = region;
        m.amount = amount;
        move.DoneMoves.push_back(m);
        ai.performMovesOnBoard(move);
    };
    auto expectFresh = [&](const char* position) {
        const std::vector<double> values = ai.boardValues(nullptr);
        AIAlgorithmerRegular fresh = MakeAI(game, PlayerType::AIHard);
        LayFrom(fresh, ai);
        std::vector<int> pattern(1, 0);
        EXPECT_EQ(values, fresh.getAllBoardHeuristic(pattern)) << position;
    };
    expectFresh("the game's counts");
    change(ActionType::PlaceNewArmies, W1, 64);
    expectFresh("64 more troops in West 1");
    change(ActionType::PlaceNewArmies, W1, -64);
    change(ActionType::BuildCity, W2, 1);
    expectFresh("a city in West 2 instead");
    change(ActionType::BuildCity, W2, -1);
    expectFresh("the game's counts again");
}

// A position's opponents' points are worked out again only where what they are worked out from changed: in a
// row of positions with armies destroyed here and there they and the board values stay those of a full pass.
TEST_F(EvaluationTest, PositionsAfterDestroyedArmiesCountTheOpponentsAsAFullPass) {
    auto game = MakeGame(3, 4, 8);
    board = SyntheticMaps::CreateBoard({1, 2});
    game->SetBoard(*board);
    for (auto& region : game->regions) region.troops = {1, 2, 1, 0, 0};
    game->regions[E0].cities = {0, 1, 0, 0, 0};
    struct Destroy {
        int region, player, amount;
    };
    const std::vector<std::vector<Destroy>> positions = {
        {},
        {{E0, 1, 1}},
        {{E0, 1, 1}, {W1, 2, 1}},
        {},  // the last position's regions go back to the game's counts
        {{W1, 1, 2}},
        {{E1, 1, 1}, {E1, 2, 1}},
        {{E1, 1, 1}},
        {},
    };
    // The AI's own slot is the scoring's (it writes the AI's points there), not the opponents' pass.
    auto opponents = [](const AIAlgorithmerRegular& of) {
        std::vector<std::array<double, 5>> points = of.heuristicNumberOfControlPoints;
        for (auto& region : points) region[0] = 0;
        return points;
    };
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    std::vector<int> pattern(3, 0);
    for (std::size_t step = 0; step < positions.size(); ++step) {
        AICandidate move;
        for (const Destroy& d : positions[step]) {
            AIPlannedMove m;
            m.type = ActionType::DestroyArmies;
            m.target = m.source = d.region;
            m.targetId = d.player;
            m.amount = d.amount;
            move.DoneMoves.push_back(m);
        }
        for (std::size_t r = 0; r < game->regions.size(); ++r) {
            ai.OwnedTroopsCopy[r] = game->regions[r].troops;
            ai.OwnedCitiesCopy[r] = game->regions[r].cities;
        }
        ai.performMovesOnBoard(move);
        ai.calculateEnemyArmies();

        AIAlgorithmerRegular fresh = MakeAI(game, PlayerType::AIHard);
        LayFrom(fresh, ai);
        std::vector<int> freshPattern(3, 0);
        EXPECT_EQ(opponents(ai), opponents(fresh)) << "step " << step;
        EXPECT_EQ(ai.heuristicWinningPlayerID, fresh.heuristicWinningPlayerID) << "step " << step;
        EXPECT_EQ(ai.heuristicMaxNumberOfControlPoints, fresh.heuristicMaxNumberOfControlPoints)
            << "step " << step;
        EXPECT_EQ(ai.getAllBoardHeuristic(pattern), fresh.getAllBoardHeuristic(freshPattern))
            << "step " << step;
    }
}

}  // namespace

TEST(AIGoodsTest, RaisedPointsMatchRaisingAndScoringAgain) {
    const std::array<std::array<int, 5>, 2> tierSets{{{0, 1, 3, 6, 10}, {0, 2, 3, 7, 9}}};
    unsigned state = 12345;
    auto next = [&](int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<unsigned>(range));
    };
    for (int trial = 0; trial < 4000; ++trial) {
        AIGoods goods;
        const int kinds = 1 + next(7);
        for (int j = 0; j < kinds; ++j)
            goods.Add(static_cast<GoodType>(next(7)), next(trial % 3 == 0 ? 12 : 6));
        if (trial % 2 == 0) goods.AddMissingBasicGoods();
        const auto& tiers = tierSets[static_cast<std::size_t>(trial % 2)];
        for (int i = 0; i < goods.Count(); ++i) {
            const int n = next(AIGoods::MaxRaise + 1);
            std::array<int, AIGoods::MaxRaise + 1> out{};
            const bool basic = static_cast<int>(goods[i].type) >= 2;
            ASSERT_EQ(goods.RaisedPoints(i, n, tiers, out), basic);
            if (!basic) continue;
            AIGoods raised = goods;
            for (int r = 0; r <= n; ++r) {
                EXPECT_EQ(out[static_cast<std::size_t>(r)], raised.VictoryPoints(tiers))
                    << trial << " " << i << " " << r;
                raised[i].amount += 1;
            }
        }
    }
}

TEST(AIGoodsTest, PointsTableMatchesThePointsOfEveryGoodAndAmount) {
    // Amounts past the last tier and below zero included: the table clamps them.
    for (const std::array<int, 5>& tiers :
         {std::array<int, 5>{0, 1, 2, 3, 6}, std::array<int, 5>{0, 2, 3, 7, 9}}) {
        const AIGoods::PointsTable table(tiers);
        for (int t = 0; t <= 6; ++t)
            for (int amount = -2; amount <= 14; ++amount)
                EXPECT_EQ(table.Of(static_cast<GoodType>(t), amount),
                          AIGoods::PointsOfGood(static_cast<GoodType>(t), amount, tiers))
                    << t << " " << amount;
    }
}
