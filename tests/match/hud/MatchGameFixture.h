/*
 * Extends the HUD fixture with a game that is driven through the real rules, for tests that need a
 * running or finished match. NewGame has to come first, then StartGame, and only then PlayTurn;
 * PlayToTheEnd calls StartGame itself, so it follows NewGame directly. The current GameState is
 * global, so it is reset both before and after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "match/hud/HudFixture.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/MoveInfo.h"
#include "tools/support/SyntheticMaps.h"

// The HUD fixture with a current game on the synthetic map, played through the rules: every card
// places one army and moves one, and every player skips both.
class MatchGameTest : public HudTest {
  protected:
    MatchGameTest() {
        engine::Random::Seed(7);
        GameState::ResetInstanceForTests();
    }
    // This body runs before the members are destroyed, so the global instance is reset while game
    // still exists.
    ~MatchGameTest() override { GameState::ResetInstanceForTests(); }

    // Ids run from 0 and index kNames, so players may be at most 5. Player 0 is the human and the
    // rest are hard AIs.
    GameState& NewGame(int players, int games = 1) {
        board = SyntheticMaps::CreateBoard({1});
        GameState::PlayersList list;
        for (int id = 0; id < players; ++id) {
            list.push_back(std::make_unique<PlayerInfo>(kNames[id], PlayerInfo::GetPlayerColorFromIndex(id),
                                                        id, GameState::GetStartMoneyForPlayersNumber(players),
                                                        id == 0 ? PlayerType::Human : PlayerType::AIHard));
        }
        game = std::make_unique<GameState>(std::move(list), board, false, games, false, false);
        game->SetThisInstanceAsCurrent(nullptr);
        return *game;
    }

    // Bid (player 1 wins, player 0 starts) and the card row of the game.
    void StartGame() {
        auto card =
            std::make_shared<Card>(GoodInfo(GoodType::Coal, 1),
                                   ActionsList{std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 1),
                                               std::make_shared<ActionInfo>(ActionType::MoveArmies, 1)},
                                   ActionsList{});
        game->exposedCards.assign(GameState::ExposedCardsMaxNumber, card);
        game->deck.emplace(std::vector<std::shared_ptr<Card>>(40, card));
        // Only player 1 bids a coin, so EndBid has a single highest bidder and returns 1; the game
        // therefore needs at least two players.
        for (int id = 0; id < game->NumberOfPlayers(); ++id) ASSERT_TRUE(game->Bid(id, id == 1 ? 1 : 0));
        ASSERT_EQ(game->EndBid(-1), 1);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(1, 0));
    }

    // The two skips match the two actions on the card built in StartGame; a card with another
    // number of actions would need another sequence before the pass.
    void PlayTurn() {
        const int p = game->CurrentPlayer()->ID();
        ASSERT_TRUE(game->SelectCard(p, 0));
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(p)));
    }

    void PlayToTheEnd() {
        StartGame();
        // The guard stops a game that never ends after 100 turns, so the assertion below fails
        // instead of the test hanging.
        for (int guard = 0; guard < 100 && !game->IsCurrentGameEnded(); ++guard) PlayTurn();
        ASSERT_TRUE(game->IsCurrentGameEnded());
    }

    // Rewrites a player's record of a finished game.
    void SetResult(int gameId, int playerId, int place, int points, int money, int troops, int regions) {
        auto result = game->players[static_cast<std::size_t>(playerId)]->GetGameResult(gameId);
        ASSERT_TRUE(result);
        result->Place = place;
        result->TotalVPs = points;
        result->Money = money;
        result->TroopsOnBoard = troops;
        result->OwnedRegions = regions;
    }

    static constexpr const char* kNames[] = {"Aldric", "Borin", "Cedric", "Elowen", "Freya"};

    // Members are destroyed in reverse order, so the game goes before the board and the synthetic
    // maps it was built on.
    SyntheticMapsScope maps;
    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
};
