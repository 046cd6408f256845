/*
 * Checks how results are ranked and what a surrender does in each phase. The ranking functions are
 * called directly with plain arrays, one value per player id. The surrender tests bring a game to
 * the bid, the start choice or the action phase, let a player leave, and compare the turn order,
 * the phase and the journal. A surrendered player moves to the end of the order, and the game goes
 * on while enough players remain.
 */
#include "tests/rules/GameStateFixture.h"

namespace {

using GameStateResultsTest = GameStateTest;

TEST_F(GameStateResultsTest, PlacesTable) {
    struct Case {
        const char* name;
        std::vector<int> total, money, regions, troops;
        std::vector<bool> surrendered;
        // Places are listed by player id, while the ranking lists the ids from best to worst:
        // places 2, 1, 3 go with ranking 1, 0, 2.
        std::vector<int> places, ranking;
    };
    // Points come first, then coins, troops and regions. In the third case the 5 troops of player
    // 2 win, and 3 regions against 1 put player 0 ahead of player 1. Equal players share a place
    // and the next one is left out, as in 1, 1, 3. A surrendered player is last even with 30
    // points.
    const std::vector<Case> cases = {
        {"two equal leaders",
         {10, 10, 8},
         {5, 5, 5},
         {2, 2, 2},
         {4, 4, 4},
         {false, false, false},
         {1, 1, 3},
         {0, 1, 2}},
        {"coins break the tie",
         {10, 10, 8},
         {3, 5, 5},
         {2, 2, 2},
         {4, 4, 4},
         {false, false, false},
         {2, 1, 3},
         {1, 0, 2}},
        {"then troops, then regions",
         {7, 7, 7},
         {1, 1, 1},
         {3, 1, 1},
         {2, 2, 5},
         {false, false, false},
         {2, 3, 1},
         {2, 0, 1}},
        {"surrendered last whatever his points",
         {30, 10, 8},
         {9, 1, 1},
         {5, 1, 1},
         {9, 1, 1},
         {true, false, false},
         {3, 1, 2},
         {1, 2, 0}},
        {"all equal",
         {0, 0, 0, 0},
         {2, 2, 2, 2},
         {0, 0, 0, 0},
         {3, 3, 3, 3},
         {false, false, false, false},
         {1, 1, 1, 1},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with the wrong length and wrong ids, to show that the function replaces the
        // content.
        std::vector<int> ranking{9, 9};
        EXPECT_EQ(GameState::getPlacesArrayAfterPlayersSortByResults(ranking, c.total, c.money, c.regions,
                                                                     c.troops, c.surrendered),
                  c.places);
        EXPECT_EQ(ranking, c.ranking);
    }
}

// The largest key is taken each time and overwritten with -1: 7 gives id 3, 5 gives id 1, and the
// two 2s keep their order, 0 before 2. The keys are used up afterwards, so a caller who still
// needs them has to pass a copy.
TEST_F(GameStateResultsTest, StableSortConsumesTheKeysLargestFirst) {
    std::vector<int> order{0, 1, 2, 3};
    std::vector<int> keys{2, 5, 2, 7};
    GameState::stableSortPlayersOrderByArray(order, keys);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(keys, (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(GameStateResultsTest, GameIndexOutOfTheSetIsRefused) {
    auto game = NewGame(2, 3);
    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    engine::LogCapture capture;
    // A set of three games has the indexes 0 to 2. For 3 both the returned order and results stay
    // empty, and one error is logged.
    EXPECT_FALSE(game->GetPlayersInWinOrder(3, results));
    EXPECT_FALSE(results);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Podano Id gry z poza dopuszczalnego zakresu"});
    // The game in play: players in id order, no results yet.
    auto order = game->GetPlayersInWinOrder(0, results);
    ASSERT_TRUE(order);
    EXPECT_EQ((*order)[0]->ID(), 0);
    ASSERT_TRUE(results);
    // The list is there with an entry per player, but the entries are null until the game has
    // ended, so callers have to test each one.
    EXPECT_EQ((*results)[0], nullptr);
}

// Player 0 on turn, holding a card; player 1 waits.
class GameStateSurrenderTest : public GameStateTest {
  protected:
    // The set has three games, so a test can tell the end of a game from the end of the set. The
    // cards are swapped after the bid, and no card is selected yet.
    void StartAction(int n) {
        game = NewGame(n, 3);
        FinishBid(*game, 1, 0);
        UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}), 10);
    }
    std::unique_ptr<GameState> game;
};

TEST_F(GameStateSurrenderTest, InActionThePlayerOnTurnLosesHisCardAndTheJournalHoldsOnlyTheSurrender) {
    StartAction(3);
    ASSERT_TRUE(game->SelectCard(0, 2));
    ASSERT_TRUE(game->MakeMove(Place(0, R(SyntheticMaps::Start), 1)));
    const std::size_t journal = game->gameStateLog.size();
    // Kept before the surrender, which takes the card from the player and puts it on the used
    // pile.
    const auto card = game->selectedActionCard;
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(0));
    // One entry is added: the abandoned turn is not written as a turn, although a move had been
    // made in it.
    ASSERT_EQ(game->gameStateLog.size(), journal + 1);
    EXPECT_EQ(game->gameStateLog.back()->LogType, GameStateLogType::PlayerSurrendered);
    EXPECT_EQ(game->gameStateLog.back()->PlayerID, 0);
    EXPECT_EQ(game->usedCards.back(), card);
    EXPECT_EQ(game->NumberOfExposedCards(), 6);
    // The order was 0, 1, 2. Player 0 goes to the end, so player 1 is on turn without anyone being
    // skipped.
    EXPECT_EQ(game->playersOrder, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    EXPECT_FALSE(game->IsCurrentGameEnded());
    // A second surrender of the same player, or of nobody, is refused silently.
    engine::LogCapture capture;
    // Player 0 is already out, and 3 is no id in a game of three. Both calls return false and log
    // nothing.
    EXPECT_FALSE(game->MarkPlayerAsSurrendered(0));
    EXPECT_FALSE(game->MarkPlayerAsSurrendered(3));
    EXPECT_TRUE(capture.Lines().empty());
}

// The order 0, 1, 2 becomes 0, 2, 1 and player 0 keeps his turn. Player 2 follows him, and after
// that turn round 2 begins, so player 1 no longer counts towards a round.
TEST_F(GameStateSurrenderTest, InActionAPlayerWaitingForHisTurnIsSkipped) {
    StartAction(3);
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
    EXPECT_EQ(game->playersOrder, (std::vector<int>{0, 2, 1}));
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    EXPECT_EQ(game->CurrentPlayer()->ID(), 2);
    ASSERT_TRUE(game->SelectCard(2, 0));
    ASSERT_TRUE(game->EndPlayersTurn(2));
    EXPECT_EQ(game->RoundNumber(), 2);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
}

TEST_F(GameStateSurrenderTest, TwoPlayersOnTurnSurrenderEndsTheGameAndTheSet) {
    StartAction(2);
    // The player on turn leaves and only one remains, so the game ends at once, and the set with
    // it although two games were still to come.
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(0));
    EXPECT_TRUE(game->IsCurrentGameEnded());
    EXPECT_TRUE(game->IsSetOfGamesEnded());
    std::optional<std::vector<std::shared_ptr<PlayerGameResult>>> results;
    auto order = game->GetPlayersInWinOrder(0, results);
    ASSERT_TRUE(order);
    EXPECT_EQ((*order)[0]->ID(), 1);
    EXPECT_EQ((*results)[1]->Place, 1);
    EXPECT_EQ((*results)[0]->Place, 2);
    // Leaving an ended game needs no turn to end.
    auto other = NewGame(3, 3);
    FinishBid(*other, 0, 0);
    // Both leave while player 0 is on turn, so his turn is not cut short. Only when it ends is the
    // lack of opponents noticed.
    ASSERT_TRUE(other->MarkPlayerAsSurrendered(1));
    ASSERT_TRUE(other->MarkPlayerAsSurrendered(2));
    // The last player still in plays his turn out; then the game and the set are over.
    EXPECT_FALSE(other->IsCurrentGameEnded());
    ASSERT_TRUE(other->SelectCard(0, 0));
    ASSERT_TRUE(other->EndPlayersTurn(0));
    ASSERT_TRUE(other->IsSetOfGamesEnded());
    engine::LogCapture capture;
    // The last player may leave too: the call succeeds without an error and is still written to
    // the journal.
    EXPECT_TRUE(other->MarkPlayerAsSurrendered(0));
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_EQ(other->gameStateLog.back()->LogType, GameStateLogType::PlayerSurrendered);
}

// Player 1 wins with 4 and pays it, so 7 of his 11 coins remain. By leaving he starts the game
// himself, which gives the order 1, 2, 0, and then moves to the end: 2, 0, 1. The journal has no
// entry for this choice, only the surrender.
TEST_F(GameStateSurrenderTest, InTheStartChoiceTheWinnerChoosesHimselfAndGoesLast) {
    game = NewGame(3);
    ASSERT_TRUE(game->Bid(0, 1));
    ASSERT_TRUE(game->Bid(1, 4));
    ASSERT_TRUE(game->Bid(2, 0));
    ASSERT_EQ(game->EndBid(-1), 1);
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
    EXPECT_EQ(game->GamePhase(), GamePhase::Action);
    EXPECT_EQ(game->playersOrder, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(game->CurrentPlayer()->ID(), 2);
    EXPECT_EQ(game->players[1]->Money(), 7);
    std::vector<GameStateLogType> types;
    for (const auto& e : game->gameStateLog) types.push_back(e->LogType);
    EXPECT_EQ(types, (std::vector<GameStateLogType>{GameStateLogType::PlayerBid, GameStateLogType::PlayerBid,
                                                    GameStateLogType::PlayerBid, GameStateLogType::EndBid,
                                                    GameStateLogType::PlayerSurrendered}));
}

TEST_F(GameStateSurrenderTest, InTheBidTheLastBidderSurrenderingEndsTheBid) {
    game = NewGame(3);
    ASSERT_TRUE(game->Bid(0, 2));
    ASSERT_TRUE(game->Bid(2, 2));
    // Player 1 was the only one still to bid. His surrender enters a bid of 0 for him, which
    // completes the bids and moves the game on without a call of EndBid.
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
    EXPECT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
    // Players 0 and 2 both bid 2, so either may win the tie.
    EXPECT_TRUE(game->bidWinnerID == 0 || game->bidWinnerID == 2);
    EXPECT_EQ(game->bids[1], 0);
    std::vector<GameStateLogType> types;
    for (const auto& e : game->gameStateLog) types.push_back(e->LogType);
    // Neither the 0 entered for player 1 nor the end of the bid gets an entry of its own.
    EXPECT_EQ(types, (std::vector<GameStateLogType>{GameStateLogType::PlayerBid, GameStateLogType::PlayerBid,
                                                    GameStateLogType::PlayerSurrendered}));
}

}  // namespace
