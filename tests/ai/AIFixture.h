/*
 * Builds small in-memory positions for tests of the computer player. MakeGame fills a snapshot
 * with seats and stocks, SetRow lays cards on it, and MakeAI wraps it in an algorithm object for
 * one seat. Tests finish changing the snapshot before MakeAI, which takes it as const.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/AIAlgorithmerRegular.h"
#include "ai/AIStateSnapshot.h"
#include "rules/Board.h"
#include "tools/support/SyntheticMaps.h"

// A request copy made by hand on the first synthetic map (board order: West 0 start, West 1 with 2 coins,
// West 2 token slot, East 0, East 1 token slot, East 2 with 1 coin).
class AIFixture : public ::testing::Test {
  protected:
    enum : int { W0 = 0, W1 = 1, W2 = 2, E0 = 3, E1 = 4, E2 = 5 };

    // Seats get the ids 0 to players - 1 and play in that order. The money argument sets only what
    // the seats hold; startMoney stays 9, so a test can pass 0 for seats that can pay nothing.
    std::shared_ptr<AIStateSnapshot> MakeGame(int players, int round = 1, int rounds = 8, int money = 9) {
        board = SyntheticMaps::CreateBoard({1});
        auto game = std::make_shared<AIStateSnapshot>();
        game->SetBoard(*board);
        for (int id = 0; id < players; ++id) {
            AIStateSnapshot::PlayerData p;
            p.ID = id;
            p.type = PlayerType::AIHard;
            p.Money = money;
            p.AvailableTroops = 18;
            p.AvailableCities = 3;
            game->players.push_back(p);
            game->playersInOrder.push_back(id);
        }
        game->roundNumber = round;
        game->roundsAmount = rounds;
        game->startMoney = 9;
        game->victoryPoints.assign(static_cast<std::size_t>(players), 0);
        game->setTotalVPs.assign(static_cast<std::size_t>(players), 0);
        game->buildersGoods = {GoodInfo(GoodType::Tree, 1), GoodInfo(GoodType::Carrot, 2),
                               GoodInfo(GoodType::Iron, 1)};
        return game;
    }

    static std::shared_ptr<Card> MakeCard(ActionsList main, ActionsList alternative = {},
                                          GoodInfo good = GoodInfo(GoodType::Coal, 1)) {
        return std::make_shared<Card>(good, std::move(main), std::move(alternative));
    }
    static std::shared_ptr<ActionInfo> A(ActionType type, int amount) {
        return std::make_shared<ActionInfo>(type, amount);
    }
    // Each slot holds the same card object, so slots differ only in cost. The cost list is cut to
    // the slot count: 3 slots cost 0, 1 and 1.
    static void SetRow(AIStateSnapshot& game, const std::shared_ptr<Card>& card, int slots = 6) {
        game.exposedCards.assign(static_cast<std::size_t>(slots), card);
        game.exposedCardCosts.assign({0, 1, 1, 2, 2, 3});
        game.exposedCardCosts.resize(static_cast<std::size_t>(slots));
    }

    static AIAlgorithmerRegular MakeAI(std::shared_ptr<const AIStateSnapshot> game, PlayerType type,
                                       int id = 0) {
        return AIAlgorithmerRegular(std::move(game), id, type, std::nullopt);
    }

    // Owned by the fixture, so it lives until the next MakeGame or the end of the test.
    std::unique_ptr<Board> board;
};
