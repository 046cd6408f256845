#include <gtest/gtest.h>

#include <vector>

#include "ai/SelfPlay.h"
#include "rules/Board.h"
#include "rules/GameState.h"

namespace {

struct TurnSeen {
    int playerId = 0;
    int position = 0;
    int round = 0;
    int remaining = 0;  // the remaining rounds the computer player was asked under
};

// Every turn of one seeded game of computer players, with the turn position of the mover.
std::vector<TurnSeen> TurnsOf(const SelfPlay::Settings& settings, SelfPlay::Outcome& outcome) {
    std::vector<TurnSeen> turns;
    outcome = SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
        if (d.kind != SelfPlay::DecisionKind::Turn) return;
        turns.push_back({d.playerId, game.currentOrderNumber, d.roundNumber, game.RemainingRoundsAmount()});
    });
    return turns;
}

// Each round every position plays once, in turn order, and all of them are asked under the same number of
// remaining rounds: none in the final round, the last position included.
TEST(TurnOrderRoundsTest, EveryPositionOfARoundSeesTheSameRemainingRoundsAndTheFinalRoundIsKnownToAll) {
    for (int players = 2; players <= 5; ++players) {
        SelfPlay::Settings s;
        s.mapNumbers = {1 + players % 7};
        s.seats.assign(static_cast<std::size_t>(players), PlayerType::AIHard);
        s.seed = 3u + static_cast<std::uint32_t>(players);
        SelfPlay::Outcome outcome;
        const std::vector<TurnSeen> turns = TurnsOf(s, outcome);
        ASSERT_TRUE(outcome.completed) << players;
        const int rounds = GameState::GetRoundsAmountForPlayersNumber(players);
        ASSERT_EQ(static_cast<int>(turns.size()), players * rounds) << players;
        for (std::size_t k = 0; k < turns.size(); ++k) {
            const int round = 1 + static_cast<int>(k) / players;
            const int position = static_cast<int>(k) % players;
            EXPECT_EQ(turns[k].round, round) << players << " players, turn " << k;
            EXPECT_EQ(turns[k].position, position) << players << " players, turn " << k;
            EXPECT_EQ(turns[k].playerId, outcome.turnOrder[static_cast<std::size_t>(position)]);
            EXPECT_EQ(turns[k].remaining, rounds - round) << players << " players, turn " << k;
        }
        EXPECT_EQ(turns.back().remaining, 0);
        EXPECT_EQ(turns[turns.size() - static_cast<std::size_t>(players)].remaining, 0);
    }
}

// The harness can put a given seat first in place of the bid winner's choice, the order running on in id
// order from it.
TEST(TurnOrderRoundsTest, AGivenStartSeatTakesTheFirstTurn) {
    for (int start = 0; start < 3; ++start) {
        SelfPlay::Settings s;
        s.mapNumbers = {2};
        s.seats.assign(3, PlayerType::AIEasy);
        s.seed = 7;
        s.startPlayer = start;
        const SelfPlay::Outcome o = SelfPlay::Play(s);
        ASSERT_TRUE(o.completed);
        EXPECT_EQ(o.turnOrder, (std::vector<int>{start, (start + 1) % 3, (start + 2) % 3}));
    }
}

}  // namespace
