/*
 * Builds ready-made games for the rules tests: NewGame creates one, FinishBid settles the bid,
 * UseCards swaps the cards, and the small factories at the end make the moves to send. NewGame
 * also stores the board in the fixture, where R looks regions up, so R serves the newest game
 * only. The GameState instance is reset before and after each test, which keeps the state of one
 * test out of the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "rules/Board.h"
#include "rules/Card.h"
#include "rules/GameState.h"
#include "rules/Region.h"
#include "support/GameStateSnapshot.h"
#include "tools/support/SyntheticMaps.h"

// Games on the synthetic maps with a fixed clock, a seeded generator and, where a test wants it, a card row
// and deck of its own.
class GameStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Random::Seed(12345);
        GameState::ResetInstanceForTests();
    }
    void TearDown() override { GameState::ResetInstanceForTests(); }

    // Ids run from 0 to n - 1 and double as the colour index. A types list shorter than n is
    // filled up with AIEasy, and the starting money depends on n.
    static GameState::PlayersList MakePlayers(int n, std::vector<PlayerType> types = {}) {
        GameState::PlayersList players;
        for (int id = 0; id < n; ++id) {
            const PlayerType type = static_cast<std::size_t>(id) < types.size()
                                        ? types[static_cast<std::size_t>(id)]
                                        : PlayerType::AIEasy;
            players.push_back(std::make_unique<PlayerInfo>(
                "P" + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
                GameState::GetStartMoneyForPlayersNumber(n), type));
        }
        return players;
    }

    std::unique_ptr<GameState> NewGame(int n, int games = 1, bool goods = false, bool mountains = false,
                                       std::vector<int> maps = {1}, std::vector<PlayerType> types = {}) {
        // Replaces the board of an earlier call, so a test that builds a second game has to fetch
        // its regions again.
        board = SyntheticMaps::CreateBoard(maps);
        return std::make_unique<GameState>(MakePlayers(n, std::move(types)), board, goods, games, mountains,
                                           false);
    }

    // One-set cards with a good; the row and the deck are replaced by copies of it.
    static std::shared_ptr<Card> MakeCard(ActionsList actions, ActionsList alternative = {},
                                          GoodInfo good = GoodInfo(GoodType::Coal, 1)) {
        return std::make_shared<Card>(good, std::move(actions), std::move(alternative));
    }
    static std::shared_ptr<ActionInfo> A(ActionType type, int amount) {
        return std::make_shared<ActionInfo>(type, amount);
    }
    // Row and deck share one card object, so any index a test picks yields the same actions. The
    // deck size limits how often the row can be refilled.
    static void UseCards(GameState& game, const std::shared_ptr<Card>& card, int deckSize = 40) {
        game.exposedCards.assign(GameState::ExposedCardsMaxNumber, card);
        game.deck.emplace(std::vector<std::shared_ptr<Card>>(static_cast<std::size_t>(deckSize), card));
    }

    // Everybody bids 0 but the winner, who bids 1 and lets `first` start.
    static void FinishBid(GameState& game, int winner, int first) {
        for (int id = 0; id < game.NumberOfPlayers(); ++id) {
            // Bids already set are left alone: a player who surrendered in an earlier game of the
            // set enters the bid with 0.
            if (game.bids[static_cast<std::size_t>(id)] == GameState::NotBidValue) {
                ASSERT_TRUE(game.Bid(id, id == winner ? 1 : 0));
            }
        }
        ASSERT_EQ(game.EndBid(-1), winner);
        ASSERT_TRUE(game.SelectPlayerToStartGameAfterBid(winner, first));
    }

    Region* R(const FullRegionID& id) const { return board->GetRegion(id); }

    static std::shared_ptr<MoveInfo> Place(int p, Region* r, int n) {
        return std::make_shared<MoveInfo>(p, A(ActionType::PlaceNewArmies, n),
                                          std::make_shared<ActionData>(r, nullptr, p, false));
    }
    // ActionData takes the target before the source, the reverse of the parameters here.
    static std::shared_ptr<MoveInfo> Move(int p, Region* from, Region* to, int n, bool water = false) {
        return std::make_shared<MoveInfo>(
            p, A(water ? ActionType::MoveArmiesOverWater : ActionType::MoveArmies, n),
            std::make_shared<ActionData>(to, from, p, false));
    }
    static std::shared_ptr<MoveInfo> Build(int p, Region* r, int n) {
        return std::make_shared<MoveInfo>(p, A(ActionType::BuildCity, n),
                                          std::make_shared<ActionData>(r, nullptr, p, false));
    }
    // The victim fills the ActionData slot in which the other factories put the acting player.
    static std::shared_ptr<MoveInfo> Destroy(int p, Region* r, int victim, int n) {
        return std::make_shared<MoveInfo>(p, A(ActionType::DestroyArmies, n),
                                          std::make_shared<ActionData>(r, nullptr, victim, false));
    }

    SyntheticMapsScope maps;
    // A fixed instant, 47 years of 365 days after the epoch of the clock.
    engine::ScopedWallClock clock{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 47))};
    std::shared_ptr<Board> board;
};
