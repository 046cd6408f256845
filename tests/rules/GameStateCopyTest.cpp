#include "rules/Continent.h"
#include "tests/rules/GameStateFixture.h"

namespace {

using GameStateCopyTest = GameStateTest;

TEST_F(GameStateCopyTest, CopyIsEqualIndependentAndOnItsOwnBoard) {
    auto game = NewGame(3, 1, false, false, {1, 2});
    FinishBid(*game, 1, 0);
    UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 2), A(ActionType::MoveArmies, 2)}));
    ASSERT_TRUE(game->SelectCard(0, 1));
    ASSERT_TRUE(game->MakeMove(Place(0, R(SyntheticMaps::Start), 1)));

    const std::string before = GameStateSnapshot::Of(*game);
    auto copy = game->Clone();
    EXPECT_EQ(GameState::GameStateInstance(), game.get());
    ASSERT_TRUE(copy->Board());
    EXPECT_NE(copy->Board(), game->Board());
    EXPECT_EQ(GameStateSnapshot::Of(*copy, false), GameStateSnapshot::Of(*game, false));

    // The shared parts point at the copy's own objects.
    EXPECT_EQ(copy->selectedActions.get(), &copy->selectedActionCard->ActionsInfo);
    EXPECT_NE(copy->players[0].get(), game->players[0].get());
    EXPECT_NE(copy->expectedActions->front(), game->expectedActions->front());
    EXPECT_EQ(copy->doneMoves[0]->ActionData->TargetRegion(), copy->Board()->GetRegion(SyntheticMaps::Start));

    // Playing on the copy leaves the game alone, and the copy keeps its points from its own board.
    Region* copyStart = copy->Board()->GetRegion(SyntheticMaps::Start);
    Region* copyWest1 = copy->Board()->GetRegion(SyntheticMaps::West1);
    ASSERT_TRUE(copy->MakeMove(Place(0, copyStart, 1)));
    ASSERT_TRUE(copy->MakeMove(Move(0, copyStart, copyWest1, 2)));
    EXPECT_EQ(copy->pointsForRegions[0], 1);
    EXPECT_EQ(copyWest1->RegionOwnerId(), 0);
    EXPECT_EQ(copy->players[0]->Money(), 11 - 1 + 2);
    ASSERT_TRUE(copy->EndPlayersTurn(0));
    EXPECT_EQ(GameStateSnapshot::Of(*game), before);

    // A copy on a board that is given: the copy of the copy refers to it.
    std::shared_ptr<Board> logic = Board::GetLogicCopyOfBoard(copy->Board().get());
    GameState second(*copy, logic);
    EXPECT_EQ(second.Board(), logic);
    EXPECT_EQ(GameStateSnapshot::Of(second, false), GameStateSnapshot::Of(*copy, false));
}

TEST_F(GameStateCopyTest, DestroyingACopyLeavesItsBoardWithoutHandlers) {
    auto game = NewGame(2);
    auto copy = game->Clone(board);
    copy.reset();
    // Only the live game follows the board now.
    R(SyntheticMaps::West1)->AddTroopsOfPlayerToRegion(1, 1);
    EXPECT_EQ(game->pointsForRegions[1], 1);
}

TEST_F(GameStateCopyTest, MoveRegionsResolveThroughTheCurrentGameAndVanishWithTheirBoard) {
    auto game = NewGame(2);
    ActionData byId(SyntheticMaps::West1);
    EXPECT_EQ(byId.TargetRegion(), R(SyntheticMaps::West1));
    EXPECT_EQ(byId.SourceRegion(), nullptr);

    ActionData byRegion(R(SyntheticMaps::East0), R(SyntheticMaps::West2), 1, true);
    EXPECT_EQ(byRegion.fullTargetRegionID, FullRegionID::InvalidID());
    ActionData copied(byRegion);
    EXPECT_EQ(copied.SourceRegion(), R(SyntheticMaps::West2));
    copied.SetTargetRegion(nullptr);
    EXPECT_EQ(copied.TargetRegion(), nullptr);

    // A region of a board that is gone reads as absent.
    {
        std::shared_ptr<Board> other = SyntheticMaps::CreateBoard();
        byId.SetSourceRegion(other->GetRegion(SyntheticMaps::East2));
        EXPECT_EQ(byId.SourceRegion(), other->GetRegion(SyntheticMaps::East2));
    }
    EXPECT_EQ(byId.SourceRegion(), nullptr);

    GameState::ResetInstanceForTests();
    ActionData noGame(SyntheticMaps::West1);
    EXPECT_EQ(noGame.TargetRegion(), nullptr);
}

}  // namespace
