/*
 * Plays complete games turn by turn and checks how they end: number of rounds, ranking, journal,
 * and what carries over within a set. NewGameOfTheSet installs the cards and settles the bid,
 * after which PlayTurn is repeated until the game reports its end. Targets are looked up by player
 * id, so the same list stays valid whatever the turn order. As the turns are identical, final
 * armies, coins and places can be worked out from the number of rounds.
 */
#include "tests/rules/GameStateFixture.h"

namespace {

// Whole games through the rules alone. Every card places one army on the start region and moves one army on;
// a player with a target sends it there, the others skip both actions.
class GameStatePlayTest : public GameStateTest {
  protected:
    using Targets = std::vector<std::optional<FullRegionID>>;

    // Has to be called again after StartNewGameInSet, as each game of a set has a bid of its own.
    // The 40 cards in the deck outlast the longest game here, 35 turns with five players.
    void NewGameOfTheSet(GameState& game) {
        UseCards(game, MakeCard({A(ActionType::PlaceNewArmies, 1), A(ActionType::MoveArmies, 1)}));
        FinishBid(game, 1, 0);
    }

    void PlayTurn(GameState& game, const Targets& targets) {
        const int p = game.CurrentPlayer()->ID();
        ASSERT_TRUE(game.SelectCard(p, 0));
        const auto& target = targets[static_cast<std::size_t>(p)];
        if (target) {
            ASSERT_TRUE(game.MakeMove(Place(p, R(SyntheticMaps::Start), 1)));
            ASSERT_TRUE(game.MakeMove(Move(p, R(SyntheticMaps::Start), R(*target), 1)));
        } else {
            // One skip for each of the two actions on the card, so both branches reach the pass
            // with an empty queue.
            ASSERT_TRUE(game.MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
            ASSERT_TRUE(game.MakeMove(MoveInfo::GetSkipActionMoveInfo(p)));
        }
        ASSERT_TRUE(game.MakeMove(MoveInfo::GetPassMoveInfo(p)));
    }

    void PlayToTheEnd(GameState& game, const Targets& targets) {
        // A failed assertion in PlayTurn leaves only that function, so without the guard a turn
        // that cannot be played would repeat forever. No game here needs more than 35 turns.
        for (int guard = 0; guard < 100 && !game.IsCurrentGameEnded(); ++guard) PlayTurn(game, targets);
        ASSERT_TRUE(game.IsCurrentGameEnded());
    }

    // Returns places by player id, not by rank, with 0 for a player without a result. The game
    // index has to lie within the set, because results stays empty otherwise.
    static std::vector<int> Places(const GameState& game, int gameId) {
        std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
        const auto order = game.GetPlayersInWinOrder(gameId, results);
        std::vector<int> places;
        for (const auto& r : *results) places.push_back(r ? r->Place : 0);
        return places;
    }
    static std::vector<int> Ids(const std::vector<PlayerInfo*>& players) {
        std::vector<int> ids;
        for (const PlayerInfo* p : players) ids.push_back(p->ID());
        return ids;
    }
};

TEST_F(GameStatePlayTest, TwoPlayersPlayThirteenRounds) {
    auto game = NewGame(2);
    NewGameOfTheSet(*game);
    int turns = 0;
    while (!game->IsCurrentGameEnded()) {
        PlayTurn(*game, {SyntheticMaps::West1, SyntheticMaps::West2});
        ++turns;
        // Stops the loop when the game fails to end: 13 rounds of two players make 26 turns.
        ASSERT_LE(turns, 26);
    }
    EXPECT_EQ(turns, 26);
    EXPECT_EQ(game->RoundNumber(), 13);
    // The turn position wraps back to the first player after the last turn, while the round number
    // stays at 13.
    EXPECT_EQ(game->currentOrderNumber, 0);
    EXPECT_TRUE(game->IsSetOfGamesEnded());
    // The row is not refilled after the last turn.
    EXPECT_EQ(game->NumberOfExposedCards(), 5);
    EXPECT_EQ(game->usedCards.size(), 26u);
    // One army per round arrives and none leaves. The 13 placements fit into the supply of 15.
    EXPECT_EQ(R(SyntheticMaps::West1)->GetNumberOfTroopsOfPlayerInRegion(0), 13);

    // Equal points; player 0 took the coins of West 1 and player 1 paid the bid.
    const PlayerGameResult& first = *game->players[0]->GetGameResult(0);
    const PlayerGameResult& second = *game->players[1]->GetGameResult(0);
    EXPECT_EQ(first.TotalVPs, second.TotalVPs);
    EXPECT_EQ(first.RegionsVPs, 1);
    // Both start with 14 coins: player 0 adds the 2 of West 1, and player 1 pays his bid of 1. The
    // points being equal, 16 against 13 decides the places.
    EXPECT_EQ(first.Money, 16);
    EXPECT_EQ(second.Money, 13);
    EXPECT_EQ(Places(*game, 0), (std::vector<int>{1, 2}));
    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    EXPECT_EQ(Ids(*game->GetPlayersInWinOrder(0, results)), (std::vector<int>{0, 1}));
    // The ranking does not touch the turn order.
    EXPECT_EQ(game->playersOrder, (std::vector<int>{0, 1}));
    // The journal: two bids, the end of the bid, the choice and a turn per card.
    EXPECT_EQ(game->gameStateLog.size(), 4u + 26u);
}

// Players 2, 3 and 4 skip everything and end up equal in all respects, so they share place 3 and
// are listed by id. The set has one game, so its ranking repeats that of the game.
TEST_F(GameStatePlayTest, FivePlayersPlaySevenRoundsAndShareThirdPlace) {
    auto game = NewGame(5);
    NewGameOfTheSet(*game);
    PlayToTheEnd(*game,
                 {SyntheticMaps::West1, SyntheticMaps::West2, std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(game->RoundNumber(), 7);
    EXPECT_EQ(game->usedCards.size(), 35u);
    EXPECT_EQ(Places(*game, 0), (std::vector<int>{1, 2, 3, 3, 3}));
    std::vector<std::shared_ptr<PlayerGameResult>> set;
    EXPECT_EQ(Ids(game->GetPlayerInWinOrderInSet(set)), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(set[4]->Place, 3);
}

TEST_F(GameStatePlayTest, ThreeGameSetWithASurrenderInTheMiddle) {
    auto game = NewGame(3, 3);
    const Targets targets{SyntheticMaps::West1, SyntheticMaps::West2, std::nullopt};

    NewGameOfTheSet(*game);
    PlayToTheEnd(*game, targets);
    EXPECT_FALSE(game->IsSetOfGamesEnded());
    EXPECT_EQ(Places(*game, 0), (std::vector<int>{1, 2, 3}));
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetPassMoveInfo(0)); },
        "Błąd Fazy Akcji: Aktualna gra już się zakończyła. ID Gracza: 0 Akcja: NoAction");

    // A new game clears the journal and the board and deals the money afresh: 11 coins each for
    // three players, whatever they held before.
    ASSERT_TRUE(game->StartNewGameInSet());
    EXPECT_EQ(game->GameNumber(), 2);
    EXPECT_EQ(game->RoundsAmount(), 10);
    EXPECT_TRUE(game->gameStateLog.empty());
    EXPECT_EQ(R(SyntheticMaps::West1)->GetNumberOfTroopsOfPlayerInRegion(0), 0);
    EXPECT_EQ(game->players[0]->Money(), 11);
    NewGameOfTheSet(*game);
    while (game->RoundNumber() < 3 || game->CurrentPlayer()->ID() != 2) PlayTurn(*game, targets);
    ASSERT_TRUE(game->SelectCard(2, 0));
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(2));
    EXPECT_FALSE(game->IsCurrentGameEnded());
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
    EXPECT_EQ(game->RoundNumber(), 4);
    PlayToTheEnd(*game, targets);
    // The length of the running game does not change: it keeps the 10 rounds of three players
    // although only two are left.
    EXPECT_EQ(game->RoundNumber(), 10);
    EXPECT_FALSE(game->IsSetOfGamesEnded());
    EXPECT_EQ(Places(*game, 1), (std::vector<int>{1, 2, 3}));

    // The players still in set the coins and the rounds; the surrendered player gets no armies.
    ASSERT_TRUE(game->StartNewGameInSet());
    // Two players remain, so the third game uses the values for two: 13 rounds and 14 coins.
    EXPECT_EQ(game->RoundsAmount(), 13);
    EXPECT_EQ(game->players[0]->Money(), 14);
    // The bid of the surrendered player is already filled in, so FinishBid passes him over.
    EXPECT_EQ(game->bids[2], 0);
    EXPECT_EQ(R(SyntheticMaps::Start)->GetNumberOfTroopsOfPlayerInRegion(2), 0);
    NewGameOfTheSet(*game);
    // He stays in the order, at its end, but gets no turns.
    EXPECT_EQ(game->playersOrder, (std::vector<int>{0, 1, 2}));
    PlayToTheEnd(*game, targets);
    EXPECT_TRUE(game->IsSetOfGamesEnded());
    EXPECT_EQ(Places(*game, 2), (std::vector<int>{1, 2, 3}));
    // The third game of three has ended, so there is no further one to start.
    ExpectRefused(
        *game, [&] { return game->StartNewGameInSet(); },
        "Nie można rozpocząć nowej gry w aktualnej serii, bo aktualna gra się jeszcze nie zakończyła.");

    std::vector<std::shared_ptr<PlayerGameResult>> set;
    EXPECT_EQ(Ids(game->GetPlayerInWinOrderInSet(set)), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(set[2]->Place, 3);
    int total = 0;
    // The result for the set adds up the points of its games, compared here with the three single
    // results.
    for (int g = 0; g < 3; ++g) total += game->players[0]->GetGameResult(g)->TotalVPs;
    EXPECT_EQ(set[0]->TotalVPs, total);
    EXPECT_EQ(game->players[0]->FinishedGamesResultsCount(), 3);

    // A restart plays the same set again from game 1 with everybody back in.
    game->RestartGame();
    EXPECT_EQ(game->GameNumber(), 1);
    EXPECT_EQ(game->GamePhase(), GamePhase::Bid);
    EXPECT_FALSE(game->players[2]->Surrendered);
    EXPECT_EQ(game->players[2]->FinishedGamesResultsCount(), 0);
    EXPECT_EQ(game->players[2]->Money(), 11);
    EXPECT_EQ(game->RoundsAmount(), 10);
    EXPECT_EQ(R(SyntheticMaps::Start)->GetNumberOfTroopsOfPlayerInRegion(2), 3);
}

}  // namespace
