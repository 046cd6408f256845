/*
 * Tests how the computer player lists candidate moves and how it turns position profits into a bid
 * and a choice of first player. The candidate and bid tests use hand-made snapshots or static
 * functions with results worked out beforehand. The last test takes snapshots from self-played
 * games, values every seat on a fresh thread, then repeats this in several orders on one thread
 * and expects equal results.
 */
#include <cmath>
#include <functional>
#include <thread>

#include "ai/SelfPlay.h"
#include "rules/GameState.h"
#include "tests/ai/AIFixture.h"

namespace {

class CandidatesTest : public AIFixture {};

TEST_F(CandidatesTest, OnlyAffordableSlotsWithTheirSets) {
    // With no money only slot 0, which costs 0, can be taken. Its card has two action sets, so one
    // slot gives two candidates.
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
    // A single slot with a single action set makes entry 0 the move under test.
    SetRow(*game, MakeCard({A(ActionType::MoveArmies, 6)}), 1);
    AIAlgorithmerRegular hard = MakeAI(game, PlayerType::AIHard);
    hard.initVariables(nullptr);
    const auto& pieces = hard.avalibleMoves.at(0).ActionInfo;
    ASSERT_EQ(pieces.size(), 2u);
    // The hard level cuts 6 into 4 and a remainder of 2, and only the first piece is marked as the
    // AI's own. The easy level below gets six pieces, of which only the sixth is marked last.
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
    // Slot 0 has a land move that the ship turns into a move over water, which gives it a second
    // candidate. Slot 1 crosses water already and gets no ship copy.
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
    // The amounts in the row, the seat id and the round are summed, then reduced by the argument:
    // 9 % 3 is 0 for seat 1, and 10 % 4 is 2 for seat 2.
    EXPECT_EQ(MakeAI(game, PlayerType::AIHard, 1).getPseudorandomValue(3), (6 + 1 + 2) % 3);
    EXPECT_EQ(MakeAI(game, PlayerType::AIHard, 2).getPseudorandomValue(4), (6 + 2 + 2) % 4);
}

class BidTest : public AIFixture {};

TEST_F(BidTest, BidFromProfits) {
    struct Row {
        std::vector<double> profits;
        int v, players, expected;
    };
    // With b as the whole part of the profit spread, the two-player rows fit b + 1 - v and the
    // larger tables fit b + v - 1, never below 0. So v lowers the bid between two players and
    // raises it among more. The rows with a NaN or a single profit fit b = 0.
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
    // The AI is player 3, and the answer is whoever must start for it to act at the given
    // position. For position 1 player 0 starts, giving 0, 3, 1, 2; for position 2 player 2 starts,
    // giving 2, 0, 3, 1.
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
    // Seats other than 0 are asked, so a default answer of 0 would not pass.
    EXPECT_EQ(MakeAI(game, PlayerType::AIEasy, 2).getPreferredStartPlayer(), 2);
    EXPECT_EQ(MakeAI(game, PlayerType::AIMedium, 1).getPreferredStartPlayer(), 1);
}

// A seat's position profits and the work they took.
struct Profits {
    std::vector<double> values;
    AIAlgorithmer::SearchCounters work;
    // Profits are compared exactly, without a tolerance, and the search counters must match too,
    // so reused values may not change the recorded work.
    bool operator==(const Profits&) const = default;
};

Profits ProfitsOf(const std::shared_ptr<const AIStateSnapshot>& game, int seat, PlayerType level) {
    // A new algorithm object for each call means that only values kept by the thread can carry
    // over from earlier requests.
    AIAlgorithmerRegular ai(game, seat, level, std::nullopt);
    ai.initVariables(nullptr);
    Profits p;
    p.values = ai.getProfitsWhenStartOnPosition();
    p.work = ai.counters;
    return p;
}

// The requests of one thread share goods values while what the valuation reads stays: every seat of a
// frame, asked after the others and between requests of other games, must value as on a thread that
// answered nothing before.
TEST(BidAcrossSeatsTest, SeatsAskedAfterOthersValueAsAlone) {
    struct Request {
        std::shared_ptr<const AIStateSnapshot> game;
        PlayerType level;
    };
    std::vector<Request> requests;
    auto capture = [&](std::vector<PlayerType> seats, int map, std::uint32_t seed, bool midGame) {
        SelfPlay::Settings settings;
        settings.seats = seats;
        settings.mapNumbers = {map};
        settings.seed = seed;
        // Three seats get 12 turns in a mid-game capture; rounds 1 to 3 take 9 of them, so round 4
        // is reached. A bid comes before the first turn, so a limit of 1 is enough there.
        settings.turnLimit = midGame ? 4 * static_cast<int>(seats.size()) : 1;
        bool taken = false;
        SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
            const bool wanted = midGame ? d.kind == SelfPlay::DecisionKind::Turn && d.roundNumber >= 4
                                        : d.kind == SelfPlay::DecisionKind::Bid;
            // Only the first matching decision is kept, as a snapshot, because the live game plays
            // on after the callback.
            if (wanted && !taken) requests.push_back({AIStateSnapshot::FromGame(game), seats.front()});
            taken = taken || wanted;
        });
        ASSERT_TRUE(taken);
    };
    const PlayerType H = PlayerType::AIHard, M = PlayerType::AIMedium, E = PlayerType::AIEasy;
    capture({H, H, H, H, H}, 1, 3, false);
    capture({M, M, M, M}, 3, 4, false);
    capture({H, H, H}, 6, 5, true);  // the players hold goods and tokens by now
    capture({H, H, H}, 6, 6, true);
    capture({E, E, E, E, E}, 5, 7, false);
    // The same position with one thing the goods values read changed at a time.
    const AIStateSnapshot& base = *requests[2].game;
    // Captures fill requests 0 to 4 and the variants 5 to 10. The reference above points at the
    // snapshot itself, not at a vector element, so it stays valid while the vector grows.
    const std::size_t variants = requests.size();
    auto variant = [&](const std::function<void(AIStateSnapshot&)>& change) {
        auto copy = std::make_shared<AIStateSnapshot>(base);
        change(*copy);
        requests.push_back({copy, PlayerType::AIHard});
    };
    variant([](AIStateSnapshot& g) { g.goodsLeft.fill(1); });
    variant([](AIStateSnapshot& g) { g.roundNumber = g.roundsAmount - 1; });
    variant([](AIStateSnapshot& g) { g.roundNumber = g.roundsAmount - 2; });
    variant([](AIStateSnapshot& g) { g.builderCardUsed = !g.builderCardUsed; });
    variant([](AIStateSnapshot& g) { g.pointsOnTiers = {0, 2, 3, 5, 8}; });
    variant([](AIStateSnapshot& g) { g.players[1].OwnedGoods.push_back(GoodInfo(GoodType::Iron, 2)); });

    std::vector<std::vector<Profits>> alone(requests.size());
    for (std::size_t r = 0; r < requests.size(); ++r) {
        for (int seat = 0; seat < requests[r].game->NumberOfPlayers(); ++seat) {
            // Each thread is joined before the next starts, so the results are added one at a time
            // and alone[r][seat] belongs to that seat.
            std::thread fresh(
                [&] { alone[r].push_back(ProfitsOf(requests[r].game, seat, requests[r].level)); });
            fresh.join();
        }
    }
    auto expectAlone = [&](std::size_t r, int seat, const char* order) {
        EXPECT_EQ(ProfitsOf(requests[r].game, seat, requests[r].level), alone[r][seat])
            << order << ": request " << r << ", seat " << seat;
    };
    for (std::size_t r = 0; r < requests.size(); ++r)
        for (int seat = 0; seat < requests[r].game->NumberOfPlayers(); ++seat)
            expectAlone(r, seat, "in turn");
    // Each variant straight after its position, which left its values on the thread.
    for (std::size_t r = variants; r < requests.size(); ++r) {
        // The position is valued again for each seat; otherwise the next seat's variant would
        // follow another variant's values.
        for (int seat = 0; seat < base.NumberOfPlayers(); ++seat) {
            expectAlone(2, seat, "position");
            expectAlone(r, seat, "variant after it");
        }
    }
    // Neighbouring calls now belong to different requests. Tables have three to five seats, so the
    // smaller ones are skipped at high seats: seat 4 exists only in requests 0 and 4.
    for (int seat = 4; seat >= 0; --seat)
        for (std::size_t r = 0; r < requests.size(); ++r)
            if (seat < requests[r].game->NumberOfPlayers()) expectAlone(r, seat, "interleaved");
}

}  // namespace
