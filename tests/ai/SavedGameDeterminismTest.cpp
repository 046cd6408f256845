/*
 * Plays up to eight AI turns of a three-player game and, before the bids and before each turn,
 * writes the game to bytes, reads it back and compares the AI's choices in both. Bid values are
 * asked by player id alone, so the two games take turns at being the current one.
 */
#include "rules/ComplexGameInfo.h"
#include "rules/SavedGameCodec.h"
#include "tests/ai/GameFixture.h"

namespace {

class SavedGameDeterminismTest : public GameFixture {};

// Another device resumes the game from its saved form and must compute the same bids, start choice and
// turns as the device that wrote it.
TEST_F(SavedGameDeterminismTest, RestoredGameGivesTheSameChoices) {
    NewGame(Board::CreateBoard({6}), {PlayerType::AIHard, PlayerType::AIMedium, PlayerType::AIEasy}, true,
            true);
    HeadlessMatch match;
    // Returns nothing, since a failing ASSERT leaves it by a bare return.
    const auto sameChoicesAfterRoundTrip = [&] {
        std::vector<std::uint8_t> bytes;
        ComplexGameInfo record(game.get());
        ASSERT_TRUE(SavedGameCodec::WriteGameInfo(record, bytes));
        auto read = SavedGameCodec::ReadGameInfo(bytes);
        ASSERT_TRUE(read);
        std::shared_ptr<GameState> restored = ComplexGameInfo::SetupGameFromGameInfo(&*read);
        ASSERT_TRUE(restored);
        AIHelper helper;
        for (int id = 0; id < game->NumberOfPlayers(); ++id) {
            if (game->GamePhase() == GamePhase::Bid) {
                const int onThisDevice = helper.GetBidValue(id);
                restored->SetThisInstanceAsCurrent(restored->Board());
                EXPECT_EQ(helper.GetBidValue(id), onThisDevice) << id;
                // The next player's first value must again come from the original.
                game->SetThisInstanceAsCurrent(board);
            }
        }
        // Before PlayBid there is no turn to compare, only bids.
        if (game->GamePhase() == GamePhase::Action && !game->IsCurrentGameEnded()) {
            const int current = game->CurrentPlayer()->ID();
            ASSERT_EQ(restored->CurrentPlayer()->ID(), current);
            EXPECT_EQ(Describe(*AIHelper::ComputeTurnNow(*game, current)),
                      Describe(*AIHelper::ComputeTurnNow(*restored, current)));
        }
        // The original becomes current again before the restored game goes out of scope, and play
        // continues on it.
        game->SetThisInstanceAsCurrent(board);
    };
    sameChoicesAfterRoundTrip();
    PlayBid(match);
    for (int turn = 0; turn < 8 && !game->IsCurrentGameEnded(); ++turn) {
        sameChoicesAfterRoundTrip();
        const int current = game->CurrentPlayer()->ID();
        ASSERT_TRUE(match.proceedAIOrNotLocalPlayerTurn(current, *AIHelper::ComputeTurnNow(*game, current)));
    }
}

}  // namespace
