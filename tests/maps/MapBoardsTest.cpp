/*
 * Builds a one-map board for each number from Board::FirstMapNumber to Board::LastMapNumber and
 * checks its start region, ID lookup and connection targets, then builds one board from seven maps
 * together.
 */
#include <gtest/gtest.h>

#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/Region.h"

// Each shipped map builds a board on its own and as part of a board of several maps.
TEST(MapBoards, EveryMapBuildsThroughTheBoardModel) {
    for (int number = Board::FirstMapNumber; number <= Board::LastMapNumber; ++number) {
        auto board = Board::CreateBoard({number});
        ASSERT_NE(board, nullptr) << number;
        ASSERT_EQ(board->Maps().size(), 1u);
        EXPECT_EQ(board->Maps()[0]->MapPrefabNumber(), number);
        EXPECT_EQ(board->GetStartRegions().size(), 1u) << number;
        for (Region* region : board->GetRegions()) {
            // Pointers are compared, so the lookup must give back the very Region object the board
            // lists, not an equal one.
            EXPECT_EQ(board->GetRegion(region->GetFullRegionID()), region);
            for (const auto& connection : region->GetRegionConnections()) {
                EXPECT_NE(connection.TargetRegion(), nullptr);
            }
        }
    }
    auto all = Board::CreateBoard({1, 2, 3, 4, 5, 6, 7});
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Maps().size(), 7u);
}
