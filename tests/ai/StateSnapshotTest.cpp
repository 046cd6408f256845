/*
 * Compares AIStateSnapshot copies with the boards they were made from. ExpectCopyOf reads every
 * region through the board's own getters and checks the copy against them, and CopyOf supplies a
 * fresh snapshot for each check. The tests alternate between boards and change a board between two
 * copies, so data kept from an earlier copy would show up as a difference.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "ai/AIStateSnapshot.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Region.h"

namespace {

using Link = std::tuple<int, int, int, bool>;  // target map, continent, region; over water

// The board's copy checked against the board itself, region by region.
void ExpectCopyOf(const Board& board, const AIStateSnapshot& copy) {
    // Both region lists must have the same order, as they are compared index by index. The sizes
    // are asserted first so that the loop stays inside the copy.
    const std::vector<Region*> regions = board.GetRegions();
    ASSERT_EQ(copy.regions.size(), regions.size());
    ASSERT_EQ(copy.continents.size(), board.GetContinents().size());
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region& region = *regions[i];
        const AIStateSnapshot::RegionData& r = copy.regions[i];
        SCOPED_TRACE(testing::Message() << "region " << i);
        EXPECT_EQ(r.id, region.GetFullRegionID());
        EXPECT_EQ(r.isStart, region.IsStartCity());
        EXPECT_EQ(r.mountain, region.MountainToken());
        EXPECT_EQ(r.coins, region.NumberOfCoinsInRegion());
        EXPECT_EQ(r.goodToken, region.GoodToken());
        for (int p = 0; p < AIStateSnapshot::PlayerSlots; ++p) {
            EXPECT_EQ(r.troops[static_cast<std::size_t>(p)], region.GetNumberOfTroopsOfPlayerInRegion(p));
            EXPECT_EQ(r.cities[static_cast<std::size_t>(p)], region.GetNumberOfCitiesOfPlayerInRegion(p));
        }
        // Multisets ignore the order of the links but still count duplicates, so a link that is
        // missing or copied twice is noticed.
        std::multiset<Link> expected, copied;
        for (const Connection& link : region.GetRegionConnections()) {
            const FullRegionID t = link.TargetRegion()->GetFullRegionID();
            expected.insert({t.mapId, t.continentId, t.regionId, link.IsOverWaterConnection()});
        }
        // All links lie in one shared array, of which a region owns a run: with firstConnection 5
        // and connectionCount 3 these are entries 5, 6 and 7. A target is an index into
        // copy.regions, so it is turned into the full id before the comparison.
        for (int c = r.firstConnection; c < r.firstConnection + r.connectionCount; ++c) {
            const AIStateSnapshot::ConnectionData& link = copy.connections[static_cast<std::size_t>(c)];
            const FullRegionID t = copy.regions[static_cast<std::size_t>(link.target)].id;
            copied.insert({t.mapId, t.continentId, t.regionId, link.overWater});
        }
        EXPECT_EQ(copied, expected);
    }
}

AIStateSnapshot CopyOf(const Board& board) {
    AIStateSnapshot copy;
    copy.SetBoard(board);
    return copy;
}

}  // namespace

// Boards made and freed one after another (a new one may take a freed one's address) are each copied as
// they are, however many copies of other boards came before.
TEST(StateSnapshotTest, EachBoardIsCopiedAsItIs) {
    const std::vector<std::vector<int>> boards{{1}, {3}, {1}, {6, 7}, {6, 7}, {2}};
    // Stays alive through all passes, while the other board is freed at the end of each one.
    std::unique_ptr<Board> kept = Board::CreateBoard({4});
    ASSERT_NE(kept, nullptr);
    for (const std::vector<int>& maps : boards) {
        SCOPED_TRACE(testing::Message() << "maps starting with " << maps.front());
        std::unique_ptr<Board> board = Board::CreateBoard(maps);
        ASSERT_NE(board, nullptr);
        ExpectCopyOf(*board, CopyOf(*board));
        ExpectCopyOf(*kept, CopyOf(*kept));
        // Copied once more after the kept board, so that a copy of another board lies between two
        // copies of this one.
        ExpectCopyOf(*board, CopyOf(*board));
    }
}

// What the game changes between two copies of one board reaches the second copy.
TEST(StateSnapshotTest, ASecondCopyReadsTheBoardsChanges) {
    std::unique_ptr<Board> board = Board::CreateBoard({1});
    ASSERT_NE(board, nullptr);
    // This copy has to come before the changes; without it the later one would not be a second
    // copy.
    ExpectCopyOf(*board, CopyOf(*board));
    const std::vector<Region*> regions = board->GetRegions();
    ASSERT_GE(regions.size(), 3u);
    regions[0]->AddTroopsOfPlayerToRegion(2, 3);
    regions[1]->SetNumberOfCoinsInRegion(2);
    // Flipping the flag guarantees a change whatever the map sets at the start.
    regions[1]->SetMountainToken(!regions[1]->MountainToken());
    regions[2]->SetIsStartCity(!regions[2]->IsStartCity());
    const AIStateSnapshot copy = CopyOf(*board);
    ExpectCopyOf(*board, copy);
    EXPECT_EQ(copy.regions[0].troops[2], regions[0]->GetNumberOfTroopsOfPlayerInRegion(2));
    // At least 3 and not exactly 3, since the region may already hold troops of player 2.
    EXPECT_GE(copy.regions[0].troops[2], 3);
    EXPECT_EQ(copy.regions[1].coins, 2);
}
