/*
 * Tests how a board addresses its maps, continents and regions, and how ownership of regions adds
 * up to ownership of continents and maps. Boards are made from map numbers, mostly with synthetic
 * maps. The tests put troops on regions to give them owners, then read owners and counts at the
 * levels above. The board is held by a smart pointer, and the raw pointers taken from it are used
 * while it lives.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapTemplateRegistry.h"
#include "rules/Region.h"
#include "tools/support/SyntheticMaps.h"

namespace {

using engine::LogCapture;

// Keeps the given order, so comparing names also checks the order, and a failure prints names
// instead of addresses. The pointers must not be null.
std::vector<std::string> Names(const std::vector<Region*>& regions) {
    std::vector<std::string> names;
    for (const Region* r : regions) names.push_back(r->name);
    return names;
}

TEST(Board, RegionsComeInBoardOrderAndTheirAddressesLeadBack) {
    // Map 1 supplies West and East with three regions each; map 2 supplies North with two and
    // South with one.
    auto board = SyntheticMaps::CreateBoard({1, 2});
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->name, "Board");
    EXPECT_FLOAT_EQ(board->BoardSize().x, 34);
    EXPECT_FLOAT_EQ(board->BoardSize().y, 26);
    ASSERT_EQ(board->Maps().size(), 2u);
    EXPECT_EQ(board->Maps()[0]->MapPrefabNumber(), 1);
    EXPECT_EQ(board->Maps()[1]->MapPrefabNumber(), 2);
    EXPECT_EQ(board->Maps()[1]->GetBoard(), board.get());

    const std::vector<Region*> regions = board->GetRegions();
    EXPECT_EQ(Names(regions), (std::vector<std::string>{"West 0", "West 1", "West 2", "East 0", "East 1",
                                                        "East 2", "North 0", "North 1", "South 0"}));
    // Each part counts from 0 within its parent: map on the board, continent on the map, region on
    // the continent. East 1, fifth in the list, is {0, 1, 1}, and South 0, the last, is {1, 1, 0}.
    const std::vector<FullRegionID> expected = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 0}, {0, 1, 1},
                                                {0, 1, 2}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}};
    // Uses the ids as hash keys. If two of the nine ids compared equal, one entry would overwrite
    // another and the table would end up smaller than the list.
    std::unordered_map<FullRegionID, Region*> byId;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        EXPECT_EQ(regions[i]->GetFullRegionID(), expected[i]) << regions[i]->name;
        EXPECT_EQ(board->GetRegion(expected[i]), regions[i]);
        byId[regions[i]->GetFullRegionID()] = regions[i];
    }
    EXPECT_EQ(byId.size(), regions.size());  // the saved-game table keys stay apart

    const std::vector<Continent*> continents = board->GetContinents();
    // Continents follow map order: West, East, North, South. North is therefore third on the board
    // but has index 0 on its own map, which is map 1 when counting from 0.
    ASSERT_EQ(continents.size(), 4u);
    EXPECT_EQ(continents[2]->name, "North");
    EXPECT_EQ(board->GetIdOfMapOnBoard(continents[2]->GetMap()), 1);
    EXPECT_EQ(continents[2]->GetMap()->GetIdOfContinentOnMap(continents[2]), 0);
    EXPECT_EQ(continents[1]->GetIdOfRegionOnContinent(regions[4]), 1);
}

TEST(Board, LookupsOutOfRangeAnswerNone) {
    auto board = SyntheticMaps::CreateBoard({1, 2});
    // Each level is tried with a negative index and with the first index past its end. {1, 1, 1}
    // fails although {0, 1, 1} exists, because South has a single region: the bound belongs to the
    // continent addressed.
    const FullRegionID misses[] = {FullRegionID::InvalidID(),
                                   {2, 0, 0},
                                   {-1, 0, 0},
                                   {0, 2, 0},
                                   {0, -1, 0},
                                   {0, 0, 3},
                                   {0, 0, -1},
                                   {1, 1, 1}};
    for (const FullRegionID& id : misses) {
        EXPECT_EQ(board->GetRegion(id), nullptr) << id.mapId << "," << id.continentId << "," << id.regionId;
    }
    const Map* map = board->Maps()[0];
    EXPECT_EQ(map->GetContinent(2), nullptr);
    EXPECT_EQ(map->GetContinent(-1), nullptr);
    EXPECT_EQ(map->GetContinent(0)->GetRegion(3), nullptr);
    EXPECT_EQ(board->GetIdOfMapOnBoard(nullptr), -1);
    // The continent passed has index 0 on the other map, and this map also has a continent 0. The
    // answer must depend on which object it is, not on its index.
    EXPECT_EQ(map->GetIdOfContinentOnMap(board->Maps()[1]->GetContinent(0)), -1);
    EXPECT_EQ(map->GetContinent(0)->GetIdOfRegionOnContinent(board->GetRegion({1, 0, 0})), -1);

    // A map of another board is not found here, whatever its number.
    auto other = SyntheticMaps::CreateBoard();
    EXPECT_EQ(board->GetIdOfMapOnBoard(other->Maps()[0]), -1);
}

TEST(Board, StartRegionsInBoardOrder) {
    // Map 2 is given first, so North 0 comes before West 0: board order follows the numbers as
    // passed and is not sorted.
    auto board = SyntheticMaps::CreateBoard({2, 1});
    EXPECT_EQ(Names(board->GetStartRegions()), (std::vector<std::string>{"North 0", "West 0"}));
    EXPECT_EQ(board->GetStartRegion()->name, "North 0");
    // Clearing the flag changes the next answer, so the start region depends on the current flags
    // and is not fixed when the board is made.
    board->GetStartRegion()->SetIsStartCity(false);
    EXPECT_EQ(board->GetStartRegion()->name, "West 0");
    // This now clears West 0, the last start region left, and the next call has none to return.
    board->GetStartRegion()->SetIsStartCity(false);
    EXPECT_EQ(board->GetStartRegion(), nullptr);
}

TEST(Board, MapRuleValuesComeFromTheTemplate) {
    auto board = SyntheticMaps::CreateBoard({1, 2});
    const Map* first = board->Maps()[0];
    const Map* second = board->Maps()[1];
    EXPECT_EQ(first->name, "Map 01");
    EXPECT_FALSE(first->IsSeaMap());
    EXPECT_FALSE(first->IsCrystalMap());
    EXPECT_EQ(first->CityPower(), 1);
    EXPECT_TRUE(second->IsSeaMap());
    EXPECT_TRUE(second->IsCrystalMap());
    EXPECT_EQ(second->CityPower(), 2);
    EXPECT_EQ(first->GetContinent(1)->GetVictoryPointsNumberForControllingContinent(), 3);
    EXPECT_EQ(first->GetContinent(1)->NumberOfRegions(), 3);
    const Region* west1 = board->GetRegion(SyntheticMaps::West1);
    EXPECT_TRUE(west1->IsCoinRegion());
    EXPECT_EQ(west1->CoinsInRegionOnStart(), 2);
    EXPECT_TRUE(board->GetRegion(SyntheticMaps::West2)->HasGoodToken());
    EXPECT_FALSE(board->GetRegion(SyntheticMaps::East0)->HasGoodToken());

    // A continent's list is its own; the map hands out a copy of its list.
    std::vector<Continent*> continents = first->GetContinents();
    continents.clear();
    EXPECT_EQ(first->GetContinents().size(), 2u);
}

// A map with one continent of five regions, for the plurality rule.
MapTemplate FiveRegionMap() {
    MapTemplate m;
    // Must agree with the path the template is registered under, Maps/Map 03, because CreateBoard
    // refuses a template that carries another map's number.
    m.number = 3;
    m.name = "Map 03";
    MapContinentTemplate c;
    c.name = "Five";
    c.regions.resize(5);
    for (int i = 0; i < 5; ++i) c.regions[i].name = "R" + std::to_string(i);
    c.regions[0].isStartCity = true;
    m.continents.push_back(c);
    return m;
}

TEST(Continent, OwnerIsThePlurality) {
    // Has to stay alive for the whole loop, since each case creates its board from this template.
    MapTemplateRegistry::ScopedOverride five("Maps/Map 03", FiveRegionMap());
    struct Case {
        std::array<int, 5> regionOwners;  // -1: nobody
        int continentOwner;
    };
    // The highest count wins without needing a majority: two of five regions are enough for player
    // 0 in the second case. A shared highest count, such as 2 and 2 in the first, gives -1. Empty
    // regions do not compete, so one region of player 3 beats four unowned ones.
    const Case cases[] = {
        {{0, 0, 1, 1, 2}, -1},                              // 2, 2, 1
        {{0, 0, 1, 2, -1}, 0},                              // 2, 1, 1
        {{-1, -1, 3, -1, -1}, 3},                           // a single owned region
        {{-1, -1, -1, -1, -1}, -1}, {{0, 1, 2, 2, -1}, 2},  // a later, higher count beats an earlier tie
        {{4, 4, 4, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        // A new board for each case, so troops from the case before do not count.
        auto board = Board::CreateBoard({3});
        ASSERT_NE(board, nullptr);
        Continent* continent = board->GetContinents().front();
        for (int i = 0; i < 5; ++i) {
            // Regions marked -1 get no troops and so stay without an owner.
            if (c.regionOwners[i] >= 0)
                continent->GetRegion(i)->AddTroopsOfPlayerToRegion(c.regionOwners[i], 1);
        }
        // Read before CheckForNewOwner is called, which shows that adding troops has already
        // updated the owner. The explicit check after it must leave the result as it is.
        EXPECT_EQ(continent->GetWinningPlayerOnContinent(), c.continentOwner) << c.continentOwner;
        continent->CheckForNewOwner();
        EXPECT_EQ(continent->GetWinningPlayerOnContinent(), c.continentOwner);
    }
}

TEST(Continent, OwnerEventCarriesContinentNewAndPreviousOwner) {
    auto board = SyntheticMaps::CreateBoard();
    Continent* west = board->Maps()[0]->GetContinent(0);
    struct Change {
        Continent* continent;
        int now;
        int before;
        // Compares the continent by address along with both owners.
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    // Records the events as they arrive, so the comparison at the end covers their order and
    // number too.
    west->OnContinentOwnerHasChanged.Subscribe([&](Continent* c, int now, int before) {
        changes.push_back({c, now, before});
    });
    // Player 1 leads 1 to 0 and takes West from nobody. The next line makes it 1 to 1, so West
    // falls back to -1, and the third gives player 2 the lead with 2 to 1.
    west->GetRegion(0)->AddTroopsOfPlayerToRegion(1, 1);
    west->GetRegion(1)->AddTroopsOfPlayerToRegion(2, 1);
    west->GetRegion(2)->AddTroopsOfPlayerToRegion(2, 1);
    west->CheckForNewOwner();  // nothing changed: no event
    EXPECT_EQ(changes, (std::vector<Change>{{west, 1, -1}, {west, -1, 1}, {west, 2, -1}}));
}

TEST(Board, OwnedCountsAreSummedOverContinentsAndMaps) {
    auto board = SyntheticMaps::CreateBoard({1, 2});
    board->GetRegion(SyntheticMaps::West0)->AddTroopsOfPlayerToRegion(0, 1);
    board->GetRegion(SyntheticMaps::West1)->AddTroopsOfPlayerToRegion(0, 1);
    board->GetRegion(SyntheticMaps::East0)->AddTroopsOfPlayerToRegion(1, 1);
    board->GetRegion({1, 0, 0})->AddTroopsOfPlayerToRegion(1, 1);
    board->GetRegion({1, 1, 0})->AddTroopsOfPlayerToRegion(4, 1);
    // West: player 0; East: player 1; North: player 1; South: player 4.
    const Map* first = board->Maps()[0];
    // The array index is the player. Player 1 has one region here, East 0; the other one, North 0,
    // lies on the second map and is not counted.
    EXPECT_EQ(first->GetOwnedRegionsNumberArray(), (std::array<int, 5>{2, 1, 0, 0, 0}));
    EXPECT_EQ(first->GetOwnedContinentsNumberArray(), (std::array<int, 5>{1, 1, 0, 0, 0}));
    // Players 0 and 1 hold one continent each on this map, but player 0 has two regions against
    // one. On the second map players 1 and 4 are level in both counts, and nobody wins.
    EXPECT_EQ(first->GetWinningPlayerOnMap(), 0);
    EXPECT_EQ(board->Maps()[1]->GetWinningPlayerOnMap(), -1);
    // Sum of both maps: {2, 1, 0, 0, 0} and {0, 1, 0, 0, 1}.
    EXPECT_EQ(board->GetOwnedRegionsNumberArray(), (std::array<int, 5>{2, 2, 0, 0, 1}));
    EXPECT_EQ(board->GetOwnedContinentsNumberArray(), (std::array<int, 5>{1, 2, 0, 0, 1}));
    EXPECT_EQ(board->GetRegionsNumberControlledByPlayer(1), 2);
    EXPECT_EQ(board->GetContinentsNumberControlledByPlayer(1), 2);
    // -1 stands for nobody as an owner; asking for its count is allowed and gives 0.
    EXPECT_EQ(board->GetContinentsNumberControlledByPlayer(-1), 0);
    EXPECT_EQ(first->GetContinent(0)->GetRegionsNumberControlledByPlayer(0), 2);
    // Unowned regions and continents are not counted anywhere.
    EXPECT_EQ(board->GetRegionsNumberControlledByPlayer(3), 0);
}

TEST(Connection, MadeWithoutATargetLogsAndStillExists) {
    // Has to exist before the connection, whose constructor writes the error.
    LogCapture log;
    Connection c(nullptr, true);
    EXPECT_EQ(c.TargetRegion(), nullptr);
    EXPECT_TRUE(c.IsOverWaterConnection());
    // The message is compared word for word, so changing its text in the rules means changing it
    // here.
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"Podano null jako targetRegion przy tworzeniu nowego połączenia"});
}

}  // namespace
