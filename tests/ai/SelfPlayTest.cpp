/*
 * Plays seeded matches between computer players through HeadlessMatch and checks that they reach
 * their end without a refused step. The fixture's NewGame sets up the shared game first, then a
 * match drives it. PlayAndCheck computes the turns inline for the broad sweep and the three-game
 * set, whereas the last test leaves them to the worker thread and also checks turn count and
 * ranking.
 */
#include "tests/ai/GameFixture.h"
#include "tests/support/Sanitizers.h"
#include "tools/support/SyntheticMaps.h"

namespace {

// Seeded games of computer players only; the rules must accept every step the computers choose.
class SelfPlayTest : public GameFixture {
  protected:
    void PlayAndCheck(std::shared_ptr<Board> newBoard, const std::vector<PlayerType>& types, bool goods,
                      bool mountains, int games, std::uint32_t seed, const std::string& name) {
        NewGame(std::move(newBoard), types, goods, mountains, games, seed);
        HeadlessMatch match;
        match.computeInline = true;
        EXPECT_TRUE(match.RunToEnd(5000)) << name;
        EXPECT_TRUE(game->IsSetOfGamesEnded()) << name;
        // Each refusal is reported as a failure of its own without stopping, so one run shows them
        // all.
        for (const std::string& refusal : match.Refusals()) ADD_FAILURE() << name << ": refused " << refusal;
    }
};

TEST_F(SelfPlayTest, EveryMapLevelAndRuleOptionPlaysToTheEnd) {
    const std::vector<PlayerType> levels{PlayerType::AIEasy, PlayerType::AIMedium, PlayerType::AIHard,
                                         PlayerType::AITest};
    // Incremented before each game that is played, so the first gets 12. Skipped pairs use up no
    // seed: map 0 with option 2 gets 14 in a full run but 13 under the sanitizers.
    std::uint32_t seed = 11;
    for (int map = 0; map <= 7; ++map) {
        for (int option = 0; option < 4; ++option) {
            // Under the sanitizers half the pairs, still every map, option and player count.
            if (testsupport::kUnderSanitizers && (map / 2 + option) % 2 != 0) continue;
            // Bit 0 of the option is goods and bit 1 mountains, so 0 to 3 cover all four
            // combinations.
            const bool goods = (option & 1) != 0;
            const bool mountains = (option & 2) != 0;
            // The four options of a map give 2 to 5 players, each count once. Map 3 with option 2
            // has 2 + 5 % 4 = 3 players, whose levels start at index 5 % 4 = 1: medium, hard,
            // test.
            const int players = 2 + (map + option) % 4;
            std::vector<PlayerType> types;
            for (int id = 0; id < players; ++id)
                types.push_back(levels[static_cast<std::size_t>((id + option + map) % 4)]);
            // Map 0 stands for the synthetic board of both test maps (the second one a sea map).
            std::shared_ptr<Board> b =
                map == 0 ? SyntheticMaps::CreateBoard({1, 2}) : Board::CreateBoard({map});
            ASSERT_TRUE(b);
            PlayAndCheck(std::move(b), types, goods, mountains, 1, ++seed,
                         "map " + std::to_string(map) + " goods " + std::to_string(goods) + " mountains " +
                             std::to_string(mountains) + " players " + std::to_string(players));
        }
    }
}

TEST_F(SelfPlayTest, AThreeGameSetOfHardPlayers) {
    PlayAndCheck(Board::CreateBoard({6}), {PlayerType::AIHard, PlayerType::AIHard, PlayerType::AIMedium},
                 true, true, 3, 5, "set on map 6");
    for (const auto& player : game->Players()) EXPECT_EQ(player->FinishedGamesResultsCount(), 3);
}

TEST_F(SelfPlayTest, FourComputerPlayersPlayAMatchToItsResults) {
    NewGame(Board::CreateBoard({3}),
            {PlayerType::AIHard, PlayerType::AIMedium, PlayerType::AIEasy, PlayerType::AIHard}, true, false,
            1, 99);
    HeadlessMatch match;  // turns on the worker thread
    ASSERT_TRUE(match.RunToEnd(200000));
    EXPECT_TRUE(match.Refusals().empty());
    // Every player takes one turn in each round.
    EXPECT_EQ(match.TurnsPlayed(), 4 * GameState::GetRoundsAmountForPlayersNumber(4));
    std::vector<std::shared_ptr<PlayerGameResult>> results;
    const auto order = game->GetPlayerInWinOrderInSet(results);
    ASSERT_EQ(order.size(), 4u);
    // The order lists the players from the winner down, while results is indexed by player id, so
    // the winner's id leads to the entry that must hold place 1.
    EXPECT_EQ(results[static_cast<std::size_t>(order.front()->ID())]->Place, 1);
    int total = 0;
    for (const auto& r : results) total += r->TotalVPs;
    EXPECT_GT(total, 0);
}

}  // namespace
