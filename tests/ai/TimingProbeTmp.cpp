/*
 * Measures how long hard computer players need for bids and turns in five-player games over seven
 * maps and four rule options, then prints the figures. It sets no time limit; only a refused turn
 * fails it.
 */
#include <algorithm>
#include <chrono>
#include "tests/ai/GameFixture.h"
namespace {
class Timing : public GameFixture {};
TEST_F(Timing, HardFive) {
  std::vector<double> turns, bids;
  for (int map = 1; map <= 7; ++map) for (int opt = 0; opt < 4; ++opt) {
    NewGame(Board::CreateBoard({map}), std::vector<PlayerType>(5, PlayerType::AIHard), opt & 1, opt & 2, 1, map * 7 + opt);
    HeadlessMatch match; match.computeInline = true;
    auto t0 = std::chrono::steady_clock::now();
    // The five bids are timed together, so each game adds one entry.
    for (int id = 0; id < 5; ++id) match.Helper().GetBidValue(id);
    bids.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    PlayBid(match);
    while (!game->IsCurrentGameEnded()) {
      const int cur = game->CurrentPlayer()->ID();
      auto s = std::chrono::steady_clock::now();
      // Only the computation is timed; the turn is applied after the clock has stopped.
      auto t = AIHelper::ComputeTurnNow(*game, cur);
      turns.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s).count());
      ASSERT_TRUE(match.proceedAIOrNotLocalPlayerTurn(cur, *t));
    }
  }
  // The figures are read by rank: of 200 turns, p95 is index 190.
  std::sort(turns.begin(), turns.end()); std::sort(bids.begin(), bids.end());
  printf("turns %zu median %.2f p95 %.2f max %.2f ms; 5 bids median %.2f max %.2f ms\n", turns.size(), turns[turns.size()/2], turns[turns.size()*95/100], turns.back(), bids[bids.size()/2], bids.back());
}
}
