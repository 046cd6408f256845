// aibench: how fast the computer players answer and how much work they do. For each level, player count
// and map (0 is the tests' synthetic board) it plays seeded games with every seat of that level on one
// thread and times each request as the match makes it (copy of the game plus the answer): the bids of a
// frame (all seats together), the start choice and the turns, the turns also by thirds of the game.
// The counters (candidates, steps, search states, positions scored) do not depend on the machine; each
// row ends with the cell's exact totals of them, turns and bids apart, and a hash of every choice of its
// games, so two builds' tables show by a diff of those columns whether they search and choose alike.
// Then self-play throughput: complete four-player hard games per second, one game at a time per thread,
// in whole rounds of the seven maps so that every map weighs the same. The one-thread run goes on by rounds
// until it has run for some seconds (a round takes about a tenth of a second, too short to time alone). The
// synthetic board replaces maps 1 and 2 while it is built, so its cells run on the main thread only.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ai/SelfPlay.h"
#include "engine/CommandLine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "tools/support/SyntheticMaps.h"

namespace {

constexpr const char* kUsage =
    "usage: aibench [options]\n"
    "  --full                 the full table: 20 games a cell (default 3)\n"
    "  --games N              games a cell\n"
    "  --levels L[,L...]      easy, medium, hard (default all three)\n"
    "  --players N[,N...]     player counts (default 2..5)\n"
    "  --maps N[,N...]        maps 1..7, 0 the synthetic board (default 1..7,0)\n"
    "  --threads N            threads of the many-thread throughput run (default: the machine's cores)\n"
    "  --throughput-games N   games of the many-thread throughput run (default 8 a thread), rounded up\n"
    "                         to whole rounds of the seven maps; 0 skips both throughput runs\n"
    "  --throughput-seconds S the one-thread throughput run plays rounds of the seven maps until S\n"
    "                         seconds have passed (default 2; 0 plays one round)\n"
    "  --game G               play only game G of each cell (0 the first; its seed is the same as in the "
    "cell)\n"
    "  --turns N              stop each game after N turns (to time one turn alone: the slowest turn's line\n"
    "                         names its game and turn)\n"
    "  --smoke                one small cell, no throughput; exit 1 when a game does not finish cleanly\n";

struct Stats {
    std::vector<double> ms;
    void Add(double seconds) { ms.push_back(seconds * 1000.0); }
    double Quantile(double q) const {
        if (ms.empty()) return 0;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        // Nearest rank: the smallest value with at least q of the values at or below it.
        std::size_t rank = static_cast<std::size_t>(q * static_cast<double>(s.size()) + 0.999999);
        rank = std::clamp<std::size_t>(rank, 1, s.size());
        return s[rank - 1];
    }
    double Median() const { return Quantile(0.5); }
    double P95() const { return Quantile(0.95); }
    double Max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

struct Cell {
    PlayerType level = PlayerType::AIHard;
    int players = 0;
    int map = 0;
    int games = 0;
    int turns = 0;
    int failed = 0;
    Stats bid, bidFrame, start, turn;
    std::array<Stats, 3> thirds;
    AIAlgorithmer::SearchCounters turnWork, bidWork;
    std::uint64_t choices = SelfPlay::HashStart;
    // The slowest turn: its game and its number in that game (1 the first).
    int slowestGame = -1, slowestTurn = 0;
    double slowestMs = -1;
};

const char* LevelName(PlayerType t) {
    switch (t) {
        case PlayerType::AIEasy:
            return "easy";
        case PlayerType::AIMedium:
            return "medium";
        case PlayerType::AIHard:
            return "hard";
        default:
            return "?";
    }
}

SelfPlay::Settings SettingsFor(PlayerType level, int players, int map, std::uint32_t seed) {
    SelfPlay::Settings s;
    s.seats.assign(static_cast<std::size_t>(players), level);
    s.seed = seed;
    if (map == 0)
        s.makeBoard = [] { return std::shared_ptr<Board>(SyntheticMaps::CreateBoard({1, 2})); };
    else
        s.mapNumbers = {map};
    return s;
}

// The games `first` to `first + games - 1` of a cell, each stopped after `turns` turns when above 0.
Cell RunCell(PlayerType level, int players, int map, int first, int games, int turns) {
    Cell cell;
    cell.level = level;
    cell.players = players;
    cell.map = map;
    for (int g = first; g < first + games; ++g) {
        double frame = 0;
        int turnOfGame = 0;
        const auto observer = [&](const SelfPlay::Decision& d, const GameState&) {
            switch (d.kind) {
                case SelfPlay::DecisionKind::Bid:
                    cell.bid.Add(d.seconds);
                    frame += d.seconds;
                    cell.bidWork += d.counters;
                    break;
                case SelfPlay::DecisionKind::StartPlayer:
                    cell.start.Add(d.seconds);
                    cell.bidWork += d.counters;
                    break;
                case SelfPlay::DecisionKind::Turn: {
                    ++turnOfGame;
                    if (d.seconds * 1000.0 > cell.slowestMs) {
                        cell.slowestMs = d.seconds * 1000.0;
                        cell.slowestGame = g;
                        cell.slowestTurn = turnOfGame;
                    }
                    cell.turn.Add(d.seconds);
                    const int rounds = std::max(1, d.roundsAmount);
                    const int third = std::clamp((d.roundNumber - 1) * 3 / rounds, 0, 2);
                    cell.thirds[static_cast<std::size_t>(third)].Add(d.seconds);
                    cell.turnWork += d.counters;
                    ++cell.turns;
                    break;
                }
            }
        };
        SelfPlay::Settings settings = SettingsFor(level, players, map, 1000u + static_cast<std::uint32_t>(g));
        settings.turnLimit = turns;
        const SelfPlay::Outcome outcome = SelfPlay::Play(settings, observer);
        cell.bidFrame.Add(frame);
        cell.choices = SelfPlay::HashValue(cell.choices, static_cast<std::int64_t>(outcome.choiceHash));
        ++cell.games;
        // A game stopped on purpose is not a failure.
        const bool stopped = turns > 0 && outcome.turns >= turns;
        if ((!outcome.completed && !stopped) || !outcome.refusals.empty()) ++cell.failed;
    }
    return cell;
}

std::string Triple(const Stats& s) {
    char text[48];
    std::snprintf(text, sizeof text, "%6.2f %6.2f %6.2f", s.Median(), s.P95(), s.Max());
    return text;
}

void PrintHeader() {
    std::printf("%-6s %2s %3s %5s %5s | %-13s | %-20s | %-20s | %-20s | %-20s | %-20s | %-20s | %s\n",
                "level", "pl", "map", "games", "turns", "bid med/max", "bid frame med/p95/max",
                "start med/p95/max", "turn med/p95/max", "1st third", "2nd third", "3rd third",
                "per turn: candidates steps states scored | totals of turns, of bids | choices");
}

std::string Totals(const AIAlgorithmer::SearchCounters& w) {
    char text[96];
    std::snprintf(text, sizeof text, "%lld %lld %lld %lld", w.candidates, w.evaluationSteps, w.searchStates,
                  w.positionsScored);
    return text;
}

void PrintCell(const Cell& c) {
    const double t = std::max(1, c.turns);
    std::printf(
        "%-6s %2d %3d %5d %5d | %6.2f %6.2f | %s | %s | %s | %s | %s | %s | %8.1f %6.1f %9.1f %10.1f | %s, "
        "%s | "
        "%016llx%s\n",
        LevelName(c.level), c.players, c.map, c.games, c.turns, c.bid.Median(), c.bid.Max(),
        Triple(c.bidFrame).c_str(), Triple(c.start).c_str(), Triple(c.turn).c_str(),
        Triple(c.thirds[0]).c_str(), Triple(c.thirds[1]).c_str(), Triple(c.thirds[2]).c_str(),
        static_cast<double>(c.turnWork.candidates) / t, static_cast<double>(c.turnWork.evaluationSteps) / t,
        static_cast<double>(c.turnWork.searchStates) / t, static_cast<double>(c.turnWork.positionsScored) / t,
        Totals(c.turnWork).c_str(), Totals(c.bidWork).c_str(), static_cast<unsigned long long>(c.choices),
        c.failed > 0 ? "  GAME FAILED" : "");
    std::fflush(stdout);
}

constexpr int kMapsARound = 7;

struct Rate {
    int games = 0;
    double seconds = 0;
    int failed = 0;
    double GamesPerSecond() const { return seconds > 0 ? games / seconds : 0; }
};

// Complete four-player hard games per second over `threads` threads, one game at a time per thread: game g
// is played on map 1 + g % 7 with seed 5000 + g. At least `games` games; then, while fewer than
// `minSeconds` have passed when a round ends, another round of the seven maps (one thread only: with
// several, a round's games are in flight on other threads when one of them ends it).
Rate Throughput(int threads, int games, double minSeconds) {
    games = (std::max(1, games) + kMapsARound - 1) / kMapsARound * kMapsARound;
    std::atomic<int> next{0};
    std::atomic<int> bad{0};
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int played = games;
    if (threads == 1) {
        engine::Random::ThreadScope own(1u);
        for (int g = 0;; ++g) {
            if (g >= games && g % kMapsARound == 0 && elapsed() >= minSeconds) {
                played = g;
                break;
            }
            const SelfPlay::Outcome o = SelfPlay::Play(SettingsFor(PlayerType::AIHard, 4, 1 + g % kMapsARound,
                                                                   5000u + static_cast<std::uint32_t>(g)));
            if (!o.completed || !o.refusals.empty()) ++bad;
        }
    } else {
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                engine::Random::ThreadScope own(static_cast<std::uint32_t>(t + 1));
                for (int g = next++; g < games; g = next++) {
                    const SelfPlay::Outcome o = SelfPlay::Play(SettingsFor(
                        PlayerType::AIHard, 4, 1 + g % kMapsARound, 5000u + static_cast<std::uint32_t>(g)));
                    if (!o.completed || !o.refusals.empty()) ++bad;
                }
            });
        }
        for (std::thread& th : pool) th.join();
    }
    Rate rate;
    rate.seconds = elapsed();
    rate.games = played;
    rate.failed = bad.load();
    return rate;
}

}  // namespace

int main(int argc, char** argv) {
    int games = 3;
    std::vector<PlayerType> levels{PlayerType::AIEasy, PlayerType::AIMedium, PlayerType::AIHard};
    std::vector<int> playerCounts{2, 3, 4, 5};
    std::vector<int> maps{1, 2, 3, 4, 5, 6, 7, 0};
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int throughputGames = -1;
    int throughputSeconds = 2;
    int onlyGame = -1, turnLimit = 0;
    bool smoke = false;
    engine::cli::ArgCursor args(argc, argv, kUsage);
    while (args.Next()) {
        const std::string arg = args.Arg();
        auto value = [&] { return args.Value(); };
        auto bad = [&](const std::string& v) { args.Bad(v); };
        if (arg == "--full") {
            games = 20;
        } else if (arg == "--games") {
            games = static_cast<int>(args.IntValue(1));
        } else if (arg == "--levels") {
            levels.clear();
            std::string v = value() + ",";
            for (std::size_t p = 0, q; (q = v.find(',', p)) != std::string::npos; p = q + 1) {
                const std::string name = v.substr(p, q - p);
                if (name == "easy")
                    levels.push_back(PlayerType::AIEasy);
                else if (name == "medium")
                    levels.push_back(PlayerType::AIMedium);
                else if (name == "hard")
                    levels.push_back(PlayerType::AIHard);
                else
                    bad(name);
            }
        } else if (arg == "--players") {
            playerCounts = args.IntListValue(2, 5);
        } else if (arg == "--maps") {
            maps = args.IntListValue(0, 7);
        } else if (arg == "--threads") {
            threads = static_cast<int>(args.IntValue(1, 256));
        } else if (arg == "--throughput-games") {
            throughputGames = static_cast<int>(args.IntValue(0));
        } else if (arg == "--throughput-seconds") {
            throughputSeconds = static_cast<int>(args.IntValue(0, 3600));
        } else if (arg == "--game") {
            onlyGame = static_cast<int>(args.IntValue(0, 1000000));
        } else if (arg == "--turns") {
            turnLimit = static_cast<int>(args.IntValue(1));
        } else if (arg == "--smoke") {
            smoke = true;
        } else if (args.IsHelp()) {
            args.Help();
        } else {
            args.Unknown();
        }
    }
    if (smoke) {
        levels = {PlayerType::AIHard};
        playerCounts = {3};
        maps = {1};
        games = 1;
        throughputGames = 0;
    }
    if (throughputGames < 0) throughputGames = 8 * threads;

    const int firstGame = onlyGame >= 0 ? onlyGame : 0;
    if (onlyGame >= 0) games = 1;
    if (onlyGame >= 0)
        std::printf("times in ms on one thread; game %d of each cell\n", onlyGame);
    else
        std::printf("times in ms on one thread; %d seeded game(s) a cell\n", games);
    PrintHeader();
    int failedGames = 0;
    double hardTurnMedianWorst = 0, hardTurnMaxWorst = 0, frameWorst = 0, startWorst = 0, turnWorst = 0;
    std::string turnWorstCell, turnWorstArgs;
    for (PlayerType level : levels) {
        for (int players : playerCounts) {
            for (int map : maps) {
                const Cell cell = RunCell(level, players, map, firstGame, games, turnLimit);
                PrintCell(cell);
                failedGames += cell.failed;
                frameWorst = std::max(frameWorst, cell.bidFrame.Max());
                startWorst = std::max(startWorst, cell.start.Max());
                if (cell.turn.Max() > turnWorst) {
                    turnWorst = cell.turn.Max();
                    turnWorstCell = std::string(LevelName(level)) + ", " + std::to_string(players) +
                                    " players, map " + std::to_string(map);
                    turnWorstArgs = std::string("--levels ") + LevelName(level) + " --players " +
                                    std::to_string(players) + " --maps " + std::to_string(map) + " --game " +
                                    std::to_string(cell.slowestGame) + " --turns " +
                                    std::to_string(cell.slowestTurn);
                }
                if (level == PlayerType::AIHard && players == 5 && map != 0) {
                    hardTurnMedianWorst = std::max(hardTurnMedianWorst, cell.turn.Median());
                    hardTurnMaxWorst = std::max(hardTurnMaxWorst, cell.turn.Max());
                }
            }
        }
    }
    std::printf("\nworst over the cells: bid frame max %.2f ms (target 2 ms), start choice max %.2f ms\n",
                frameWorst, startWorst);
    std::printf("slowest turn: %.2f ms (%s; target 30 ms)\n", turnWorst, turnWorstCell.c_str());
    if (!turnWorstArgs.empty()) std::printf("  played alone up to it: %s\n", turnWorstArgs.c_str());
    if (std::find(levels.begin(), levels.end(), PlayerType::AIHard) != levels.end() &&
        std::find(playerCounts.begin(), playerCounts.end(), 5) != playerCounts.end())
        std::printf("hard, 5 players, worst map: turn median %.2f ms (target 1), max %.2f ms (target 8)\n",
                    hardTurnMedianWorst, hardTurnMaxWorst);

    if (throughputGames > 0) {
        const Rate one = Throughput(1, kMapsARound, throughputSeconds);
        const Rate all = Throughput(threads, throughputGames, 0);
        failedGames += one.failed + all.failed;
        std::printf(
            "self-play, four-player hard games: %.1f games/s on 1 thread (target 60; %d games in %.2f s), "
            "%.1f games/s on %d threads (%d games in %.2f s)\n",
            one.GamesPerSecond(), one.games, one.seconds, all.GamesPerSecond(), threads, all.games,
            all.seconds);
    }
    if (failedGames > 0) std::printf("%d game(s) did not finish cleanly\n", failedGames);
    return smoke && failedGames > 0 ? 1 : 0;
}
