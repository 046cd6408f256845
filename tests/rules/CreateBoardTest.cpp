/*
 * Tests the way from map numbers to a board: a number becomes a path, the registry answers the
 * path with a template from an override or a JSON file, and CreateBoard builds from it or returns
 * null and logs why. The registry's folder and loaded templates are shared between tests, so the
 * fixture switches to a temporary folder and restores the old one. Overrides last as long as their
 * scope objects, which makes their order and nesting matter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/Region.h"
#include "tools/support/SyntheticMaps.h"

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;

// Points the registry at an empty assets folder of its own and puts everything back afterwards.
class CreateBoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Must be read before SetAssetsDirectory below replaces it.
        previous = MapTemplateRegistry::AssetsDirectory();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        assets =
            fs::temp_directory_path() / ("board-assets-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(assets);
        fs::create_directories(assets / "maps");
        MapTemplateRegistry::SetAssetsDirectory(assets.string());
    }
    void TearDown() override {
        // Done before the removal, so the registry is not left pointing at a deleted folder.
        MapTemplateRegistry::SetAssetsDirectory(previous);
        fs::remove_all(assets);
    }

    void WriteMap(const std::string& file, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text has been flushed
        // before a test asks for the map.
        std::ofstream(assets / "maps" / file) << text;
    }

    std::string previous;
    fs::path assets;
};

// One continent with two regions that link to each other. The number 4 inside must match the file
// name it is written under, and the negative coins of B are there to be raised to 0.
const char* kFileMap = R"({"number": 4, "name": "Map 04", "cityPower": 3, "continents": [
  {"name": "Only", "victoryPoints": 2, "regions": [
    {"name": "A", "position": [0, 0], "isStartCity": true, "connections": [{"continent": 0, "region": 1}]},
    {"name": "B", "position": [1, 0], "coinsOnStart": -2, "connections": [{"continent": 0, "region": 0}]}]}]})";

TEST(MapTemplateRegistry, PathsHaveTwoDigits) {
    EXPECT_EQ(MapTemplateRegistry::PathOfMapNumber(1), "Maps/Map 01");
    EXPECT_EQ(MapTemplateRegistry::PathOfMapNumber(7), "Maps/Map 07");
    // 12 is beyond the 7 that CreateBoard accepts: building a path does not check the range.
    EXPECT_EQ(MapTemplateRegistry::PathOfMapNumber(12), "Maps/Map 12");
}

TEST_F(CreateBoardTest, RefusesNumbersNoTemplateAnswers) {
    // Makes map 1 available, so in the cases with two numbers the second one is what fails.
    SyntheticMapsScope maps;
    struct Case {
        std::vector<int> numbers;
        std::string line;
    };
    // One bad number refuses the whole board, even after a good one. 5 passes the range check but
    // has no template, so the search reaches the empty assets folder and the message names the
    // missing file.
    const Case cases[] = {
        {{}, "CreateBoard: no map numbers given."},
        {{0}, "CreateBoard: map number 0 is not between 1 and 7."},
        {{8}, "CreateBoard: map number 8 is not between 1 and 7."},
        {{-1}, "CreateBoard: map number -1 is not between 1 and 7."},
        {{1, 2147483647}, "CreateBoard: map number 2147483647 is not between 1 and 7."},
        {{1, 5},
         "CreateBoard: map template \"Maps/Map 05\" did not load: cannot open " +
             (assets / "maps" / "map05.json").string()},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Board::CreateBoard(c.numbers), nullptr) << c.line;
        // Compares the whole list, so a second error line for the same refusal would fail too.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line});
    }
}

TEST_F(CreateBoardTest, RefusesTemplatesTheBoardCannotUse) {
    MapTemplate wrongNumber = SyntheticMaps::First();
    wrongNumber.number = 6;
    MapTemplate badLink = SyntheticMaps::First();
    // The number fits the path used below, so the template passes the number check and is refused
    // for its link.
    badLink.number = 2;
    // The map has continents 0 and 1, so 2 is the first index past the end.
    badLink.continents[1].regions[2].connections.push_back({2, 0, false});
    MapTemplate badRegion = SyntheticMaps::First();
    badRegion.number = 3;
    // Continent 1 exists, but its regions are 0 to 2, so region 3 is the first one missing.
    badRegion.continents[0].regions[0].connections.push_back({1, 3, true});
    MapTemplateRegistry::ScopedOverride one("Maps/Map 01", wrongNumber);
    MapTemplateRegistry::ScopedOverride two("Maps/Map 02", badLink);
    MapTemplateRegistry::ScopedOverride three("Maps/Map 03", badRegion);
    // JSON that breaks off after the first member.
    WriteMap("map04.json", "{\"number\": 4, ");

    struct Case {
        int number;
        std::string line;
    };
    const Case cases[] = {
        {1, "CreateBoard: map template \"Maps/Map 01\" did not load: it is the template of map 6"},
        {2,
         "CreateBoard: map template \"Maps/Map 02\" did not load: region \"East 2\" of \"East\" links to "
         "continent 2 region 0, which the map lacks"},
        {3,
         "CreateBoard: map template \"Maps/Map 03\" did not load: region \"West 0\" of \"West\" links to "
         "continent 1 region 3, which the map lacks"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Board::CreateBoard({c.number}), nullptr);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line});
    }
    LogCapture log;
    EXPECT_EQ(Board::CreateBoard({4}), nullptr);
    ASSERT_EQ(log.Errors().size(), 1u);
    // rfind with position 0 tests whether the line starts with this text. What follows is not
    // compared.
    EXPECT_EQ(log.Errors()[0].rfind("CreateBoard: map template \"Maps/Map 04\" did not load: ", 0), 0u)
        << log.Errors()[0];
}

TEST_F(CreateBoardTest, LoadsTheAssetFileOnceAndKeepsIt) {
    WriteMap("map04.json", kFileMap);
    auto board = Board::CreateBoard({4});
    ASSERT_NE(board, nullptr);
    const Map* map = board->Maps()[0];
    EXPECT_EQ(map->name, "Map 04");
    EXPECT_EQ(map->MapPrefabNumber(), 4);
    EXPECT_EQ(map->CityPower(), 3);
    EXPECT_EQ(board->GetStartRegion()->name, "A");
    // A negative start amount of coins is raised to 0.
    EXPECT_EQ(board->GetRegion({0, 0, 1})->CoinsInRegionOnStart(), 0);
    // The link in the file, given as indexes, has become a pointer to region B of the same board.
    EXPECT_EQ(board->GetRegion({0, 0, 0})->GetListOfNeighbours(true),
              std::vector<Region*>{board->GetRegion({0, 0, 1})});

    // Read once: the file may go away.
    fs::remove(assets / "maps" / "map04.json");
    // Works from the template kept in memory. It also shows that one map number may appear twice
    // on a board.
    EXPECT_NE(Board::CreateBoard({4, 4}), nullptr);
    // Changing the folder forgets what was read.
    MapTemplateRegistry::SetAssetsDirectory(assets.string());
    LogCapture log;
    EXPECT_EQ(Board::CreateBoard({4}), nullptr);
}

TEST_F(CreateBoardTest, OverridesStandInForAPathAndNest) {
    WriteMap("map07.json", kFileMap);  // would be refused: it is map 4
    MapTemplate seven = SyntheticMaps::Second();
    // Without the new number the template would be refused under this path.
    seven.number = 7;
    seven.name = "Map 07";
    {
        MapTemplateRegistry::ScopedOverride outer("Maps/Map 07", seven);
        {
            MapTemplate inner = seven;
            inner.name = "Inner";
            MapTemplateRegistry::ScopedOverride scoped("Maps/Map 07", inner);
            // The board is a temporary that lives until the end of the statement, long enough for
            // its name to be compared.
            EXPECT_EQ(Board::CreateBoard({7})->Maps()[0]->name, "Inner");
        }
        // The inner override has ended, so the outer one answers again, not the file.
        auto board = Board::CreateBoard({7});
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->Maps()[0]->name, "Map 07");
        EXPECT_EQ(board->Maps()[0]->MapPrefabNumber(), 7);
    }
    LogCapture log;
    // With both overrides gone the path leads to the file, whose number is 4.
    EXPECT_EQ(Board::CreateBoard({7}), nullptr);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{
                  "CreateBoard: map template \"Maps/Map 07\" did not load: it is the template of map 4"});
}

TEST_F(CreateBoardTest, DefaultBoardIsMapOne) {
    SyntheticMapsScope maps;
    auto board = Board::CreateDefaultBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Maps().size(), 1u);
    EXPECT_EQ(board->Maps()[0]->MapPrefabNumber(), 1);
}

TEST(MapTemplateRegistry, UnknownPathsAreRefused) {
    for (const char* path : {"Maps/Map ", "Maps/Map x1", "Troops/Troops", ""}) {
        std::string error;
        // None of these has the form that PathOfMapNumber produces. The reason goes into the
        // caller's string, not into a board error.
        EXPECT_EQ(MapTemplateRegistry::Get(path, &error), nullptr) << path;
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
