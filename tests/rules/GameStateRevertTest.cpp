/*
 * Plays short scripted games, takes part of them back with RevertGameStateToLastActivityOfPlayer,
 * and compares the result with text snapshots taken earlier. In the table-driven suite Run stores
 * a snapshot under the journal's length after each step; the test then walks back, looks up the
 * snapshot for the length that is left, and replays the returned entries to reach the final state
 * again. The second suite builds its games by hand for round numbers, the end of the game, the
 * card row and deck, and walks that fail.
 */
#include <map>

#include "support/JournalReplay.h"
#include "tests/rules/GameStateFixture.h"

namespace {

using S = SyntheticMaps;
using L = GameStateLogType;

// One scripted request: a bid, the end of the bid, the choice of the first player, a surrender, or a turn
// of the current player (the card in slot 0, one army on the start region).
struct Step {
    enum Kind { Bid, EndBid, Choose, Surrender, Turn } kind;
    // For EndBid this is the winner the game is expected to name, and for Choose the player picked
    // to go first, not the one who picks. Turn ignores it and lets the current player act.
    int player = -1;
    int value = 0;
};

struct WalkCase {
    const char* name;
    int players;
    std::vector<Step> script;
    int walkFor;
    // Oldest first, the order in which the replay has to apply them. An empty list means there was
    // nothing to take back, which still counts as a success.
    std::vector<std::pair<L, int>> undone;  // kind and player of each entry handed back
    GamePhase phaseAfter;
    // False skips the comparison right after the walk; the one after the replay still runs.
    bool exactAfterWalk = true;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name on a failure
// instead of the raw bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* out) {
    *out << c.name;
}

class GameStateRevertTest : public GameStateTest, public ::testing::WithParamInterface<WalkCase> {
  protected:
    // Returns the game even when a step failed, since a failed ASSERT inside Run leaves Run and
    // nothing else. The caller has to check HasFailure() before it uses the result. The cards
    // allow the army placement that a Turn step makes.
    std::unique_ptr<GameState> Play(int players, const std::vector<Step>& script) {
        auto game = NewGame(players);
        UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}));
        Run(*game, script);
        return game;
    }
    // Must return void, as the ASSERT macros leave the function with a bare return. The state
    // before the first step is stored too, for walks that hand back the whole journal and leave
    // length 0.
    void Run(GameState& game, const std::vector<Step>& script) {
        afterJournal[game.gameStateLog.size()] = GameStateSnapshot::Of(game);
        for (const Step& step : script) {
            switch (step.kind) {
                case Step::Bid:
                    ASSERT_TRUE(game.Bid(step.player, step.value));
                    break;
                case Step::EndBid:
                    ASSERT_EQ(game.EndBid(-1), step.player);
                    break;
                case Step::Choose:
                    // The choice is made in the name of the winner the game holds, which also
                    // serves scripts where a surrender ended the bid and no EndBid step ran.
                    ASSERT_TRUE(game.SelectPlayerToStartGameAfterBid(game.bidWinnerID, step.player));
                    break;
                case Step::Surrender:
                    ASSERT_TRUE(game.MarkPlayerAsSurrendered(step.player));
                    break;
                case Step::Turn: {
                    const int p = game.CurrentPlayer()->ID();
                    ASSERT_TRUE(game.SelectCard(p, 0));
                    ASSERT_TRUE(game.MakeMove(Place(p, R(S::Start), 1)));
                    ASSERT_TRUE(game.EndPlayersTurn(p));
                    break;
                }
            }
            // A step that added no entry would overwrite the snapshot of the same length, so the
            // map holds the latest state for each length.
            afterJournal[game.gameStateLog.size()] = GameStateSnapshot::Of(game);
        }
    }
    std::map<std::size_t, std::string> afterJournal;  // the game after each length of its journal
};

// The walk stops before the player's own last entry (an end of the bid never stops it), leaves the game
// as it was right after that entry, and the replay of what it hands back gives the game back.
TEST_P(GameStateRevertTest, TheWalkStopsAtTheLastActivityAndTheReplayGivesTheGameBack) {
    const WalkCase& c = GetParam();
    auto game = Play(c.players, c.script);
    ASSERT_FALSE(HasFailure());
    const std::string now = GameStateSnapshot::Of(*game);

    bool reverted = false;
    const GameState::JournalList undone = game->RevertGameStateToLastActivityOfPlayer(c.walkFor, &reverted);
    ASSERT_TRUE(reverted);
    std::vector<std::pair<L, int>> kinds;
    for (const auto& entry : undone) kinds.emplace_back(entry->LogType, entry->PlayerID);
    EXPECT_EQ(kinds, c.undone);
    EXPECT_EQ(game->GamePhase(), c.phaseAfter);
    if (c.exactAfterWalk) {
        // The remaining length is the key. In LaterTurnsOnly two of eight entries go back, so the
        // game is compared with the snapshot stored under 6, taken right after player 0's turn.
        EXPECT_TRUE(
            SameState(afterJournal[game->gameStateLog.size()], GameStateSnapshot::Of(*game), kAfterRevert));
    }

    // Runs on the game the walk left, not on a new one, so leftovers of the walk can show up here
    // even where exactAfterWalk is false.
    ASSERT_TRUE(ReplayJournalEntries(*game, undone));
    EXPECT_TRUE(SameState(now, GameStateSnapshot::Of(*game), {"lastCancelled"}));
}

// Player 1 wins with a bid of 1 against two zeros and picks player 0, so the turns go to 0, 1 and
// 2. That makes eight journal entries.
const std::vector<Step> kBidThenThreeTurns{{Step::Bid, 0, 0},    {Step::Bid, 1, 1}, {Step::Bid, 2, 0},
                                           {Step::EndBid, 1, 0}, {Step::Choose, 0}, {Step::Turn},
                                           {Step::Turn},         {Step::Turn}};

// In AnEndOfBidDoesNotStopTheWalk the walk for player 1 takes back the end of the bid and stops at
// his bid of 2, leaving three entries. In SurrenderThatEndedTheBid player 2 leaves after the other
// two have bid, which closes the bid without an EndBid entry. In
// StopsAtASurrenderDuringTheStartChoice player 2's own surrender stops the walk, so five entries
// stay. The row names become parts of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Walks, GameStateRevertTest,
    ::testing::Values(
        WalkCase{"OwnTurnIsTheLastEntry", 3, kBidThenThreeTurns, 2, {}, GamePhase::Action},
        // No entry names a player who is not in the game: the whole journal goes back.
        WalkCase{"APlayerNotInTheGameWalksTheWholeJournal",
                 3,
                 kBidThenThreeTurns,
                 -1,
                 {{L::PlayerBid, 0},
                  {L::PlayerBid, 1},
                  {L::PlayerBid, 2},
                  {L::EndBid, 1},
                  {L::SelectPlayerToStartAfterBid, 0},
                  {L::PlayerTurn, 0},
                  {L::PlayerTurn, 1},
                  {L::PlayerTurn, 2}},
                 GamePhase::Bid},
        WalkCase{"AnIdPastThePlayersWalksTheWholeJournal",
                 2,
                 {{Step::Bid, 0, 1}, {Step::Bid, 1, 0}, {Step::EndBid, 0}, {Step::Choose, 1}, {Step::Turn}},
                 2,
                 {{L::PlayerBid, 0},
                  {L::PlayerBid, 1},
                  {L::EndBid, 0},
                  {L::SelectPlayerToStartAfterBid, 1},
                  {L::PlayerTurn, 1}},
                 GamePhase::Bid},
        WalkCase{"LaterTurnsOnly",
                 3,
                 kBidThenThreeTurns,
                 0,
                 {{L::PlayerTurn, 1}, {L::PlayerTurn, 2}},
                 GamePhase::Action},
        WalkCase{"AnEndOfBidDoesNotStopTheWalk",
                 3,
                 {{Step::Bid, 0, 0}, {Step::Bid, 2, 0}, {Step::Bid, 1, 2}, {Step::EndBid, 1}},
                 1,
                 {{L::EndBid, 1}},
                 GamePhase::Bid},
        WalkCase{"SurrenderThatEndedTheBid",
                 3,
                 {{Step::Bid, 1, 1}, {Step::Bid, 0, 2}, {Step::Surrender, 2}},
                 1,
                 {{L::PlayerBid, 0}, {L::PlayerSurrendered, 2}},
                 GamePhase::Bid},
        WalkCase{
            "SurrenderThatEndedTheBidAndTheTurnsAfterIt",
            3,
            {{Step::Bid, 1, 1}, {Step::Bid, 0, 2}, {Step::Surrender, 2}, {Step::Choose, 0}, {Step::Turn}},
            1,
            {{L::PlayerBid, 0},
             {L::PlayerSurrendered, 2},
             {L::SelectPlayerToStartAfterBid, 0},
             {L::PlayerTurn, 0}},
            GamePhase::Bid},
        WalkCase{"WinnerSurrenderedInTheStartChoice",
                 3,
                 {{Step::Bid, 1, 0},
                  {Step::Bid, 2, 0},
                  {Step::Bid, 0, 3},
                  {Step::EndBid, 0},
                  {Step::Surrender, 0},
                  {Step::Turn}},
                 2,
                 {{L::PlayerBid, 0}, {L::EndBid, 0}, {L::PlayerSurrendered, 0}, {L::PlayerTurn, 1}},
                 GamePhase::Bid},
        WalkCase{"WinnerSurrenderedInTheStartChoiceAsTheLastEntry",
                 3,
                 {{Step::Bid, 1, 0},
                  {Step::Bid, 2, 0},
                  {Step::Bid, 0, 3},
                  {Step::EndBid, 0},
                  {Step::Surrender, 0}},
                 1,
                 {{L::PlayerBid, 2}, {L::PlayerBid, 0}, {L::EndBid, 0}, {L::PlayerSurrendered, 0}},
                 GamePhase::Bid},
        WalkCase{"StopsAtASurrenderDuringTheStartChoice",
                 3,
                 {{Step::Bid, 0, 3},
                  {Step::Bid, 1, 0},
                  {Step::Bid, 2, 0},
                  {Step::EndBid, 0},
                  {Step::Surrender, 2},
                  {Step::Choose, 1},
                  {Step::Turn},
                  {Step::Turn}},
                 2,
                 {{L::SelectPlayerToStartAfterBid, 1}, {L::PlayerTurn, 1}, {L::PlayerTurn, 0}},
                 GamePhase::SelectPlayerToStartGame},
        WalkCase{"ABidBeforeASurrenderStandsAgain",
                 3,
                 {{Step::Bid, 2, 3}, {Step::Bid, 0, 1}, {Step::Surrender, 2}},
                 0,
                 {{L::PlayerSurrendered, 2}},
                 GamePhase::Bid},
        WalkCase{"SurrenderAtTheStartOfOwnTurn",
                 3,
                 {{Step::Bid, 0, 0},
                  {Step::Bid, 1, 1},
                  {Step::Bid, 2, 0},
                  {Step::EndBid, 1},
                  {Step::Choose, 0},
                  {Step::Turn},
                  {Step::Surrender, 1},
                  {Step::Turn}},
                 0,
                 {{L::PlayerSurrendered, 1}, {L::PlayerTurn, 2}},
                 GamePhase::Action,
                 // The surrender ended player 1's turn by itself and left no entry for it, so the walk
                 // cannot tell that the turn was his; the replay of the surrender ends it again.
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

class GameStateTurnRevertTest : public GameStateTest {
  protected:
    // Player 0 moves first after this bid, so the odd turns are his and the even ones are player
    // 1's.
    std::unique_ptr<GameState> TwoPlayers() {
        auto game = NewGame(2);
        UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}));
        FinishBid(*game, 1, 0);
        return game;
    }
    static void Turn(GameState& game, int slot = 0) {
        const int p = game.CurrentPlayer()->ID();
        ASSERT_TRUE(game.SelectCard(p, slot));
        ASSERT_TRUE(game.MakeMove(Place(p, game.Board()->GetRegion(S::Start), 1)));
        ASSERT_TRUE(game.EndPlayersTurn(p));
    }
};

TEST_F(GameStateTurnRevertTest, RevertingTheLastTurnOfARoundLowersTheRound) {
    auto game = TwoPlayers();
    Turn(*game);
    Turn(*game);
    Turn(*game);
    ASSERT_EQ(game->RoundNumber(), 2);
    // A turn within the round leaves the round as it is.
    ASSERT_EQ(game->RevertGameStateToLastActivityOfPlayer(1).size(), 1u);
    // Turns 1 and 2 filled round 1, and player 0 opened round 2 with turn 3. Walking for player 1
    // takes back turn 3, and round 2 had already begun before it.
    EXPECT_EQ(game->RoundNumber(), 2);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
    ASSERT_EQ(game->RevertGameStateToLastActivityOfPlayer(0).size(), 1u);
    // Now turn 2 goes back, the one that closed round 1, so the counter drops from 2 to 1.
    EXPECT_EQ(game->RoundNumber(), 1);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
}

TEST_F(GameStateTurnRevertTest, RevertingTheTurnThatEndedTheGameKeepsTheRound) {
    auto game = TwoPlayers();
    while (!game->IsCurrentGameEnded()) Turn(*game);
    // Two players play 13 rounds. The last turn does not push the counter to 14, so taking it back
    // must not lower it to 12.
    ASSERT_EQ(game->RoundNumber(), 13);
    ASSERT_TRUE(game->IsSetOfGamesEnded());
    ASSERT_EQ(game->RevertGameStateToLastActivityOfPlayer(0).size(), 1u);
    EXPECT_FALSE(game->IsCurrentGameEnded());
    EXPECT_FALSE(game->IsSetOfGamesEnded());
    EXPECT_EQ(game->RoundNumber(), 13);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    Turn(*game);
    EXPECT_TRUE(game->IsCurrentGameEnded());
}

TEST_F(GameStateTurnRevertTest, TheCardDrawnAtTheEndOfTheTurnGoesBackOnTopOfTheDeck) {
    auto game = NewGame(2);
    FinishBid(*game, 1, 0);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    const std::string before = GameStateSnapshot::Of(*game);
    const auto taken = game->exposedCards[2];
    const auto nextInDeck = game->deck->Cards().front();
    const std::size_t deckSize = game->deck->Cards().size();
    {
        const int p = game->CurrentPlayer()->ID();
        ASSERT_TRUE(game->SelectCard(p, 2));
        // The built-in cards are in play here, and the one in slot 2 may ask for a choice of set
        // before the move.
        if (game->IsActionsSetSelectionOperationExpected()) {
            ASSERT_TRUE(game->SelectActionsSet(p, 0));
        }
        // The pass closes the turn by itself, with no EndPlayersTurn: the check below already
        // finds the deck's former front card at the end of the row.
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(p)));
    }
    ASSERT_EQ(game->exposedCards.back(), nextInDeck);
    ASSERT_EQ(game->RevertGameStateToLastActivityOfPlayer(0).size(), 1u);
    EXPECT_EQ(game->exposedCards[2], taken);
    EXPECT_EQ(game->deck->Cards().size(), deckSize);
    EXPECT_EQ(game->deck->Cards().front(), nextInDeck);
    EXPECT_EQ(game->usedCards.size(), 1u);
    EXPECT_TRUE(SameState(before, GameStateSnapshot::Of(*game), kAfterRevert));
}

// A turn of a resumed game is recorded without its set; the set whose actions the moves used is
// entered again, so that even a skipped action goes back.
TEST_F(GameStateTurnRevertTest, ATurnRecordedWithoutItsSet) {
    auto game = NewGame(2);
    // Set 0 places an army, builds and moves; set 1 only moves. A placement can therefore come
    // from set 0 alone, which lets the walk work out the set without a record.
    UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1), A(ActionType::BuildCity, 1),
                              A(ActionType::MoveArmies, 1)},
                             {A(ActionType::MoveArmies, 1)}));
    FinishBid(*game, 1, 0);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->SelectActionsSet(0, 1));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    const std::string before = GameStateSnapshot::Of(*game);
    ASSERT_TRUE(game->SelectCard(1, 1));
    ASSERT_TRUE(game->SelectActionsSet(1, 0));
    ASSERT_TRUE(game->MakeMove(Place(1, R(S::Start), 1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(1)));
    ASSERT_TRUE(game->EndPlayersTurn(1));
    ComplexPlayerTurnInfo unrecorded(*game->gameStateLog.back()->PlayerTurnInfo);
    unrecorded.SelectedActionSetId = -1;
    game->gameStateLog.back() = std::make_shared<const GameStateLog>(unrecorded);

    bool reverted = false;
    EXPECT_EQ(game->RevertGameStateToLastActivityOfPlayer(0, &reverted).size(), 1u);
    EXPECT_TRUE(reverted);
    EXPECT_TRUE(SameState(before, GameStateSnapshot::Of(*game), kAfterRevert));
}

// A walk that cannot be finished leaves the game as it was and says so.
TEST_F(GameStateTurnRevertTest, AFailedWalkChangesNothing) {
    auto game = TwoPlayers();
    Turn(*game);
    Turn(*game);
    // The second turn's record claims a move of the other player.
    ComplexPlayerTurnInfo broken(*game->gameStateLog.back()->PlayerTurnInfo);
    broken.DoneMoves.front()->PlayerID = 0;
    game->gameStateLog.back() = std::make_shared<const GameStateLog>(broken);
    // Taken after the record was replaced, since a failed walk must keep the game as it received
    // it, altered entry included.
    const std::string before = GameStateSnapshot::Of(*game);

    engine::LogCapture capture;
    // Starts as true so that a false afterwards proves the walk wrote to the flag.
    bool reverted = true;
    EXPECT_TRUE(game->RevertGameStateToLastActivityOfPlayer(0, &reverted).empty());
    EXPECT_FALSE(reverted);
    // The cause is logged first, then a summary with the player's id. The empty list alone would
    // not show the failure, as a walk with nothing to undo returns one too.
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{
                                    "Nieprawidłowe dane cofanego ruchu.",
                                    "Nie udało się cofnąć stanu gry do ostatniej aktywności gracza: 0. Stan "
                                    "gry nie został zmieniony."}));
    EXPECT_EQ(GameStateSnapshot::Of(*game), before);

    // So does an entry of no known kind.
    game->gameStateLog.push_back(std::make_shared<const GameStateLog>(static_cast<L>(9), 1, -1));
    capture.Clear();
    // The flag can be left out. The unknown entry is the newest, so the walk meets it before the
    // altered turn.
    EXPECT_TRUE(game->RevertGameStateToLastActivityOfPlayer(0).empty());
    EXPECT_EQ(capture.Errors().front(), "Nieznany typ loga");
}

}  // namespace
