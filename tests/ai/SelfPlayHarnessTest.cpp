/*
 * Checks the selection and seat-list helpers first, then whole games that AIPlayground and
 * TestGameState play between computer players. HarnessTest resets the shared GameState instance
 * and points the file store at a folder of its own around each test, because the games use both.
 * The playground tests watch the games through the onGameStarted and onGamePlayed callbacks, while
 * the experiment test reads back the results file that the run leaves on disk. Seat order, seeding
 * and number text are compared exactly; points depend on play, so they are only checked for being
 * positive or against the score formula.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ai/AIPlayground.h"
#include "ai/PermuteUtils.h"
#include "ai/TestGameState.h"
#include "engine/Random.h"
#include "platform/FileStore.h"
#include "rules/GameDataManager.h"
#include "rules/GameState.h"

namespace {

namespace fs = std::filesystem;

// ---- Permutations and seat lists ------------------------------------------------------------------------

std::vector<std::vector<char>> Walk(const PermuteUtils::Selections<char>& selections) {
    // Goes through the range from begin to end and copies each selection, so that two walks over
    // one Selections object can be compared.
    std::vector<std::vector<char>> out;
    for (const std::vector<char>& s : selections) out.push_back(s);
    return out;
}

TEST(PermuteUtilsTest, SelectionsComeInOrderOfPositionsAndEveryWalkStartsAfresh) {
    using V = std::vector<std::vector<char>>;
    const auto all = PermuteUtils::Permute<char>({'a', 'b', 'c'}, 3);
    const V expected{{'a', 'b', 'c'}, {'a', 'c', 'b'}, {'b', 'a', 'c'},
                     {'b', 'c', 'a'}, {'c', 'a', 'b'}, {'c', 'b', 'a'}};
    EXPECT_EQ(Walk(all), expected);
    EXPECT_EQ(Walk(all), expected);  // walked again: the same sequence
    EXPECT_EQ(Walk(PermuteUtils::Permute<char>({'a', 'b', 'c'}, 2)),
              (V{{'a', 'b'}, {'a', 'c'}, {'b', 'a'}, {'b', 'c'}, {'c', 'a'}, {'c', 'b'}}));
    // Positions, not values, are distinct.
    EXPECT_EQ(Walk(PermuteUtils::Permute<char>({'x', 'x'}, 2)), (V{{'x', 'x'}, {'x', 'x'}}));
    // Choosing nothing has exactly one result, the empty selection, so the walk yields one empty
    // list instead of ending at once. The same holds when there are no values to choose from.
    EXPECT_EQ(Walk(PermuteUtils::Permute<char>({'a', 'b'}, 0)), (V{{}}));
    EXPECT_EQ(Walk(PermuteUtils::Permute<char>({}, 0)), (V{{}}));
    // A count above the number of values, or below zero, has no selection at all.
    EXPECT_TRUE(Walk(PermuteUtils::Permute<char>({'a', 'b'}, 3)).empty());
    EXPECT_TRUE(Walk(PermuteUtils::Permute<char>({'a', 'b'}, -1)).empty());
}

TEST(PermuteUtilsTest, AllExceptAndConcat) {
    const std::vector<int> v{4, 5, 6};
    EXPECT_EQ(PermuteUtils::AllExcept(v, 0), (std::vector<int>{5, 6}));
    EXPECT_EQ(PermuteUtils::AllExcept(v, 2), (std::vector<int>{4, 5}));
    // An index equal to the size leaves nothing out, and the whole list comes back.
    EXPECT_EQ(PermuteUtils::AllExcept(v, 3), v);
    EXPECT_EQ(PermuteUtils::Concat(v, std::vector<int>{1}), (std::vector<int>{4, 5, 6, 1}));
    EXPECT_EQ(PermuteUtils::Concat(std::vector<int>{}, v), v);
}

TEST(AIPlaygroundTest, SeatListsPutTheTestedPlayerOnEverySeatOnce) {
    struct Case {
        int n;
        std::vector<std::vector<int>> lists;
    };
    const std::vector<Case> cases{
        {2, {{0, 1}, {1, 0}}},
        {3, {{0, 1, 2}, {1, 0, 2}, {1, 2, 0}}},
        {4, {{0, 1, 2, 3}, {1, 0, 2, 3}, {1, 2, 0, 3}, {1, 2, 3, 0}}},
        {5, {{0, 1, 2, 3, 4}, {1, 0, 2, 3, 4}, {1, 2, 0, 3, 4}, {1, 2, 3, 0, 4}, {1, 2, 3, 4, 0}}},
    };
    // From list to list 0 moves one seat to the right while the others stay in ascending order, so
    // n players need n games instead of n!: 5 rather than 120 for five players.
    for (const Case& c : cases)
        EXPECT_EQ(AIPlayground::getPermutationsWithPlayer1AtDifferentPositions(c.n), c.lists) << c.n;
    // 4! = 24 lists in ascending order: the first is sorted, the second swaps just the last two
    // seats and the last is fully reversed.
    const auto all = AIPlayground::getAllPermutations(4);
    EXPECT_EQ(all.size(), 24u);
    EXPECT_EQ(all.front(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(all[1], (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(all.back(), (std::vector<int>{3, 2, 1, 0}));
}

// ---- Games of the harness -------------------------------------------------------------------------------

// The map whose games the computer players search fastest, so that the tests play whole games quickly.
constexpr int kCheapMap = 2;

// Each test gets a data folder of its own, so the autosave and the results file go nowhere else.
class HarnessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameState::ResetInstanceForTests();
        // The process id and the test name keep test processes that run side by side apart. The
        // folder is removed first in case an earlier run with the same id left files in it.
        dir = fs::temp_directory_path() / ("selfplay-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        platform::FileStore::SetDataFolder(dir.string());
    }
    void TearDown() override {
        // The store is pointed away from the folder before the folder is deleted.
        platform::FileStore::SetDataFolder("");
        fs::remove_all(dir);
        GameState::ResetInstanceForTests();
    }
    static std::vector<std::string> Lines(const std::string& path) {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The card row as text: what the shuffle of a new game decided.
    static std::string Row(const GameState& game) {
        // A card with good type 2, amount 1 and a single action of type 0 with amount 3 becomes
        // "2x1 0:3|". Cards are joined in row order, so the same cards in another order give
        // another text.
        std::string text;
        for (const auto& card : game.exposedCards) {
            text += std::to_string(static_cast<int>(card->GoodInfo.GoodType)) + "x" +
                    std::to_string(card->GoodInfo.Amount);
            for (const auto* set : {&card->ActionsInfo, &card->AlternativeActionsInfo})
                for (const auto& a : *set)
                    text += " " + std::to_string(static_cast<int>(a->ActionType)) + ":" +
                            std::to_string(a->Amount);
            text += "|";
        }
        return text;
    }

    fs::path dir;
};

TEST_F(HarnessTest, EverySeatListIsPlayedAndTheScoreIsTheTestedPlayersShareOfAnOpponentsMean) {
    AIPlayground playground;
    playground.numberOfPlayers = 3;
    playground.addGoods = true;
    playground.mapNumbers = {kCheapMap};
    std::vector<std::vector<std::string>> seatNames;
    std::vector<std::vector<PlayerType>> seatTypes;
    int p0 = 0, opponents = 0;
    // The tested player sits elsewhere in each game, so points are assigned by name and not by
    // position. Both sums run over all three games.
    playground.onGamePlayed = [&](const GameState& game, const std::vector<int>& seatList) {
        std::vector<std::string> names;
        std::vector<PlayerType> types;
        for (const auto& player : game.Players()) {
            names.push_back(player->Name());
            types.push_back(player->PlayerType());
            EXPECT_EQ(player->PlayerColor(), PlayerColor::Blue);
            (player->Name() == "PlayerA" ? p0 : opponents) += game.GetPlayersVictoryPoints(player->ID());
        }
        EXPECT_TRUE(game.IsCurrentGameEnded());
        EXPECT_EQ(seatList.size(), 3u);
        seatNames.push_back(names);
        seatTypes.push_back(types);
    };
    const double score = playground.initGame({1.5}, {17});
    // The streamed message is evaluated only when the check fails, so front() is not reached while
    // the list is empty.
    EXPECT_TRUE(playground.refusals.empty()) << playground.refusals.front();
    const std::vector<std::vector<std::string>> expectedNames{{"PlayerA", "PlayerB", "PlayerC"},
                                                              {"PlayerB", "PlayerA", "PlayerC"},
                                                              {"PlayerB", "PlayerC", "PlayerA"}};
    // Seat numbers 0, 1 and 2 stand for PlayerA, PlayerB and PlayerC, so the names follow the
    // lists {0, 1, 2}, {1, 0, 2} and {1, 2, 0}.
    EXPECT_EQ(seatNames, expectedNames);
    const PlayerType T = PlayerType::AITest, H = PlayerType::AIHard;
    EXPECT_EQ(seatTypes, (std::vector<std::vector<PlayerType>>{{T, H, H}, {H, T, H}, {H, H, T}}));
    // Keeps the divisor of the score above zero.
    ASSERT_GT(opponents, 0);
    // The 2 is the number of opponents, which turns their sum into a mean. With 30 points for
    // PlayerA and 50 for the opponents together, the mean is 25 and the score 2 * 100 * 30 / 50 =
    // 120; equal strength gives 100.
    EXPECT_DOUBLE_EQ(score, 2 * 100.0 * p0 / opponents);
    EXPECT_EQ(playground.pointsArray, (std::array<int, 5>{}));  // reset after the seed
    EXPECT_FALSE(playground.aiparameters.has_value());

    // The tested player's AI gets the parameters; the others none.
    playground.aiparameters = std::vector<double>{2.0};
    for (const PlayerInfo* player : playground.playersInfos) {
        const auto ai = playground.getAIForPlayerInfo(*player);
        ASSERT_TRUE(ai);
        EXPECT_EQ(ai->aiparameters.has_value(), player->Name() == "PlayerA") << player->Name();
    }
}

TEST_F(HarnessTest, ASeedAboveZeroReseedsBeforeEveryGameAndZeroContinuesTheSequence) {
    AIPlayground playground;
    playground.mapNumbers = {kCheapMap};
    std::vector<std::string> rows;
    // Recorded when the game starts, before the moves of differently seated players can change the
    // row.
    playground.onGameStarted = [&](const GameState& game) { rows.push_back(Row(game)); };
    engine::Random::Seed(99);
    playground.initGame({5, 0});
    // Two seeds with two seat lists each make four games: rows 0 and 1 belong to seed 5, rows 2
    // and 3 to seed 0. The size is asserted because the next lines index up to 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], rows[1]);  // both seat lists of seed 5
    EXPECT_NE(rows[2], rows[3]);  // seed 0: the generator runs on
    EXPECT_NE(rows[1], rows[2]);
}

TEST_F(HarnessTest, TheExperimentWritesItsResultsFileAndTheAutosaveIntoItsOwnFolder) {
    TestGameState::Settings settings;
    settings.values = {1.0, 3.0};
    settings.seedsPerValue = 1;
    settings.mapNumbers = {kCheapMap};
    // A fixed time makes the file name predictable, and the second run below reuses it to reach
    // the same file.
    const std::time_t start = 1700000000;
    engine::Random::Seed(4);
    const std::string path = TestGameState(settings).Start(start);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), fs::absolute(dir));
    EXPECT_EQ(fs::path(path).filename().string(), TestGameState::ResultsFileName(start));
    EXPECT_TRUE(GameDataManager::GetAutosaveGameData(false, false).has_value());
    EXPECT_TRUE(fs::exists(dir / "AUTOSAVE.gam"));

    const std::string settingsLine = "numberOfPlayers - 2;addGoods - true;mountains - false;mapNumbers - 2";
    std::vector<std::string> lines = Lines(path);
    // The header, the settings line and one line for each of the two values.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "x;y;;fileName = " + path);
    EXPECT_EQ(lines[1], settingsLine);
    EXPECT_EQ(lines[2].substr(0, 2), "1;");
    EXPECT_EQ(lines[3].substr(0, 2), "3;");
    for (const std::string& line : {lines[2], lines[3]}) {
        ASSERT_EQ(line.back(), ';') << line;
        // Cuts off the one-digit x field and the closing semicolon: "1;97.25;" has 8 characters,
        // so substr(2, 5) leaves "97.25".
        const double y = std::stod(line.substr(2, line.size() - 3));
        EXPECT_GT(y, 0) << line;
        // Formatting the parsed number again must give the same characters, which shows that the
        // text in the file carries the full value.
        EXPECT_EQ(TestGameState::FormatNumber(y), line.substr(2, line.size() - 3));
    }

    // A second run in the same second appends without a new header (no values: no games to wait for).
    settings.values = {};
    EXPECT_EQ(TestGameState(settings).Start(start), path);
    lines = Lines(path);
    // The four lines of the first run plus one more settings line.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "x;y;;fileName = " + path);
    EXPECT_EQ(lines[4], settingsLine);
}

TEST(TestGameStateTest, FileNameAndNumberFormats) {
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March. With tm_isdst at -1 mktime
    // works out itself whether daylight time applies, and the expected local time holds in
    // whatever time zone the test runs.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 7;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 3;
    local.tm_isdst = -1;
    EXPECT_EQ(TestGameState::ResultsFileName(std::mktime(&local)), "tests_2024-03-07_09_05_03.csv");
    EXPECT_EQ(TestGameState::ValueLine(1.0, 97.25), "1;97.25;");
    // 0.1 is written without a tail of rounding digits, while 100 / 3 below keeps 17 significant
    // digits, which it needs to read back as the same double.
    EXPECT_EQ(TestGameState::FormatNumber(0.1), "0.1");
    EXPECT_EQ(TestGameState::FormatNumber(100.0 / 3), "33.333333333333336");
}

}  // namespace
