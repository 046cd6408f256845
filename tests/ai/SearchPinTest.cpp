#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ai/AIAlgorithmerRegular.h"
#include "ai/AIStateSnapshot.h"
#include "ai/SelfPlay.h"
#include "engine/Random.h"
#include "rules/GameState.h"
#include "tools/support/SyntheticMaps.h"

namespace {

// Whole seeded games pinned by the hash of every choice, and the work of a few pinned requests: a speed-up
// of the search must change neither. When a change of the computer players' choices is intended, the new
// values are those the failures print.
struct PinnedGame {
    std::string name;
    std::vector<int> maps;  // empty: the synthetic board
    std::vector<PlayerType> seats;
    bool goods;
    bool mountains;
    std::uint32_t seed;
    std::uint64_t hash;
};

SelfPlay::Settings SettingsOf(const PinnedGame& pin) {
    SelfPlay::Settings s;
    s.seats = pin.seats;
    s.goods = pin.goods;
    s.mountains = pin.mountains;
    s.seed = pin.seed;
    if (pin.maps.empty())
        s.makeBoard = [] { return std::shared_ptr<Board>(SyntheticMaps::CreateBoard({1, 2})); };
    else
        s.mapNumbers = pin.maps;
    return s;
}

constexpr PlayerType E = PlayerType::AIEasy, M = PlayerType::AIMedium, H = PlayerType::AIHard;

std::vector<PinnedGame> Pins() {
    return {
        {"hard four on map 3", {3}, {H, H, H, H}, true, false, 7, 0xcbf04c93675ca643ull},
        {"mixed three on map 6, mountains", {6}, {M, H, E}, true, true, 8, 0xff12b801b8d754a0ull},
        {"easy two on map 2, no tokens", {2}, {E, E}, false, false, 9, 0x97f4a957d6e89ae6ull},
        {"hard five on the synthetic board", {}, {H, H, H, H, H}, true, false, 10, 0xbb9a7ab96d742fd3ull},
    };
}

void ExpectPinned(const PinnedGame& pin, const SelfPlay::Outcome& o) {
    EXPECT_TRUE(o.completed) << pin.name;
    EXPECT_TRUE(o.refusals.empty()) << pin.name << ": " << (o.refusals.empty() ? "" : o.refusals.front());
    EXPECT_EQ(o.choiceHash, pin.hash) << pin.name << ": 0x" << std::hex << o.choiceHash;
}

TEST(SearchPinTest, SeededGamesMakeTheSameChoices) {
    for (const PinnedGame& pin : Pins()) ExpectPinned(pin, SelfPlay::Play(SettingsOf(pin)));
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
}

// One game per thread, each with its own generator and current game: the same choices as alone.
TEST(SearchPinTest, GamesOnParallelThreadsMakeTheSameChoices) {
    const std::vector<PinnedGame> pins = Pins();
    std::vector<SelfPlay::Outcome> outcomes(pins.size());
    // The synthetic board puts its templates in place of maps 1 and 2 while it is built: build it first.
    std::vector<SelfPlay::Settings> settings;
    for (const PinnedGame& pin : pins) {
        settings.push_back(SettingsOf(pin));
        if (pin.maps.empty()) {
            std::shared_ptr<Board> board = settings.back().makeBoard();
            settings.back().makeBoard = [board] { return board; };
        }
    }
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < pins.size(); ++i)
        threads.emplace_back([&, i] {
            engine::Random::ThreadScope own(12345);
            outcomes[i] = SelfPlay::Play(settings[i]);
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < pins.size(); ++i) ExpectPinned(pins[i], outcomes[i]);
}

TEST(SearchPinTest, PinnedRequestsDoTheSameWork) {
    struct Position {
        std::string name;
        PinnedGame game;
        SelfPlay::DecisionKind kind;
        int index;  // of the decisions of that kind, in order
        AIAlgorithmer::SearchCounters counters;
    };
    const PinnedGame hard5{"", {1}, {H, H, H, H, H}, true, false, 1000, 0};
    const PinnedGame hard2{"", {6}, {H, H}, true, false, 3, 0};
    const std::vector<Position> positions{
        {"first turn, hard five on map 1", hard5, SelfPlay::DecisionKind::Turn, 0, {6, 6, 139, 139}},
        {"turn 21, hard five on map 1", hard5, SelfPlay::DecisionKind::Turn, 20, {7, 8, 4135, 4135}},
        {"second bid, hard two on map 6", hard2, SelfPlay::DecisionKind::Bid, 1, {6, 6, 193, 193}},
        {"turn 14, hard two on map 6", hard2, SelfPlay::DecisionKind::Turn, 13, {9, 9, 1714, 1714}},
    };
    for (const Position& p : positions) {
        int seen = 0;
        bool found = false;
        AIAlgorithmer::SearchCounters counters;
        SelfPlay::Settings settings = SettingsOf(p.game);
        settings.turnLimit = p.kind == SelfPlay::DecisionKind::Turn ? p.index + 1 : 1;
        SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState&) {
            if (d.kind != p.kind || seen++ != p.index) return;
            counters = d.counters;
            found = true;
        });
        ASSERT_TRUE(found) << p.name;
        EXPECT_EQ(counters, p.counters)
            << p.name << ": {" << counters.candidates << ", " << counters.evaluationSteps << ", "
            << counters.searchStates << ", " << counters.positionsScored << "}";
    }
}

}  // namespace

// The search keeps its tables per thread between requests; objects alive at the same time must each have
// their own, and tables left by other requests must not change a choice or the work done.
TEST(SearchPinTest, RequestsShareNoTablesAndReuseThemCleanly) {
    std::vector<std::shared_ptr<const AIStateSnapshot>> requests;
    SelfPlay::Settings settings;
    settings.seats = {H, H, H};
    settings.mapNumbers = {1};
    settings.seed = 21;
    settings.turnLimit = 18;
    SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
        if (d.kind == SelfPlay::DecisionKind::Turn && d.roundNumber > 1)
            requests.push_back(AIStateSnapshot::FromGame(game));
    });
    ASSERT_GE(requests.size(), 6u);

    struct Answer {
        std::uint64_t hash = 0;
        AIAlgorithmer::SearchCounters counters;
    };
    auto answer = [](AIAlgorithmer& ai) {
        Answer a;
        const auto turn = ai.getMove();
        a.hash = turn ? SelfPlay::HashTurn(SelfPlay::HashStart, *turn) : 0;
        a.counters = ai.counters;
        return a;
    };
    auto make = [](const std::shared_ptr<const AIStateSnapshot>& s) {
        return AIAlgorithmer::GetAIOfType(PlayerType::AIHard, s->currentPlayerId, s, std::nullopt);
    };
    std::vector<Answer> alone;
    for (const auto& s : requests) alone.push_back(answer(*make(s)));

    // All alive at once (more than a thread keeps), asked from the last to the first.
    std::vector<std::unique_ptr<AIAlgorithmer>> all;
    for (const auto& s : requests) all.push_back(make(s));
    for (std::size_t i = all.size(); i-- > 0;) {
        const Answer a = answer(*all[i]);
        EXPECT_EQ(a.hash, alone[i].hash) << "request " << i;
        EXPECT_EQ(a.counters, alone[i].counters) << "request " << i;
    }

    // One object's step results stay its own while another object answers a whole request.
    auto stepResults = [](AIAlgorithmerRegular& ai, const std::function<void()>& between) {
        ai.initVariables(nullptr);
        const AICandidate candidate = ai.avalibleMoves.front();
        ai.analysePosition(candidate.ActionInfo.front(), candidate);
        between();
        std::vector<double> scores;
        for (int p = 0; p < ai.PatternCount(); ++p)
            for (ActionType t :
                 {ActionType::PlaceNewArmies, ActionType::MoveArmies, ActionType::MoveArmiesOverWater,
                  ActionType::BuildCity, ActionType::DestroyArmies})
                for (int level = 0; level <= AIAlgorithmer::MaxLevel; ++level)
                    if (const auto* e = ai.StoredResult(p, t, level)) scores.push_back(e->score);
        return scores;
    };
    auto regular = [](const std::shared_ptr<const AIStateSnapshot>& s) {
        return AIAlgorithmerRegular(s, s->currentPlayerId, PlayerType::AIHard, std::nullopt);
    };
    AIAlgorithmerRegular first = regular(requests[0]);
    const std::vector<double> undisturbed = stepResults(first, [] {});
    ASSERT_FALSE(undisturbed.empty());
    AIAlgorithmerRegular again = regular(requests[0]);
    AIAlgorithmerRegular other = regular(requests[1]);
    EXPECT_EQ(stepResults(again, [&] { other.getMove(); }), undisturbed);
}

// An object takes the arrays the thread's last one gave back: after objects on a larger or a smaller board
// it answers as on a thread of its own.
TEST(SearchPinTest, ObjectsAfterOthersOnOtherBoardsAnswerAsAlone) {
    std::vector<std::shared_ptr<const AIStateSnapshot>> requests;
    for (int map : {1, 6}) {
        SelfPlay::Settings settings;
        settings.seats = {H, H, H};
        settings.mapNumbers = {map};
        settings.seed = 40 + map;
        settings.turnLimit = 12;
        std::size_t taken = 0;
        SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
            if (d.kind == SelfPlay::DecisionKind::Turn && d.roundNumber > 1 && taken < 3) {
                requests.push_back(AIStateSnapshot::FromGame(game));
                ++taken;
            }
        });
        ASSERT_EQ(taken, 3u) << "map " << map;
    }
    ASSERT_NE(requests.front()->regions.size(), requests.back()->regions.size());
    auto answer = [](const std::shared_ptr<const AIStateSnapshot>& s) {
        auto ai = AIAlgorithmer::GetAIOfType(PlayerType::AIHard, s->currentPlayerId, s, std::nullopt);
        const auto turn = ai->getMove();
        return std::make_pair(turn ? SelfPlay::HashTurn(SelfPlay::HashStart, *turn) : 0, ai->counters);
    };
    using Answer = decltype(answer(requests.front()));
    std::vector<Answer> alone(requests.size());
    for (std::size_t i = 0; i < requests.size(); ++i)
        std::thread([&, i] { alone[i] = answer(requests[i]); }).join();
    // The boards in turn, each request after one on the other board.
    for (std::size_t k = 0; k < 3; ++k)
        for (std::size_t i : {k, k + 3}) {
            const Answer a = answer(requests[i]);
            EXPECT_EQ(a.first, alone[i].first) << "request " << i;
            EXPECT_EQ(a.second, alone[i].second) << "request " << i;
        }
}

// A large move search grows its thread's state set well past the sizes the other pins reach (its work is
// pinned); the searches after it start over in a small part of the set, and must answer and work as on a
// thread that never searched large. The game is the benchmark's seeded hard two-player game on map 1 whose
// last turn here is its largest search.
TEST(SearchPinTest, RequestsAfterALargeSearchComeOutAsAlone) {
    std::vector<std::shared_ptr<const AIStateSnapshot>> requests;
    SelfPlay::Settings settings;
    settings.seats = {H, H};
    settings.mapNumbers = {1};
    settings.seed = 1012;
    settings.turnLimit = 25;
    SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
        if (d.kind == SelfPlay::DecisionKind::Turn) requests.push_back(AIStateSnapshot::FromGame(game));
    });
    ASSERT_EQ(requests.size(), 25u);
    const std::shared_ptr<const AIStateSnapshot> large = requests.back();
    requests.pop_back();

    struct Answer {
        std::uint64_t hash = 0;
        AIAlgorithmer::SearchCounters counters;
        bool operator==(const Answer&) const = default;
    };
    auto answer = [](const std::shared_ptr<const AIStateSnapshot>& s) {
        const auto ai = AIAlgorithmer::GetAIOfType(PlayerType::AIHard, s->currentPlayerId, s, std::nullopt);
        Answer a;
        const auto turn = ai->getMove();
        a.hash = turn ? SelfPlay::HashTurn(SelfPlay::HashStart, *turn) : 0;
        a.counters = ai->counters;
        return a;
    };
    // Each list on a thread of its own, so that no tables are left from elsewhere.
    auto onThread = [&](bool largeFirst) {
        std::vector<Answer> answers;
        std::thread([&] {
            if (largeFirst) {
                const Answer a = answer(large);
                const AIAlgorithmer::SearchCounters pinned{5, 5, 118246, 118246};
                EXPECT_EQ(a.counters, pinned)
                    << "{" << a.counters.candidates << ", " << a.counters.evaluationSteps << ", "
                    << a.counters.searchStates << ", " << a.counters.positionsScored << "}";
            }
            for (const auto& s : requests) answers.push_back(answer(s));
        }).join();
        return answers;
    };
    const std::vector<Answer> alone = onThread(false);
    const std::vector<Answer> after = onThread(true);
    ASSERT_EQ(after.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(after[i].hash, alone[i].hash) << "request " << i;
        EXPECT_EQ(after[i].counters, alone[i].counters) << "request " << i;
    }
}

namespace {

// One candidate evaluated on an object: every stored result of its first step, then its value, moves and
// work.
struct Evaluated {
    std::vector<std::tuple<int, int, int, double, std::vector<int>>> firstStep;  // every stored result
    double score = 0;
    std::vector<std::array<int, 4>> moves;
    AIAlgorithmer::SearchCounters work;
    bool operator==(const Evaluated&) const = default;
};

Evaluated Evaluate(AIAlgorithmerRegular& ai, std::size_t index) {
    Evaluated e;
    AICandidate c = ai.avalibleMoves.at(index);
    const AIAlgorithmer::SearchCounters before = ai.counters;
    ai.analysePosition(c.ActionInfo.at(0), c);
    for (int p = 0; p < ai.PatternCount(); ++p)
        for (int t = 0; t < 5; ++t)
            for (int level = 0; level <= AIAlgorithmer::MaxLevel; ++level) {
                const ActionType types[] = {ActionType::PlaceNewArmies, ActionType::MoveArmies,
                                            ActionType::MoveArmiesOverWater, ActionType::BuildCity,
                                            ActionType::DestroyArmies};
                const auto* r = ai.StoredResult(p, types[t], level);
                if (r == nullptr) continue;
                std::vector<int> items;
                for (int k = 0; k < r->len; ++k) items.push_back(r->items[k] * 8 + r->ids[k]);
                e.firstStep.emplace_back(p, t, level, r->score, items);
            }
    e.score = ai.calculateHeuristicOfSelectedCard_full(c, true, 0);
    for (const AIPlannedMove& m : c.DoneMoves)
        e.moves.push_back({static_cast<int>(m.type), m.target, m.source, m.targetId});
    e.work = ai.counters;
    e.work.candidates -= before.candidates;
    e.work.evaluationSteps -= before.evaluationSteps;
    e.work.searchStates -= before.searchStates;
    e.work.positionsScored -= before.positionsScored;
    return e;
}

// The snapshots of the turns of a seeded game that keep picks.
std::vector<std::shared_ptr<const AIStateSnapshot>> TurnRequests(
    const SelfPlay::Settings& settings, const std::function<bool(const SelfPlay::Decision&)>& keep) {
    std::vector<std::shared_ptr<const AIStateSnapshot>> requests;
    SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
        if (d.kind == SelfPlay::DecisionKind::Turn && keep(d))
            requests.push_back(AIStateSnapshot::FromGame(game));
    });
    return requests;
}

// Every candidate of the request evaluated on one object after the others, against each alone; the
// number compared.
int ExpectCandidatesAsAlone(const std::shared_ptr<const AIStateSnapshot>& s, PlayerType type) {
    AIAlgorithmerRegular warm(s, s->currentPlayerId, type, std::nullopt);
    warm.initVariables(nullptr);
    for (std::size_t i = 0; i < warm.avalibleMoves.size(); ++i) {
        AIAlgorithmerRegular cold(s, s->currentPlayerId, type, std::nullopt);
        cold.initVariables(nullptr);
        const Evaluated alone = Evaluate(cold, i);
        EXPECT_EQ(Evaluate(warm, i), alone) << "candidate " << i;
    }
    return static_cast<int>(warm.avalibleMoves.size());
}

}  // namespace

// A request keeps what its move searches found from each start position and replays a search run again
// from the same position and depths: every candidate evaluated after the others must come out as it does
// in a request that evaluates it alone, in its value, its moves and its work.
TEST(SearchPinTest, CandidatesAfterOthersComeOutAsAlone) {
    std::vector<std::shared_ptr<const AIStateSnapshot>> requests;
    // Not the easy level: its connection order turns with every search, so its candidates depend on
    // those before.
    for (const PlayerType type : {H, M}) {
        SelfPlay::Settings settings;
        settings.seats = {type, H, H};
        settings.mapNumbers = {type == H ? 1 : 4};  // maps with coins to take
        settings.seed = 33;
        settings.turnLimit = 30;
        SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
            if (d.kind == SelfPlay::DecisionKind::Turn && d.roundNumber <= 2)
                requests.push_back(AIStateSnapshot::FromGame(game));
        });
    }
    ASSERT_GE(requests.size(), 6u);

    int compared = 0;
    for (const auto& s : requests)
        compared += ExpectCandidatesAsAlone(s, s->Player(s->currentPlayerId)->type);
    EXPECT_GT(compared, 20);
}

// The city, recruit and destroy searches are kept too and replayed from the same position and depth: in
// the last rounds of a four-player game, with opponents' armies to take at every depth and the settlers
// card in play, each candidate after the others must still come out as alone.
TEST(SearchPinTest, PlacementSearchesAfterOthersComeOutAsAlone) {
    SelfPlay::Settings settings;
    settings.seats = {H, H, H, H};
    settings.mapNumbers = {3};
    settings.seed = 77;
    int kept = 0;
    const auto requests = TurnRequests(settings, [&](const SelfPlay::Decision& d) {
        return d.roundNumber >= d.roundsAmount - 1 && kept++ < 6;
    });
    ASSERT_GE(requests.size(), 4u);
    int compared = 0;
    for (const auto& s : requests) {
        compared += ExpectCandidatesAsAlone(s, H);
        // The same position with the settlers card to take: placements with and without it from one
        // position and depth.
        auto settlers = std::make_shared<AIStateSnapshot>(*s);
        settlers->settlersCardUsed = false;
        settlers->players.at(static_cast<std::size_t>(s->currentPlayerId)).Money += 10;
        compared += ExpectCandidatesAsAlone(settlers, H);
    }
    EXPECT_GT(compared, 40);
}

// A step's best result asked again (a card's value and its moves both ask for it) is the one asked once,
// in its value, its moves and the builders mark, whichever levels were asked between.
TEST(SearchPinTest, BestResultAskedAgainIsAsAskedOnce) {
    SelfPlay::Settings settings;
    settings.seats = {H, H, H};
    settings.mapNumbers = {1};
    settings.seed = 41;
    settings.turnLimit = 6;
    const auto requests = TurnRequests(settings, [](const SelfPlay::Decision&) { return true; });
    ASSERT_GE(requests.size(), 4u);
    const int asked[] = {3, 1, 3, 3, 1};
    int compared = 0, levelsDiffer = 0;
    for (const auto& s : requests) {
        AIAlgorithmerRegular probe(s, s->currentPlayerId, H, std::nullopt);
        probe.initVariables(nullptr);
        for (const AICandidate& c : probe.avalibleMoves) {
            const AIPlannedAction& a = c.ActionInfo.at(0);
            if (a.type != ActionType::MoveArmies && a.type != ActionType::MoveArmiesOverWater) continue;
            const bool land = a.type == ActionType::MoveArmies;
            // Each level asked once, on an object of its own.
            std::map<int, std::pair<double, AIAlgorithmerRegular::ResultEntry>> once;
            for (const int level : {1, 3}) {
                AIAlgorithmerRegular cold(s, s->currentPlayerId, H, std::nullopt);
                cold.initVariables(nullptr);
                AICandidate alone = c;
                cold.analysePosition(a, alone);
                const double v = cold.findBestHeuristic(a.type, level, alone);
                once[level] = {
                    v, (land ? cold.bestMoves : cold.bestSeaMoves).at(static_cast<std::size_t>(level))};
            }
            levelsDiffer += once[1].first != once[3].first ? 1 : 0;
            AIAlgorithmerRegular warm(s, s->currentPlayerId, H, std::nullopt);
            warm.initVariables(nullptr);
            AICandidate again = c;
            warm.analysePosition(a, again);
            for (const int level : asked) {
                const double v = warm.findBestHeuristic(a.type, level, again);
                const auto& entry =
                    (land ? warm.bestMoves : warm.bestSeaMoves).at(static_cast<std::size_t>(level));
                const auto& expected = once[level].second;
                EXPECT_EQ(v, once[level].first) << "level " << level;
                EXPECT_EQ(entry.score, expected.score);
                EXPECT_EQ(entry.len, expected.len);
                EXPECT_EQ(entry.items, expected.items);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 20);
    EXPECT_GT(levelsDiffer, 0) << "no search whose best differs by level";
}

// The searches of a two-player board full of armies pass the states whose board values a request shares:
// past them a search keeps its own states' values, and one run again is replayed from those. Every
// candidate must still come out as alone, and the work of the first step of a large search must be what a
// request that searches it alone does.
TEST(SearchPinTest, SearchesPastTheSharedStatesReplayAsAlone) {
    struct Request {
        std::shared_ptr<const AIStateSnapshot> snapshot;
        long long states = 0;
    };
    std::vector<Request> requests;
    SelfPlay::Settings settings;
    settings.seats = {H, H};
    settings.mapNumbers = {6};
    settings.seed = 1001;
    SelfPlay::Play(settings, [&](const SelfPlay::Decision& d, const GameState& game) {
        if (d.kind == SelfPlay::DecisionKind::Turn)
            requests.push_back({AIStateSnapshot::FromGame(game), d.counters.searchStates});
    });
    // The two requests with the most work.
    std::sort(requests.begin(), requests.end(),
              [](const Request& a, const Request& b) { return a.states > b.states; });
    ASSERT_GE(requests.size(), 2u);
    requests.resize(2);
    bool large = false;
    for (const Request& r : requests) {
        const auto& s = r.snapshot;
        ExpectCandidatesAsAlone(s, H);
        AIAlgorithmerRegular ai(s, s->currentPlayerId, H, std::nullopt);
        ai.initVariables(nullptr);
        for (const AICandidate& c : ai.avalibleMoves) {
            const long long before = ai.counters.searchStates;
            ai.analysePosition(c.ActionInfo.at(0), c);
            large = large || ai.counters.searchStates - before >
                                 static_cast<long long>(AIAlgorithmerRegular::MaxSharedStates);
        }
    }
    EXPECT_TRUE(large) << "no first step searched past the shared states";
}
