/*
 * Checks the snapshot that BuildHudView makes from a game state and a multiplayer facade. The
 * offline test plays through a bid and compares the view with the rules' own answers. The online
 * test swaps the facade over the same game to show that the local seat and the connections come
 * from there.
 */
#include <gtest/gtest.h>

#include "match/hud/HudView.h"
#include "match/hud/MultiplayerFacade.h"
#include "tests/rules/GameStateFixture.h"

namespace {

// A room where players 0 and 2 are connected and this device plays player 2.
class Room : public MultiplayerFacade {
  public:
    // Player 1 is the one left out, so a view that reported everyone as connected would fail.
    bool IsPlayerWithGivenGameIdOnLine(int playerId) const override { return playerId == 0 || playerId == 2; }
    int GetLocalPlayerInGameId() const override { return 2; }
};

class HudViewTest : public GameStateTest {};

TEST_F(HudViewTest, TheViewFollowsTheStateInTurnOrderAndNamesTheCurrentPlayerInTheActionPhaseOnly) {
    // The human sits at id 1, not 0, so the isLocal check below can't pass just by picking the
    // first player.
    auto game = NewGame(3, 1, false, false, {1}, {PlayerType::AIEasy, PlayerType::Human, PlayerType::AIHard});
    HudView bid = BuildHudView(game.get(), MultiplayerFacade::NeverConnected());
    EXPECT_EQ(bid.phase, GamePhase::Bid);
    EXPECT_FALSE(bid.current.has_value()) << "nobody is on turn outside the action phase";

    UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}));
    FinishBid(*game, 2, 1);
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(0));
    const HudView view = BuildHudView(game.get(), MultiplayerFacade::NeverConnected());
    EXPECT_EQ(view.phase, GamePhase::Action);
    // The size is asserted first because the loop indexes three entries of the view.
    ASSERT_EQ(view.players.size(), 3u);
    const std::vector<PlayerInfo*> order = game->GetPlayersInOrder();
    for (std::size_t i = 0; i < 3; ++i) {
        // Entries are matched by position in the turn order, not by id, which is why later checks
        // on one player go through Find.
        EXPECT_EQ(view.players[i].id, order[i]->ID());
        EXPECT_EQ(view.players[i].coins, order[i]->Money());
        EXPECT_EQ(view.players[i].victoryPoints, game->GetPlayersVictoryPoints(order[i]->ID()));
        EXPECT_EQ(view.players[i].isLocal, order[i]->ID() == 1) << "the human player of an offline game";
        EXPECT_FALSE(view.players[i].Online());
    }
    ASSERT_TRUE(view.current.has_value());
    EXPECT_EQ(view.current->id, game->CurrentPlayer()->ID());
    // A surrendered player stays in the view and is only flagged; the size check above still
    // counts three.
    EXPECT_TRUE(view.Find(0)->surrendered);
    EXPECT_EQ(view.Find(2)->coins, GameState::GetStartMoneyForPlayersNumber(3) - 1)
        << "the winner paid his bid";
}

TEST_F(HudViewTest, OnlineTheSeatAndTheConnectionsComeFromTheFacade) {
    board = SyntheticMaps::CreateBoard({1});
    GameState game(MakePlayers(3), board, false, 1, false, true);
    ASSERT_TRUE(game.MultiplayerGame());
    const HudView view = BuildHudView(&game, Room());
    ASSERT_EQ(view.players.size(), 3u);
    for (const HudPlayerView& p : view.players) {
        EXPECT_EQ(p.connected, p.id != 1) << p.id;
        EXPECT_EQ(p.isLocal, p.id == 2) << p.id;
        EXPECT_TRUE(p.Online());
    }
    const HudView nobody = BuildHudView(&game, MultiplayerFacade::NeverConnected());
    for (const HudPlayerView& p : nobody.players) EXPECT_FALSE(p.isLocal) << "no seat on this device";
    // A null game is valid input and gives a view without players.
    EXPECT_TRUE(BuildHudView(nullptr, Room()).players.empty());
}

}  // namespace
