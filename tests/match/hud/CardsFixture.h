/*
 * Sets up a repeatable game for the card tests: seeded random numbers, a fixed clock, synthetic
 * maps and a small localization table. StartGame creates a game still in its bidding phase,
 * FinishBid carries it into the action phase, and UseCards then replaces the row and the deck.
 * ActionGame does all three. The game is also registered as the current instance, which is shared
 * state and is therefore reset before and after each test.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "match/hud/HudFixture.h"
#include "rules/Board.h"
#include "rules/Card.h"
#include "rules/GameState.h"
#include "rules/LocalizationTable.h"
#include "rules/MoveInfo.h"
#include "tools/support/SyntheticMaps.h"

// A current game on the synthetic maps for the card row's panels: player 0 on turn in the action phase
// of a two-player game, a row of cards the test chooses.
class CardsTest : public HudTest {
  protected:
    CardsTest() {
        engine::Random::Seed(12345);
        GameState::ResetInstanceForTests();
        LocalizationTable::SetCurrent(std::make_shared<DictionaryLocalizationTable>(
            std::map<std::string, std::string>{{"AdditionalPayment", "Extra cost:"},
                                               {"NotEnoughMoney", "Not enough coins"},
                                               {"MoveArmiesDesc", "Move armies over land"}}));
    }
    // This body runs before the members are destroyed, so the current instance is reset while game
    // still exists. The members then go in reverse order: the game before its board, and both
    // before the clock and the maps.
    ~CardsTest() override {
        GameState::ResetInstanceForTests();
        LocalizationTable::SetCurrent(nullptr);
    }

    static std::shared_ptr<ActionInfo> A(ActionType type, int amount) {
        return std::make_shared<ActionInfo>(type, amount);
    }
    static std::shared_ptr<Card> MakeCard(ActionsList actions, ActionsList alternative = {},
                                          GoodInfo good = GoodInfo(GoodType::Coal, 1)) {
        return std::make_shared<Card>(good, std::move(actions), std::move(alternative));
    }

    // Player 0 starts; the sea rules with maps {1, 2}.
    GameState& StartGame(bool sea = false, bool mountains = false, int players = 2) {
        board = SyntheticMaps::CreateBoard(sea ? std::vector<int>{1, 2} : std::vector<int>{1});
        GameState::PlayersList list;
        for (int id = 0; id < players; ++id) {
            list.push_back(std::make_unique<PlayerInfo>("P" + std::to_string(id),
                                                        PlayerInfo::GetPlayerColorFromIndex(id), id,
                                                        GameState::GetStartMoneyForPlayersNumber(players),
                                                        id == 0 ? PlayerType::Human : PlayerType::AIEasy));
        }
        game = std::make_unique<GameState>(std::move(list), board, false, 1, mountains, false);
        // Registers the game as the current one; a second call of StartGame in the same test
        // replaces board and game together.
        game->SetThisInstanceAsCurrent(board);
        return *game;
    }
    // Player 1 bids 1 and the others 0, so EndBid has to name player 1, who then gives the first
    // turn to player 0. It returns void because the ASSERT macros need that; a failure leaves only
    // this function, not the calling test.
    void FinishBid() {
        for (int id = 0; id < game->NumberOfPlayers(); ++id) {
            if (game->bids[static_cast<std::size_t>(id)] == GameState::NotBidValue) {
                ASSERT_TRUE(game->Bid(id, id == 1 ? 1 : 0));
            }
        }
        ASSERT_EQ(game->EndBid(-1), 1);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(1, 0));
    }
    // The row and the deck: copies of one card, or the cards given in slot order.
    void UseCards(std::vector<std::shared_ptr<Card>> row, int deckSize = 40) {
        // The row must hold at least one card, because its first one fills the free slots and the
        // whole deck. The copies share one Card object. A row longer than the maximum is not cut.
        const auto model = row.front();
        while (row.size() < GameState::ExposedCardsMaxNumber) row.push_back(model);
        game->exposedCards = row;
        game->deck.emplace(std::vector<std::shared_ptr<Card>>(static_cast<std::size_t>(deckSize), model));
    }
    GameState& ActionGame(bool sea = false, bool mountains = false) {
        StartGame(sea, mountains);
        FinishBid();
        UseCards({MakeCard({A(ActionType::PlaceNewArmies, 2), A(ActionType::MoveArmies, 1)})});
        return *game;
    }
    // Skips every action of every turn until the game ends.
    void PlayToTheEnd() {
        // The guard ends the loop if the game never finishes, and the assertion after it turns
        // that into a failure. Slot 0 costs nothing, so a lack of coins cannot stop the play.
        for (int guard = 0; guard < 200 && !game->IsCurrentGameEnded(); ++guard) {
            const int p = game->CurrentPlayer()->ID();
            ASSERT_TRUE(game->SelectCard(p, 0));
            while (game->IsAnyActionExpected())
                ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
            ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(p)));
        }
        ASSERT_TRUE(game->IsCurrentGameEnded());
    }

    SyntheticMapsScope maps;
    // Fixed at 47 * 365 = 17155 days after the clock's epoch, so that results do not depend on
    // when the tests run.
    engine::ScopedWallClock clock{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 47))};
    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
};
