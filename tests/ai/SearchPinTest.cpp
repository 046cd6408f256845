#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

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
