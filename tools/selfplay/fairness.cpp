// fairness: plays games of one computer level (hard unless told) on every map and player count over all cores
// and prints, per map and player count, how often each seat wins (place 1, ties shared), how often each
// turn-order position wins (the first is the start player), the bid winner's win share and the winner's mean
// score margin over the runner-up; then, by turn position, the mean points at the start of the final round,
// gained in the second-to-last and in the final round, and how often that position led (ties shared) when the
// final round began. Game g of a cell is seeded by g; the seats are identical hard players, so seat rotation
// is relabelling and the seat columns show what the rules' seat order alone does.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ai/SelfPlay.h"
#include "engine/CommandLine.h"
#include "engine/Random.h"
#include "rules/GameState.h"

namespace {

constexpr const char* kUsage =
    "usage: fairness [options]\n"
    "  --games N           games per map and player count (default 200)\n"
    "  --maps N[,N...]     maps (default 1..7)\n"
    "  --players N[,N...]  player counts (default 2..5)\n"
    "  --threads N         threads (default: the machine's cores)\n"
    "  --no-goods          without good tokens (default with)\n"
    "  --mountains         mountains rules (default off)\n"
    "  --level L           easy, medium or hard (default hard) for every seat\n"
    "  --start S           chosen: the bid winner chooses (default); rotate: seat g mod n starts game g\n";

// One cell of the report: the sums for one map and player count. Everything but the two counters
// is a running total that main divides by the games counted when it prints, so games have to be
// added whole or not at all. Each array has room for five players, and only the first n entries of
// a cell are used.
struct Tally {
    int games = 0;
    int failed = 0;
    std::array<double, 5> seatWins{};   // by seat (player id), ties shared
    std::array<double, 5> orderWins{};  // by position in turn order
    double bidWinnerWins = 0;
    double marginSum = 0;
    std::array<double, 5> pointsAtFinalRound{};  // by turn position, at the first turn of the final round
    std::array<double, 5> gainFinalRound{};      // from then to the end
    std::array<double, 5> gainRoundBefore{};     // in the second-to-last round
    std::array<double, 5> ledAtFinalRound{};     // led (ties shared) when the final round began
    // by round (index 0 = the end of the game) and turn position: points and lead at the round's first turn
    std::array<std::array<double, 5>, 14> pointsAtRound{};
    std::array<std::array<double, 5>, 14> ledAtRound{};
    // [mover's turn position][other's turn position]: points the other lost (gained, if negative) during
    // the mover's turns, and the mover's own gain on the diagonal; summed over the game
    std::array<std::array<double, 5>, 5> turnEffect{};
};

// Each player's points at the first turn of every round, by round number.
struct RoundPoints {
    // A round's entry stays empty if no turn was recorded in it, and index 0 is never a round, so
    // readers must check for an empty entry before indexing by player.
    std::vector<std::vector<int>> atRoundStart;            // [round][player id]
    std::vector<std::pair<int, std::vector<int>>> atTurn;  // mover id and every player's points, per turn
};

// One game to play. The game number gives the seed and, with rotating starts, also the start
// player, so a job yields the same settings whichever thread takes it.
struct Job {
    int map = 0;
    int players = 0;
    int game = 0;
};

// Folds one finished game into its cell. The outcome is kept by player id, while most sums are
// kept by turn position, so the loops translate through o.turnOrder. It takes no lock itself: the
// caller must hold the mutex, because several threads share the tallies.
void Count(Tally& t, const SelfPlay::Outcome& o, int n, const RoundPoints& rp) {
    // A game that stopped early, had a refused move or lacks a place for some seat only raises the
    // failed counter. Leaving it out of games keeps it from pulling the means down.
    if (!o.completed || !o.refusals.empty() || static_cast<int>(o.places.size()) != n) {
        ++t.failed;
        return;
    }
    ++t.games;
    std::vector<int> winners;
    for (int id = 0; id < n; ++id)
        if (o.places[static_cast<std::size_t>(id)] == 1) winners.push_back(id);
    if (winners.empty()) return;
    // Each game hands out one win in total: a sole winner gets 1, two tied winners get 0.5 each.
    // The seat columns of a cell therefore add up to about 100 percent.
    const double share = 1.0 / static_cast<double>(winners.size());
    for (int id : winners) {
        t.seatWins[static_cast<std::size_t>(id)] += share;
        // The index in the turn order is the position. An id that is not found gives the index one
        // past the end, which the range check on the next line drops when the order holds n
        // players.
        const auto pos = std::find(o.turnOrder.begin(), o.turnOrder.end(), id) - o.turnOrder.begin();
        if (pos >= 0 && pos < n) t.orderWins[static_cast<std::size_t>(pos)] += share;
        if (id == o.bidWinner) t.bidWinnerWins += share;
    }
    // Sorted as a copy, because o.totalVPs must keep its order by player id for the loops below.
    // The margin is the highest total minus the second highest, so it is 0 when the top two are
    // level on points, and it needs at least two players.
    std::vector<int> scores = o.totalVPs;
    std::sort(scores.rbegin(), scores.rend());
    t.marginSum += scores[0] - scores[1];

    for (std::size_t k = 0; k < rp.atTurn.size(); ++k) {
        const std::vector<int>& before = rp.atTurn[k].second;
        // The effect of a turn is the difference between two snapshots: this turn's start and the
        // next turn's start, or the final totals for the last turn. Points that change between two
        // turns are thus booked to the earlier mover, and whatever is added after the last turn to
        // the last mover.
        const std::vector<int>& after = k + 1 < rp.atTurn.size() ? rp.atTurn[k + 1].second : o.totalVPs;
        const auto mover =
            std::find(o.turnOrder.begin(), o.turnOrder.end(), rp.atTurn[k].first) - o.turnOrder.begin();
        for (int pos = 0; pos < n; ++pos) {
            const auto id = static_cast<std::size_t>(o.turnOrder[static_cast<std::size_t>(pos)]);
            const int change = after[id] - before[id];
            // The sign differs off the diagonal. If the mover goes from 10 to 14, the diagonal
            // gets +4; if another player drops from 8 to 5 in that turn, that column gets +3, and
            // a rise from 8 to 10 would give it -2.
            t.turnEffect[static_cast<std::size_t>(mover)][static_cast<std::size_t>(pos)] +=
                pos == mover ? change : -change;
        }
    }
    // The highest round in which a turn was seen. With rounds 1 to 6 recorded the vector has 7
    // entries, giving 6; with nothing recorded this is -1, and both the loop and the final-round
    // part below are skipped.
    const int rounds = static_cast<int>(rp.atRoundStart.size()) - 1;  // index 0 unused
    // The limit of 14 is the size of the by-round arrays in Tally, so later rounds are left out
    // instead of writing past the end.
    for (int r = 0; r <= rounds && r < 14; ++r) {
        // Slot 0 is free because rounds count from 1, so it holds the end of the game.
        const std::vector<int>& at = r == 0 ? o.totalVPs : rp.atRoundStart[static_cast<std::size_t>(r)];
        // Skips a round that has no snapshot, since max_element on an empty vector would have
        // nothing to point to.
        if (static_cast<int>(at.size()) != n) continue;
        const int best = *std::max_element(at.begin(), at.end());
        // Kept as a double so that 1.0 / ties is a fraction: three players level at the top get a
        // third of the lead each.
        const double ties = static_cast<double>(std::count(at.begin(), at.end(), best));
        for (int pos = 0; pos < n; ++pos) {
            const auto id = static_cast<std::size_t>(o.turnOrder[static_cast<std::size_t>(pos)]);
            t.pointsAtRound[static_cast<std::size_t>(r)][static_cast<std::size_t>(pos)] += at[id];
            if (at[id] == best)
                t.ledAtRound[static_cast<std::size_t>(r)][static_cast<std::size_t>(pos)] += 1.0 / ties;
        }
    }
    // The final-round figures compare two neighbouring rounds, so they need both snapshots. A game
    // without them still counts in the sums above.
    if (rounds < 2 || rp.atRoundStart[static_cast<std::size_t>(rounds)].empty() ||
        rp.atRoundStart[static_cast<std::size_t>(rounds - 1)].empty())
        return;
    const std::vector<int>& last = rp.atRoundStart[static_cast<std::size_t>(rounds)];
    const std::vector<int>& before = rp.atRoundStart[static_cast<std::size_t>(rounds - 1)];
    const int top = *std::max_element(last.begin(), last.end());
    const double leaders = static_cast<double>(std::count(last.begin(), last.end(), top));
    for (int pos = 0; pos < n && pos < static_cast<int>(o.turnOrder.size()); ++pos) {
        const auto id = static_cast<std::size_t>(o.turnOrder[static_cast<std::size_t>(pos)]);
        const auto p = static_cast<std::size_t>(pos);
        // For a player with 20 points at the start of the round before, 26 at the start of the
        // final round and 35 at the end, this adds 26 points, a final-round gain of 9 and a gain
        // of 6 for the round before.
        t.pointsAtFinalRound[p] += last[id];
        t.gainFinalRound[p] += o.totalVPs[id] - last[id];
        t.gainRoundBefore[p] += last[id] - before[id];
        if (last[id] == top) t.ledAtFinalRound[p] += 1.0 / leaders;
    }
}

}  // namespace

// Reads the options, lays out all games as one job list, lets the worker threads play them into
// the shared tallies, and prints the tables only after every worker has ended.
int main(int argc, char** argv) {
    int games = 200;
    std::vector<int> maps{1, 2, 3, 4, 5, 6, 7};
    std::vector<int> playerCounts{2, 3, 4, 5};
    // hardware_concurrency may return 0 when the number of cores is unknown; the pool needs at
    // least one thread or no game would be played.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool goods = true, mountains = false, rotate = false;
    PlayerType level = PlayerType::AIHard;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        const std::string arg = args.Arg();
        auto value = [&] { return args.Value(); };
        auto bad = [&](const std::string& v) { args.Bad(v); };
        if (arg == "--games") {
            games = static_cast<int>(args.IntValue(1));
        } else if (arg == "--maps") {
            maps = args.IntListValue(1, 7);
        } else if (arg == "--players") {
            playerCounts = args.IntListValue(2, 5);
        } else if (arg == "--threads") {
            threads = static_cast<int>(args.IntValue(1, 256));
        } else if (arg == "--no-goods") {
            goods = false;
        } else if (arg == "--mountains") {
            mountains = true;
        } else if (arg == "--level") {
            const std::string v = value();
            if (v == "easy")
                level = PlayerType::AIEasy;
            else if (v == "medium")
                level = PlayerType::AIMedium;
            else if (v == "hard")
                level = PlayerType::AIHard;
            else
                bad(v);
        } else if (arg == "--start") {
            const std::string v = value();
            if (v == "chosen")
                rotate = false;
            else if (v == "rotate")
                rotate = true;
            else
                bad(v);
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }

    // Filled before the first thread starts and not changed afterwards, so the workers read it
    // without a lock.
    std::vector<Job> jobs;
    for (int map : maps)
        for (int n : playerCounts)
            for (int g = 0; g < games; ++g) jobs.push_back({map, n, g});
    // A flat table with maps as rows and player counts as columns. It gets its full size here, so
    // no cell moves while the workers hold references into it.
    std::vector<Tally> tallies(maps.size() * playerCounts.size());
    // Turns a job into its index in tallies. With the default lists, map 2 with 4 players is row
    // 1, column 2, so 1 * 4 + 2 = 6. The printing loops use the same formula and must change along
    // with it.
    auto cellOf = [&](const Job& j) {
        const auto m = std::find(maps.begin(), maps.end(), j.map) - maps.begin();
        const auto p = std::find(playerCounts.begin(), playerCounts.end(), j.players) - playerCounts.begin();
        return static_cast<std::size_t>(m) * playerCounts.size() + static_cast<std::size_t>(p);
    };
    // Guards tallies; the job counter is atomic and needs no lock.
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the new thread starts.
        // The rest is captured by reference, which holds because main joins the threads before
        // these variables go out of scope.
        pool.emplace_back([&, t] {
            engine::Random::ThreadScope own(static_cast<std::uint32_t>(t + 1));
            // Each fetch of the counter hands one index to exactly one worker, so no game is
            // played twice, and a worker that draws short games simply takes more of them. An
            // index past the end finishes the worker.
            for (std::size_t k = next++; k < jobs.size(); k = next++) {
                const Job& j = jobs[k];
                SelfPlay::Settings s;
                s.mapNumbers = {j.map};
                s.seats.assign(static_cast<std::size_t>(j.players), level);
                s.goods = goods;
                s.mountains = mountains;
                // The seed comes from the game number alone, not from the thread or the cell.
                // Every cell thus uses the seeds 1 to games, and the thread count does not change
                // which seeds are played.
                s.seed = 1u + static_cast<std::uint32_t>(j.game);
                // With 3 players, game 7 starts with seat 7 % 3 = 1. Without rotation the field
                // keeps its default.
                if (rotate) s.startPlayer = j.game % j.players;
                RoundPoints rp;
                // Records the points at each turn while the game runs. It writes only to this
                // game's own rp, so it needs no lock.
                const auto observe = [&rp](const SelfPlay::Decision& d, const GameState& game) {
                    if (d.kind != SelfPlay::DecisionKind::Turn) return;
                    rp.atTurn.emplace_back(d.playerId, std::vector<int>());
                    for (int id = 0; id < game.NumberOfPlayers(); ++id)
                        rp.atTurn.back().second.push_back(game.GetPlayersVictoryPoints(id));
                    const auto r = static_cast<std::size_t>(d.roundNumber);
                    // Grows the vector up to the round number, leaving any round that was passed
                    // over empty.
                    if (rp.atRoundStart.size() <= r) rp.atRoundStart.resize(r + 1);
                    // Only the first turn of a round fills its entry; later turns find it filled
                    // and leave it as it is.
                    if (!rp.atRoundStart[r].empty()) return;
                    for (int id = 0; id < game.NumberOfPlayers(); ++id)
                        rp.atRoundStart[r].push_back(game.GetPlayersVictoryPoints(id));
                };
                // The game is played before the lock is taken. Only the short Count call is
                // serialised, so the workers do not wait for each other's games.
                const SelfPlay::Outcome o = SelfPlay::Play(s, observe);
                std::lock_guard lock(mutex);
                Count(tallies[cellOf(j)], o, j.players, rp);
            }
        });
    }
    // After the joins no thread writes to the tallies, so all the reading below goes without the
    // mutex.
    for (std::thread& th : pool) th.join();

    std::printf(
        "all-%s games, good tokens %s, mountains %s, start %s; wins in %% of the cell's games (ties "
        "shared)\n",
        level == PlayerType::AIEasy     ? "easy"
        : level == PlayerType::AIMedium ? "medium"
                                        : "hard",
        goods ? "on" : "off", mountains ? "on" : "off",
        rotate ? "rotated by game" : "chosen by the bid winner");
    std::printf("%3s %2s %5s | %-34s | %-34s | %6s | %6s\n", "map", "pl", "games", "wins by seat 1..n",
                "wins by turn position 1..n (1 = start)", "bidwin", "margin");
    // Collected while the first table is printed and shown at the very end, so the warnings do not
    // break up the rows.
    std::vector<std::string> flags;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        for (std::size_t p = 0; p < playerCounts.size(); ++p) {
            const Tally& t = tallies[m * playerCounts.size() + p];
            const int n = playerCounts[p];
            // Avoids dividing by zero in a cell where no game counted; such a cell prints zeros.
            const double g = std::max(1, t.games);
            std::string seats, order;
            char cell[16];
            for (int i = 0; i < n; ++i) {
                std::snprintf(cell, sizeof cell, "%6.1f",
                              100.0 * t.seatWins[static_cast<std::size_t>(i)] / g);
                seats += cell;
                std::snprintf(cell, sizeof cell, "%6.1f",
                              100.0 * t.orderWins[static_cast<std::size_t>(i)] / g);
                order += cell;
            }
            // The text for failed games is a temporary string, which lives until the end of the
            // whole printf statement, so its c_str() is still valid when it is printed.
            std::printf("%3d %2d %5d | %-34s | %-34s | %6.1f | %6.2f%s\n", maps[m], n, t.games, seats.c_str(),
                        order.c_str(), 100.0 * t.bidWinnerWins / g, t.marginSum / g,
                        t.failed > 0 ? ("  (" + std::to_string(t.failed) + " failed)").c_str() : "");
            // The share each seat would have if all won equally often. With 4 players it is 25
            // percent, so a seat or position is flagged above 37.5 percent; with 2 players the
            // mark is 75 percent.
            const double fair = 100.0 / n;
            for (int i = 0; i < n; ++i) {
                const double s = 100.0 * t.seatWins[static_cast<std::size_t>(i)] / g;
                const double o = 100.0 * t.orderWins[static_cast<std::size_t>(i)] / g;
                char line[160];
                if (s > 1.5 * fair) {
                    std::snprintf(line, sizeof line, "map %d, %d players: seat %d wins %.1f%% (fair %.1f%%)",
                                  maps[m], n, i + 1, s, fair);
                    flags.push_back(line);
                }
                if (o > 1.5 * fair) {
                    std::snprintf(line, sizeof line,
                                  "map %d, %d players: turn position %d wins %.1f%% (fair %.1f%%)%s", maps[m],
                                  n, i + 1, o, fair, i == 0 ? " - the start player" : "");
                    flags.push_back(line);
                }
            }
        }
    }
    std::printf(
        "\nby turn position 1..n: points at the start of the final round / gained in the round before it / "
        "gained in the final round / %% led when the final round began\n");
    for (std::size_t m = 0; m < maps.size(); ++m) {
        for (std::size_t p = 0; p < playerCounts.size(); ++p) {
            const Tally& t = tallies[m * playerCounts.size() + p];
            const int n = playerCounts[p];
            // The same divisor as in the first table, so games without final-round snapshots count
            // as zero in these means.
            const double g = std::max(1, t.games);
            std::string at, before, gain, led;
            char cell[16];
            for (int i = 0; i < n; ++i) {
                const auto k = static_cast<std::size_t>(i);
                std::snprintf(cell, sizeof cell, "%6.1f", t.pointsAtFinalRound[k] / g);
                at += cell;
                std::snprintf(cell, sizeof cell, "%5.1f", t.gainRoundBefore[k] / g);
                before += cell;
                std::snprintf(cell, sizeof cell, "%5.1f", t.gainFinalRound[k] / g);
                gain += cell;
                std::snprintf(cell, sizeof cell, "%5.0f", 100.0 * t.ledAtFinalRound[k] / g);
                led += cell;
            }
            std::printf("%3d %2d | %-30s | %-25s | %-25s | %-25s\n", maps[m], n, at.c_str(), before.c_str(),
                        gain.c_str(), led.c_str());
        }
    }
    std::printf(
        "\nover all maps, by turn position 1..n: mean points / %% leading (ties shared) at the first turn "
        "of each round, and at the end\n");
    for (std::size_t p = 0; p < playerCounts.size(); ++p) {
        const int n = playerCounts[p];
        // The number of rows follows the rules' round count for n players, not the rounds recorded
        // in the games.
        const int rounds = GameState::GetRoundsAmountForPlayersNumber(n);
        // Pools all maps: the sums are added first and divided once by the total number of games,
        // so each game weighs the same.
        double g = 0;
        for (std::size_t m = 0; m < maps.size(); ++m) g += tallies[m * playerCounts.size() + p].games;
        g = std::max(1.0, g);
        // Runs one step past the last round to add the row for the end of the game. The bound of
        // 15 lets that extra row appear even after 13 rounds.
        for (int r = 1; r <= rounds + 1 && r < 15; ++r) {
            // The extra step reads slot 0, where Count stored the final totals. With 6 rounds, r =
            // 7 gives k = 0 and the label "end".
            const auto k = static_cast<std::size_t>(r > rounds ? 0 : r);
            std::string pts, led;
            char cell[16];
            for (int i = 0; i < n; ++i) {
                double a = 0, l = 0;
                for (std::size_t m = 0; m < maps.size(); ++m) {
                    a += tallies[m * playerCounts.size() + p].pointsAtRound[k][static_cast<std::size_t>(i)];
                    l += tallies[m * playerCounts.size() + p].ledAtRound[k][static_cast<std::size_t>(i)];
                }
                std::snprintf(cell, sizeof cell, "%6.2f", a / g);
                pts += cell;
                std::snprintf(cell, sizeof cell, "%5.0f", 100.0 * l / g);
                led += cell;
            }
            std::printf("%2d players, %-9s | %-30s | %-25s\n", n,
                        r > rounds ? "end" : ("round " + std::to_string(r)).c_str(), pts.c_str(),
                        led.c_str());
        }
    }
    std::printf(
        "\nover all maps, per game: rows the mover's turn position, columns 1..n: points that position "
        "lost during the mover's turns (the diagonal: the mover's own gain)\n");
    for (std::size_t p = 0; p < playerCounts.size(); ++p) {
        const int n = playerCounts[p];
        double g = 0;
        for (std::size_t m = 0; m < maps.size(); ++m) g += tallies[m * playerCounts.size() + p].games;
        g = std::max(1.0, g);
        for (int i = 0; i < n; ++i) {
            std::string row;
            char cell[16];
            for (int j = 0; j < n; ++j) {
                // Row i is the mover and column j the player affected, in the index order Count
                // uses. A positive number off the diagonal means that j lost points on balance
                // during i's turns.
                double a = 0;
                for (std::size_t m = 0; m < maps.size(); ++m)
                    a += tallies[m * playerCounts.size() + p]
                             .turnEffect[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                std::snprintf(cell, sizeof cell, "%7.2f", a / g);
                row += cell;
            }
            std::printf("%2d players, mover %d | %s\n", n, i + 1, row.c_str());
        }
    }
    std::printf("\nabove 1.5 times the fair share:%s\n", flags.empty() ? " none" : "");
    for (const std::string& f : flags) std::printf("  %s\n", f.c_str());
    return 0;
}
