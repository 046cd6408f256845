/*
 * Checks that a logic copy of a board has the same game state as its source but shares no objects
 * or subscribers with it. The fixture builds a live board with coins taken, tokens, troops and a
 * city, so the copied state differs from a fresh board. The tests then compare copy and source
 * index by index, follow the region links, change one side while watching the other, and finally
 * destroy the source. Scratch values and views are expected to be at their defaults in the copy.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/Region.h"
#include "tools/support/SyntheticMaps.h"

namespace {

class LogicCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        live = SyntheticMaps::CreateBoard({1, 2});
        ASSERT_NE(live, nullptr);
        // The reset comes before the edits below, so they start from the regions' reset state.
        for (Region* r : live->GetRegions()) r->ResetRegion();
        Region& coins = *live->GetRegion(SyntheticMaps::CoinRegion);
        coins.AddTroopsOfPlayerToRegion(1, 2);
        // Leaves a current coin count that differs from the start count, which lets a later check
        // tell the two apart.
        coins.TakeAllCoins();
        Region& mountain = *live->GetRegion(SyntheticMaps::MountainRegion);
        mountain.SetMountainToken(true);
        mountain.SetGoodToken(GoodType::Carrot);
        mountain.AddTroopsOfPlayerToRegion(3, 1);
        mountain.AddCityOfPlayerToRegion(3, 1);
        live->GetRegion({1, 0, 1})->AddTroopsOfPlayerToRegion(4, 3);
    }

    std::unique_ptr<Board> live;
};

TEST_F(LogicCopyTest, CarriesTheStateOverUnderTheSameAddresses) {
    // Scratch values of the live board are not carried over.
    Region& liveMountain = *live->GetRegion(SyntheticMaps::MountainRegion);
    liveMountain.StringID = "04";
    liveMountain.HeuristicValue = 7.5;
    liveMountain.OwnedTroopsCopy[0] = 9;
    liveMountain.heuristicNumberOfControlPoints = {1, 2, 3, 4, 5};
    live->GetContinents()[1]->Importance = 3.0;

    const auto copy = live->GetLogicCopyOfBoard();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "Board Copy");
    // The sizes are asserted before the loops because both sides are read with the same index.
    ASSERT_EQ(copy->Maps().size(), 2u);
    for (std::size_t m = 0; m < 2; ++m) {
        const Map* a = live->Maps()[m];
        const Map* b = copy->Maps()[m];
        EXPECT_EQ(b->name, a->name);
        // The back link must name the new board; a map that still pointed to the source would tie
        // the copy to the live state.
        EXPECT_EQ(b->GetBoard(), copy.get());
        EXPECT_EQ(b->MapPrefabNumber(), a->MapPrefabNumber());
        EXPECT_EQ(b->IsSeaMap(), a->IsSeaMap());
        EXPECT_EQ(b->CityPower(), a->CityPower());
        EXPECT_EQ(b->IsCrystalMap(), a->IsCrystalMap());
    }
    const auto liveContinents = live->GetContinents();
    const auto copyContinents = copy->GetContinents();
    ASSERT_EQ(copyContinents.size(), liveContinents.size());
    for (std::size_t c = 0; c < liveContinents.size(); ++c) {
        EXPECT_EQ(copyContinents[c]->name, liveContinents[c]->name);
        EXPECT_EQ(copyContinents[c]->GetWinningPlayerOnContinent(),
                  liveContinents[c]->GetWinningPlayerOnContinent());
        EXPECT_EQ(copyContinents[c]->GetVictoryPointsNumberForControllingContinent(),
                  liveContinents[c]->GetVictoryPointsNumberForControllingContinent());
        // One live continent was given 3.0 above, so this proves that the value is dropped and not
        // merely unset in both.
        EXPECT_EQ(copyContinents[c]->Importance, 0.0);
        EXPECT_EQ(copyContinents[c]->GetContinentView(), nullptr);
    }

    const auto liveRegions = live->GetRegions();
    const auto copyRegions = copy->GetRegions();
    ASSERT_EQ(copyRegions.size(), liveRegions.size());
    for (std::size_t i = 0; i < liveRegions.size(); ++i) {
        const Region& a = *liveRegions[i];
        const Region& b = *copyRegions[i];
        // Equal values are not enough; each position must hold a separate object, or a change in
        // the copy would reach the live board.
        EXPECT_NE(&a, &b);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.GetStringId(), a.GetStringId());
        EXPECT_EQ(b.GetFullRegionID(), a.GetFullRegionID());
        EXPECT_EQ(b.HasGoodToken(), a.HasGoodToken());
        EXPECT_EQ(b.IsStartCity(), a.IsStartCity());
        EXPECT_EQ(b.CoinsInRegionOnStart(), a.CoinsInRegionOnStart());
        EXPECT_EQ(b.NumberOfCoinsInRegion(), a.NumberOfCoinsInRegion()) << a.name;
        EXPECT_EQ(b.GoodToken(), a.GoodToken());
        EXPECT_EQ(b.MountainToken(), a.MountainToken());
        EXPECT_EQ(b.RegionOwnerId(), a.RegionOwnerId());
        EXPECT_EQ(b.FirstCityPlayerIndex(), a.FirstCityPlayerIndex());
        for (int p = 0; p < Region::PlayerSlots; ++p) {
            EXPECT_EQ(b.GetNumberOfTroopsOfPlayerInRegion(p), a.GetNumberOfTroopsOfPlayerInRegion(p));
            EXPECT_EQ(b.GetNumberOfCitiesOfPlayerInRegion(p), a.GetNumberOfCitiesOfPlayerInRegion(p));
        }
        EXPECT_EQ(b.GetRegionView(), nullptr);
        EXPECT_TRUE(b.StringID.empty());
        EXPECT_EQ(b.HeuristicValue, 0.0);
        EXPECT_EQ(b.OwnedTroopsCopy, Region::PlayerCounts{});
        EXPECT_TRUE(b.heuristicNumberOfControlPoints.empty());
    }
    // The coin region lost its coins: the copy keeps the current count, not the start count.
    EXPECT_EQ(copy->GetRegion(SyntheticMaps::CoinRegion)->NumberOfCoinsInRegion(), 0);
    // Player 3 has one troop and one city here. The power is asked of the copy itself, so the
    // copied pieces must also work together in its calculation.
    EXPECT_EQ(copy->GetRegion(SyntheticMaps::MountainRegion)->GetPowerOfPlayerInRegion(3), 3);
    EXPECT_EQ(copy->GetRegion({1, 0, 1})->RegionOwnerId(), 4);
}

TEST_F(LogicCopyTest, EveryLinkLeadsIntoTheCopy) {
    const auto copy = Board::GetLogicCopyOfBoard(live.get());
    const auto liveRegions = live->GetRegions();
    const auto copyRegions = copy->GetRegions();
    // Holds the addresses of the copy's own regions, so a link that still leads to the live board
    // is found even though the region there has the same ID.
    const std::set<const Region*> inCopy(copyRegions.begin(), copyRegions.end());
    for (std::size_t i = 0; i < liveRegions.size(); ++i) {
        const auto& a = liveRegions[i]->GetRegionConnections();
        const auto& b = copyRegions[i]->GetRegionConnections();
        ASSERT_EQ(b.size(), a.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            // Asserted because the next line reads through the pointer. Membership shows that the
            // target lies in the copy, and the ID then shows that it is the right counterpart.
            // Links keep their order, so index k means the same link on both sides.
            ASSERT_TRUE(inCopy.count(b[k].TargetRegion())) << liveRegions[i]->name << " link " << k;
            EXPECT_EQ(b[k].TargetRegion()->GetFullRegionID(), a[k].TargetRegion()->GetFullRegionID());
            EXPECT_EQ(b[k].IsOverWaterConnection(), a[k].IsOverWaterConnection());
            EXPECT_EQ(b[k].StartRegion(), nullptr);
        }
    }
}

TEST_F(LogicCopyTest, IsIndependentOfTheLiveBoard) {
    // Counts events of the live board. It has to stay 0 through all changes to the copy, which
    // would fail if subscribers were copied or if a change reached a live object.
    int liveEvents = 0;
    for (Region* r : live->GetRegions()) {
        r->OnRegionOwnerHasChanged.Subscribe([&](Region*, int, int) { ++liveEvents; });
        r->OnCoinsTakenInRegion.Subscribe([&](Region*) { ++liveEvents; });
    }
    for (Continent* c : live->GetContinents()) {
        c->OnContinentOwnerHasChanged.Subscribe([&](Continent*, int, int) { ++liveEvents; });
    }
    live->Maps()[0]->OnMapClicked.Subscribe([&](Map*) { ++liveEvents; });

    const auto copy = live->GetLogicCopyOfBoard();
    for (Region* r : copy->GetRegions()) {
        // Only the region's continent follows it in the copy.
        EXPECT_EQ(r->OnRegionOwnerHasChanged.SubscriberCount(), 1u) << r->name;
        EXPECT_FALSE(r->OnCoinsTakenInRegion.HasSubscribers());
        EXPECT_FALSE(r->OnRegionClicked.HasSubscribers());
    }
    for (Continent* c : copy->GetContinents()) EXPECT_FALSE(c->OnContinentOwnerHasChanged.HasSubscribers());
    EXPECT_FALSE(copy->Maps()[0]->OnMapClicked.HasSubscribers());

    // Changes in the copy stay there; its continents follow its regions.
    Region& east0 = *copy->GetRegion(SyntheticMaps::East0);
    east0.AddTroopsOfPlayerToRegion(2, 5);
    copy->GetRegion({1, 1, 0})->TakeAllCoins();
    copy->Maps()[0]->OnMouseUpAsButton();
    // Players 2 and 3 hold one region each, so no player wins the continent and the result is -1.
    EXPECT_EQ(copy->GetContinents()[1]->GetWinningPlayerOnContinent(), -1);     // East 0: 2, East 1: 3
    // Goes through the neighbour list instead of the board, so the troops land in the copy only if
    // the link does as well. The live region is checked below for the same player.
    east0.GetListOfNeighbours(false).front()->AddTroopsOfPlayerToRegion(2, 3);  // East 1, through a copy link
    EXPECT_EQ(copy->GetContinents()[1]->GetWinningPlayerOnContinent(), 2);
    EXPECT_EQ(liveEvents, 0);
    EXPECT_EQ(live->GetRegion(SyntheticMaps::East0)->GetNumberOfTroopsOfPlayerInRegion(2), 0);
    EXPECT_EQ(live->GetRegion(SyntheticMaps::MountainRegion)->GetNumberOfTroopsOfPlayerInRegion(2), 0);
    // Player 3 still wins the live continent, although the copy now gives it to player 2.
    EXPECT_EQ(live->GetContinents()[1]->GetWinningPlayerOnContinent(), 3);
    EXPECT_EQ(live->GetRegion({1, 1, 0})->NumberOfCoinsInRegion(), 4);

    // And the other way round.
    live->GetRegion(SyntheticMaps::West0)->AddTroopsOfPlayerToRegion(0, 4);
    EXPECT_EQ(copy->GetRegion(SyntheticMaps::West0)->GetNumberOfTroopsOfPlayerInRegion(0), 0);
}

TEST_F(LogicCopyTest, CopyOfNothingIsNothingAndACopyOutlivesItsSource) {
    // The static form accepts null and returns null, so a caller without a board needs no check of
    // its own.
    EXPECT_EQ(Board::GetLogicCopyOfBoard(nullptr), nullptr);
    auto copy = live->GetLogicCopyOfBoard();
    // The source is destroyed before the links are used. A link kept into the live board would now
    // point to freed memory.
    live.reset();
    Region& r = *copy->GetRegion(SyntheticMaps::West2);
    // East 0 is among these neighbours, so one troop of player 0 makes that player its owner in
    // the copy.
    for (Region* n : r.GetListOfNeighbours(true)) n->AddTroopsOfPlayerToRegion(0, 1);
    EXPECT_EQ(copy->GetRegion(SyntheticMaps::East0)->RegionOwnerId(), 0);
    const auto second = copy->GetLogicCopyOfBoard();
    // The suffix is appended once for each copying, and a copy can itself serve as a source.
    EXPECT_EQ(second->name, "Board Copy Copy");
}

}  // namespace
