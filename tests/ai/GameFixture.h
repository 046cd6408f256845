/*
 * Sets up whole games for tests and turns the moves made in them into comparable text. A test
 * starts with NewGame, may let PlayBid step a HeadlessMatch through the opening until the action
 * phase, and can pass turns to Describe to compare them as strings. The fixture holds the game and
 * its board, and the GameState instance is reset before and after each test so that one game does
 * not reach into the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/HeadlessMatch.h"
#include "engine/Random.h"
#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/Region.h"

// Real games with computer seats; the generator is seeded so the deck and the tokens repeat.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override { GameState::ResetInstanceForTests(); }
    // The game goes first, so its destructor runs before the instance is reset.
    void TearDown() override {
        game.reset();
        GameState::ResetInstanceForTests();
    }

    // The index in the list becomes the player id, and the start money follows the number of
    // seats: three types give P0, P1 and P2, each with the amount for three players.
    static GameState::PlayersList Seats(const std::vector<PlayerType>& types) {
        GameState::PlayersList players;
        const int n = static_cast<int>(types.size());
        for (int id = 0; id < n; ++id)
            players.push_back(std::make_unique<PlayerInfo>(
                "P" + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
                GameState::GetStartMoneyForPlayersNumber(n), types[static_cast<std::size_t>(id)]));
        return players;
    }

    GameState& NewGame(std::shared_ptr<Board> newBoard, const std::vector<PlayerType>& types,
                       bool goods = false, bool mountains = false, int games = 1, std::uint32_t seed = 1) {
        // Seeded before the game is constructed, so that draws made during construction repeat as
        // well.
        engine::Random::Seed(seed);
        board = std::move(newBoard);
        game = std::make_unique<GameState>(Seats(types), board, goods, games, mountains, false);
        return *game;
    }

    // Bids and the start choice through the driver, up to the first turn.
    void PlayBid(HeadlessMatch& match) {
        // At most five steps, so an opening that never ends fails the assertion below instead of
        // looping. That assertion leaves only this helper; the calling test continues.
        for (int guard = 0; guard < 5 && game->GamePhase() != GamePhase::Action; ++guard) match.Step();
        ASSERT_EQ(game->GamePhase(), GamePhase::Action);
    }

    // A turn as text: card, set, options and every move with its regions' addresses.
    static std::string Describe(const ComplexPlayerTurnInfo& turn) {
        std::ostringstream out;
        out << turn.PlayerId << " card " << turn.SelectedActionCardId << " set " << turn.SelectedActionSetId
            << " ship " << turn.ShipUsed << " settlers " << turn.SettlersUsed << ":";
        for (const auto& m : turn.DoneMoves) {
            out << " " << ActionTypeName(m->ActionInfo->ActionType);
            if (m->ActionData) {
                const auto& d = *m->ActionData;
                out << "(" << d.fullSourceRegionID.mapId << d.fullSourceRegionID.continentId
                    << d.fullSourceRegionID.regionId << ">" << d.fullTargetRegionID.mapId
                    << d.fullTargetRegionID.continentId << d.fullTargetRegionID.regionId << " " << d.TargetId
                    << " " << d.Decision << ")";
            }
        }
        return out.str();
    }

    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
};
