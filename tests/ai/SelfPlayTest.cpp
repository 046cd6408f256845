#include <gtest/gtest.h>

#include <chrono>

#include "ai/HeadlessMatch.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "rules/GameState.h"

namespace {

GameState::PlayersList Seats(std::vector<PlayerType> types) {
    GameState::PlayersList players;
    const int n = static_cast<int>(types.size());
    for (int id = 0; id < n; ++id)
        players.push_back(std::make_unique<PlayerInfo>("P" + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id),
                                                       id, GameState::GetStartMoneyForPlayersNumber(n),
                                                       types[static_cast<std::size_t>(id)]));
    return players;
}

TEST(SelfPlaySmoke, AllMaps) {
    int refusals = 0;
    double worst = 0;
    for (int map = 1; map <= 7; ++map) {
        for (int n = 2; n <= 5; ++n) {
            for (int opt = 0; opt < 4; ++opt) {
                engine::Random::Seed(static_cast<std::uint32_t>(map * 100 + n * 10 + opt));
                GameState::ResetInstanceForTests();
                std::shared_ptr<Board> board = Board::CreateBoard({map});
                ASSERT_TRUE(board);
                std::vector<PlayerType> types;
                for (int i = 0; i < n; ++i) types.push_back(static_cast<PlayerType>(1 + (i + opt) % 3));
                GameState game(Seats(types), board, opt & 1, 1, (opt & 2) != 0, false);
                HeadlessMatch match;
                match.computeInline = true;
                const auto start = std::chrono::steady_clock::now();
                EXPECT_TRUE(match.RunToEnd(10000));
                const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                worst = std::max(worst, ms / std::max(1, match.TurnsPlayed()));
                std::string vps;
                for (int id = 0; id < n; ++id) vps += " " + std::to_string(game.Players()[id]->GetSummedGamesResult()->TotalVPs);
                std::printf("map %d n %d opt %d: turns %d, %.1f ms, vps%s\n", map, n, opt, match.TurnsPlayed(), ms, vps.c_str());
                for (const auto& r : match.Refusals()) std::printf("  refused %s\n", r.c_str());
                refusals += static_cast<int>(match.Refusals().size());
                GameState::ResetInstanceForTests();
            }
        }
    }
    std::printf("worst mean turn %.2f ms\n", worst);
    EXPECT_EQ(refusals, 0);
}

}  // namespace
