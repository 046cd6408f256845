/*
 * Checks the AI's move search and the tidying of its finished turns on small boards. The finishing
 * tests mostly build a candidate's DoneMoves by hand, run cleanMoves or addSpecialActionsToMove on
 * it and compare the list. The search tests set up a board and a card, build the AI from them, run
 * analysePosition and read StoredResult by pattern, action type and level, where null means that
 * nothing was stored. The last test counts states instead, comparing the AI's counter with a plain
 * breadth-first search written here.
 */
#include <array>
#include <set>
#include <utility>
#include <vector>

#include "tests/ai/AIFixture.h"

namespace {

class FinishingTest : public AIFixture {
  protected:
    // Builds a step that carries one army. The type goes into both type and origin, so the step
    // looks as if it had not been changed from another action.
    static AIPlannedMove Army(int from, int to, ActionType type = ActionType::MoveArmies) {
        AIPlannedMove m;
        m.type = m.origin = type;
        m.amount = 1;
        m.hasData = true;
        m.source = from;
        m.target = to;
        return m;
    }
    // A default-made move has to be of type NoAction, because Steps recognises a pass by that type
    // alone.
    static AIPlannedMove Pass() { return AIPlannedMove{}; }
    // Reduces a turn to source and target pairs so that whole lists can be compared. A pass
    // becomes {-9, -9}, whatever its source and target hold, and no region index is negative, so
    // it can't be mistaken for a step.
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
    // The two steps cancel and leave one pass in their place, so three entries become two: that
    // pass and the closing one.
    c.DoneMoves = {Army(W0, W2), Army(W2, W0), Pass()};
    ai.cleanMoves(c);
    EXPECT_EQ(Steps(c), (std::vector<std::pair<int, int>>{{-9, -9}, {-9, -9}}));
}

TEST_F(FinishingTest, StepsThroughCoinsOrOverWaterStay) {
    auto game = MakeGame(3);
    // A merged West 0 -> West 2 would never enter West 1, and the coins there would be missed.
    // That is why an intermediate region with coins keeps both steps.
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
    // Player 0 is the AI itself, so targetId 0 is a placement at its own place and targetId 2 is
    // one at an opponent's, which is what needs the settlers.
    AIPlannedMove own = Army(W0, W0, ActionType::PlaceNewArmies);
    own.targetId = 0;
    AIPlannedMove settled = own;
    settled.targetId = 2;
    c.DoneMoves = {own, settled, Pass()};
    ai.addSpecialActionsToMove(c);
    // Three moves plus one entry for the ship and one for the settlers make five. The settlers
    // entry takes its targetId from the placement at player 2, not from the AI's own placement
    // before it.
    ASSERT_EQ(c.DoneMoves.size(), 5u);
    EXPECT_EQ(c.DoneMoves[0].type, ActionType::AddShipToActions);
    EXPECT_EQ(c.DoneMoves[1].type, ActionType::AddSettlersToActions);
    EXPECT_EQ(c.DoneMoves[1].targetId, 2);

    // The candidate is marked as using the settlers, but its only placement is at the AI's own
    // place. Nothing is added, and the list keeps its two entries.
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
    // Each comparison adds 0 or 1. No skip at all is also right, when the last piece could make
    // its moves.
    for (const auto& m : turn->DoneMoves) skips += m.type == ActionType::SkipAction;
    EXPECT_LE(skips, 1);
    EXPECT_EQ(turn->DoneMoves.back().type, ActionType::NoAction);
}

// Runs single searches and looks at what they stored, without going on to a finished turn except
// where a test calls computeTurn.
class SearchTest : public AIFixture {
  protected:
    // Runs the searches of the candidate's first action on a fresh request.
    static void Search(AIAlgorithmerRegular& ai, AICandidate& c) {
        ai.initVariables(nullptr);
        ai.analysePosition(c.ActionInfo.at(0), c);
    }
    // Returns a copy, so the candidate outlives the second initVariables that Search makes on the
    // same object. An index past the end throws through at().
    static AICandidate Candidate(AIAlgorithmerRegular& ai, std::size_t index = 0) {
        ai.initVariables(nullptr);
        return ai.avalibleMoves.at(index);
    }
};

TEST_F(SearchTest, AMountainArmyThatMustStayNeverMoves) {
    auto game = MakeGame(2, 3);
    // One army has to stay on a mountain, so a lone army there has no move to offer at level 1 or
    // 2, in any pattern.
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
    // The items of a move result are indexes into this connection list, not regions, so whether a
    // step crosses water is read from the connection.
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
            // A land move card of 3 searches three steps deep by land but only one by water, so
            // sea results at levels 2 and 3 must be missing.
            if (level > 1) {
                EXPECT_EQ(sea, nullptr);
            }
            // At least one real sea step has to turn up. Without this the checks above would also
            // pass if the search stored nothing.
            if (sea != nullptr && sea->len == 1)
                seaResult = seaResult || links[static_cast<std::size_t>(sea->items[0])].overWater;
        }
    }
    EXPECT_TRUE(seaResult);
}

TEST_F(SearchTest, NoRecruitsWithoutArmiesInSupply) {
    auto game = MakeGame(2, 3);
    // With nothing left in supply even a card for three armies stores no placement, at level 0 as
    // well.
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
    // The arrays are indexed by player id: West 1 has a city of player 1, East 0 one of player 2,
    // and East 1 one of each, so a search could mix the two opponents if the rule were not kept.
    game->regions[W1].cities = {0, 1, 0, 0, 0};
    game->regions[E0].cities = {0, 0, 1, 0, 0};
    game->regions[E1].cities = {0, 1, 1, 0, 0};
    SetRow(*game, MakeCard({A(ActionType::PlaceNewArmies, 3)}), 1);
    AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
    ai.initVariables(nullptr);
    // The candidate with the settlers is expected at the end of the list; the assertion below
    // stops the test if another one stands there.
    AICandidate c = ai.avalibleMoves.back();
    ASSERT_TRUE(c.SettlersUsed);
    ai.analysePosition(c.ActionInfo.at(0), c);
    int checked = 0;
    for (int p = 0; p < ai.PatternCount(); ++p) {
        for (int level = 1; level <= 3; ++level) {
            const auto* r = ai.StoredResult(p, ActionType::PlaceNewArmies, level);
            if (r == nullptr) continue;
            // -1 means that no opponent has been met in this result. The first id other than 0 is
            // remembered and later ones must equal it: ids 1, 0, 1 pass, while 1, 0, 2 fail at the
            // 2. Own placements may stand anywhere between.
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
    // The only armies set here are the AI's own, so the one destroy step has no target. It becomes
    // a skip, followed by the closing pass, which gives two entries.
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
    // The card asks for a million recruits; the turn may hold at most MaxRecruitDepth placements,
    // counted as entries of DoneMoves.
    int placed = 0;
    for (const auto& m : turn->DoneMoves) placed += m.type == ActionType::PlaceNewArmies;
    EXPECT_LE(placed, AIAlgorithmer::MaxRecruitDepth);
}

// The move search's states found the plain way: breadth first, every move tried from every path that goes
// on. A state is the player's armies per region and the coin regions entered; a path goes on when its state
// is new and it is shorter than its depth (the water depth once it crossed water), so a state first met by
// a sea path goes on only as a sea path.
long long PlainMoveStates(const AIStateSnapshot& game, int me, int land, int water) {
    // Only troops and entered identify a state. Length and sea belong to the path that reached it
    // and decide whether it goes on.
    struct Path {
        std::vector<int> troops;
        std::vector<bool> entered;
        int length = 0;
        bool sea = false;
    };
    const std::size_t regions = game.regions.size();
    Path start;
    for (const auto& region : game.regions)
        start.troops.push_back(region.troops[static_cast<std::size_t>(me)]);
    // All regions start as not entered, even one with coins where an army already stands: only
    // moving in counts.
    start.entered.assign(regions, false);
    std::set<std::pair<std::vector<int>, std::vector<bool>>> seen{{start.troops, start.entered}};
    std::vector<Path> queue{start};
    // The queue grows while it is walked, so its size is read again each time. Taking paths in
    // order of arrival means that a state is first met by a shortest path among those that go on.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        // This has to be a copy: the push_back below can reallocate the queue and would leave a
        // reference dangling.
        const Path path = queue[head];
        for (std::size_t r = 0; r < regions; ++r) {
            const auto& region = game.regions[r];
            // On a mountain one army stays, so a region with 1 army is passed over and one with 2
            // can send one. Elsewhere a single army may leave.
            if (path.troops[r] <= (region.mountain ? 1 : 0)) continue;
            for (int c = region.firstConnection; c < region.firstConnection + region.connectionCount; ++c) {
                const auto& link = game.connections[static_cast<std::size_t>(c)];
                const std::size_t t = static_cast<std::size_t>(link.target);
                Path next = path;
                --next.troops[r];
                ++next.troops[t];
                // The mark is never taken back. Going to a coin region and returning restores the
                // troops but gives a new state, while the same trip without coins ends in the
                // start state and is dropped.
                if (game.regions[t].coins > 0) next.entered[t] = true;
                next.length = path.length + 1;
                next.sea = path.sea || link.overWater;
                // The state is counted before its depth is looked at, so states at the last depth
                // count but are not searched further.
                if (!seen.insert({next.troops, next.entered}).second) continue;
                // With land 3 and water 1, a land path of length 2 goes on and one of length 3
                // stops. A path whose first or second step crosses water stops right there, since
                // 1 and 2 are not below 1.
                if (next.length < (next.sea ? water : land)) queue.push_back(next);
            }
        }
    }
    // The start state is included, so depth 1 gives one more than the number of different states a
    // single move can reach.
    return static_cast<long long>(seen.size());
}

// The search leaves out the moves whose state it has met already by a rule; a rule wrong for one position
// loses a state (or finds it later by a longer path, and so loses others). Boards where moves cancel, chain
// and commute, with sea paths that stop sooner than land paths and meet the land paths' states.
TEST_F(SearchTest, MoveSearchMeetsTheStatesOfAPlainSearch) {
    struct Case {
        const char* name;
        std::array<int, 6> troops;
        std::vector<int> mountains;
        std::vector<std::pair<int, int>> seaLinks;  // land connections made water ones
        std::vector<int> coins;                     // regions given a coin
    };
    const std::vector<Case> cases{
        {"armies on both coasts", {2, 0, 1, 1, 0, 0}, {}, {}, {}},
        {"an army in every region", {1, 1, 1, 1, 1, 1}, {}, {}, {}},
        {"stacks and a mountain", {3, 0, 2, 1, 1, 0}, {E1}, {}, {}},
        {"a short cut by sea", {2, 1, 1, 1, 0, 0}, {}, {{W0, W2}}, {}},
        {"sea both ways between land paths", {1, 2, 1, 0, 1, 0}, {W1}, {{W1, W2}, {W2, W1}, {E0, E1}}, {}},
        {"coins on every path, sea one way",
         {2, 1, 1, 1, 1, 0},
         {},
         {{W0, W1}, {W2, W0}, {E1, E0}},
         {W0, W2, E0}},
        {"a sea ring in the west", {2, 2, 1, 0, 0, 0}, {}, {{W1, W0}, {W2, W1}, {W0, W2}}, {W2, E1}},
        {"coins behind mountains", {2, 3, 2, 1, 0, 0}, {W1, E0}, {{W0, W2}}, {W0, E1}},
    };
    struct Depth {
        ActionType type;
        int amount, land, water;
    };
    // A land move card of n goes n deep by land and 1 by water, while a sea move card of n goes n
    // deep by both. Eight boards at seven depths give 56 comparisons.
    const std::vector<Depth> depths{
        {ActionType::MoveArmies, 1, 1, 1},          {ActionType::MoveArmies, 2, 2, 1},
        {ActionType::MoveArmies, 3, 3, 1},          {ActionType::MoveArmies, 4, 4, 1},
        {ActionType::MoveArmiesOverWater, 2, 2, 2}, {ActionType::MoveArmiesOverWater, 3, 3, 3},
        {ActionType::MoveArmiesOverWater, 4, 4, 4}};
    for (const Case& k : cases)
        for (const Depth& d : depths) {
            // Each pair of board and depth gets its own game, so mountains, coins and water links
            // of one case don't leak into the next.
            auto game = MakeGame(2, 3);
            game->players[0].AvailableCities = 0;  // no city places
            game->players[0].AvailableTroops = 0;  // no recruits
            for (std::size_t r = 0; r < k.troops.size(); ++r)
                game->regions[r].troops = {k.troops[r], 0, 0, 0, 0};
            for (int r : k.mountains) game->regions[static_cast<std::size_t>(r)].mountain = true;
            for (int r : k.coins) game->regions[static_cast<std::size_t>(r)].coins = 1;
            // Only the connection from the first region to the second changes. The way back stays
            // as it was unless the case lists it too, as it does for West 1 and West 2 but not for
            // East 0 and East 1.
            for (const auto& [from, to] : k.seaLinks) {
                const auto& region = game->regions[static_cast<std::size_t>(from)];
                for (int c = region.firstConnection; c < region.firstConnection + region.connectionCount; ++c)
                    if (game->connections[static_cast<std::size_t>(c)].target == to)
                        game->connections[static_cast<std::size_t>(c)].overWater = true;
            }
            SetRow(*game, MakeCard({A(d.type, d.amount)}), 1);
            AIAlgorithmerRegular ai = MakeAI(game, PlayerType::AIHard);
            AICandidate c = Candidate(ai);
            // Read after Candidate has set up the AI, so that work done there is left out. With
            // cities and recruits at zero, the rise during Search is that of the move search
            // alone.
            const long long before = ai.counters.searchStates;
            Search(ai, c);
            EXPECT_EQ(ai.counters.searchStates - before, PlainMoveStates(*game, 0, d.land, d.water))
                << k.name << ", depth " << d.land << " by land, " << d.water << " by water";
        }
}

}  // namespace
