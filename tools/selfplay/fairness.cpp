// fairness: plays all-hard games on every map and player count over all cores and prints, per map and
// player count, how often each seat wins (place 1, ties shared), how often each turn-order position wins
// (the first is the start player), the bid winner's win share and the winner's mean score margin over the
// runner-up. Game g of a cell is seeded by g; the seats are identical hard players, so seat rotation is
// relabelling and the seat columns show what the rules' seat order alone does.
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
#include "engine/Random.h"
#include "tools/selfplay/Args.h"

namespace {

constexpr const char* kUsage =
    "usage: fairness [options]\n"
    "  --games N           games per map and player count (default 200)\n"
    "  --maps N[,N...]     maps (default 1..7)\n"
    "  --players N[,N...]  player counts (default 2..5)\n"
    "  --threads N         threads (default: the machine's cores)\n"
    "  --no-goods          without good tokens (default with)\n"
    "  --mountains         mountains rules (default off)\n";

struct Tally {
    int games = 0;
    int failed = 0;
    std::array<double, 5> seatWins{};   // by seat (player id), ties shared
    std::array<double, 5> orderWins{};  // by position in turn order
    double bidWinnerWins = 0;
    double marginSum = 0;
};

struct Job {
    int map = 0;
    int players = 0;
    int game = 0;
};

void Count(Tally& t, const SelfPlay::Outcome& o, int n) {
    if (!o.completed || !o.refusals.empty() || static_cast<int>(o.places.size()) != n) {
        ++t.failed;
        return;
    }
    ++t.games;
    std::vector<int> winners;
    for (int id = 0; id < n; ++id)
        if (o.places[static_cast<std::size_t>(id)] == 1) winners.push_back(id);
    if (winners.empty()) return;
    const double share = 1.0 / static_cast<double>(winners.size());
    for (int id : winners) {
        t.seatWins[static_cast<std::size_t>(id)] += share;
        const auto pos = std::find(o.turnOrder.begin(), o.turnOrder.end(), id) - o.turnOrder.begin();
        if (pos >= 0 && pos < n) t.orderWins[static_cast<std::size_t>(pos)] += share;
        if (id == o.bidWinner) t.bidWinnerWins += share;
    }
    std::vector<int> scores = o.totalVPs;
    std::sort(scores.rbegin(), scores.rend());
    t.marginSum += scores[0] - scores[1];
}

}  // namespace

int main(int argc, char** argv) {
    int games = 200;
    std::vector<int> maps{1, 2, 3, 4, 5, 6, 7};
    std::vector<int> playerCounts{2, 3, 4, 5};
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    bool goods = true, mountains = false;
    toolargs::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        const std::string arg = args.Arg();
        auto value = [&] { return args.Value(); };
        auto bad = [&](const std::string& v) { args.Bad(v); };
        if (arg == "--games") {
            const std::string v = value();
            const auto n = toolargs::ParseInt(v);
            if (!n || *n < 1) bad(v);
            games = static_cast<int>(*n);
        } else if (arg == "--maps") {
            const std::string v = value();
            const auto list = toolargs::ParseList<int>(v);
            if (!list || std::any_of(list->begin(), list->end(), [](int m) { return m < 1 || m > 7; }))
                bad(v);
            maps = *list;
        } else if (arg == "--players") {
            const std::string v = value();
            const auto list = toolargs::ParseList<int>(v);
            if (!list || std::any_of(list->begin(), list->end(), [](int n) { return n < 2 || n > 5; }))
                bad(v);
            playerCounts = *list;
        } else if (arg == "--threads") {
            const std::string v = value();
            const auto n = toolargs::ParseInt(v);
            if (!n || *n < 1 || *n > 256) bad(v);
            threads = static_cast<int>(*n);
        } else if (arg == "--no-goods") {
            goods = false;
        } else if (arg == "--mountains") {
            mountains = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }

    std::vector<Job> jobs;
    for (int map : maps)
        for (int n : playerCounts)
            for (int g = 0; g < games; ++g) jobs.push_back({map, n, g});
    std::vector<Tally> tallies(maps.size() * playerCounts.size());
    auto cellOf = [&](const Job& j) {
        const auto m = std::find(maps.begin(), maps.end(), j.map) - maps.begin();
        const auto p = std::find(playerCounts.begin(), playerCounts.end(), j.players) - playerCounts.begin();
        return static_cast<std::size_t>(m) * playerCounts.size() + static_cast<std::size_t>(p);
    };
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            engine::Random::ThreadScope own(static_cast<std::uint32_t>(t + 1));
            for (std::size_t k = next++; k < jobs.size(); k = next++) {
                const Job& j = jobs[k];
                SelfPlay::Settings s;
                s.mapNumbers = {j.map};
                s.seats.assign(static_cast<std::size_t>(j.players), PlayerType::AIHard);
                s.goods = goods;
                s.mountains = mountains;
                s.seed = 1u + static_cast<std::uint32_t>(j.game);
                const SelfPlay::Outcome o = SelfPlay::Play(s);
                std::lock_guard lock(mutex);
                Count(tallies[cellOf(j)], o, j.players);
            }
        });
    }
    for (std::thread& th : pool) th.join();

    std::printf(
        "all-hard games, good tokens %s, mountains %s; wins in %% of the cell's games (ties shared)\n",
        goods ? "on" : "off", mountains ? "on" : "off");
    std::printf("%3s %2s %5s | %-34s | %-34s | %6s | %6s\n", "map", "pl", "games", "wins by seat 1..n",
                "wins by turn position 1..n (1 = start)", "bidwin", "margin");
    std::vector<std::string> flags;
    for (std::size_t m = 0; m < maps.size(); ++m) {
        for (std::size_t p = 0; p < playerCounts.size(); ++p) {
            const Tally& t = tallies[m * playerCounts.size() + p];
            const int n = playerCounts[p];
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
            std::printf("%3d %2d %5d | %-34s | %-34s | %6.1f | %6.2f%s\n", maps[m], n, t.games, seats.c_str(),
                        order.c_str(), 100.0 * t.bidWinnerWins / g, t.marginSum / g,
                        t.failed > 0 ? ("  (" + std::to_string(t.failed) + " failed)").c_str() : "");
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
    std::printf("\nabove 1.5 times the fair share:%s\n", flags.empty() ? " none" : "");
    for (const std::string& f : flags) std::printf("  %s\n", f.c_str());
    return 0;
}
