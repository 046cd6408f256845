/*
 * Saves a running game, reads it back and checks that the restored game is equal, apart from undo
 * history, and plays on alike. The fixture plays a small game on a synthetic map up to the middle
 * of a turn; ComplexGameInfo takes the record, SavedGameCodec turns it into bytes and back, and
 * SetupGameFromGameInfo makes a current game with a new board. Equality is judged by
 * GameStateSnapshot text and RecordJson. Other tests spoil records or damage bytes to see how bad
 * input is met. The current game is global state, so the fixture clears it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "RecordJson.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/WallClock.h"
#include "rules/Board.h"
#include "rules/Card.h"
#include "rules/ComplexGameInfo.h"
#include "rules/GameState.h"
#include "rules/Region.h"
#include "rules/SavedGameCodec.h"
#include "support/GameStateSnapshot.h"
#include "tests/support/Sanitizers.h"
#include "tools/support/SyntheticMaps.h"

namespace {

std::shared_ptr<ActionInfo> A(ActionType type, int amount) {
    return std::make_shared<ActionInfo>(type, amount);
}

// The snapshot without the undo history, which a saved game does not keep.
std::string WithoutHistory(const std::string& snapshot) {
    // Undo lines are known by how they start; every other line is kept, in order.
    std::istringstream in(snapshot);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        if (line.rfind("lastCancelled", 0) == 0 || line.rfind("lastCompleted", 0) == 0) continue;
        out += line + "\n";
    }
    return out;
}

// A three-player game on the first synthetic map, in the middle of the second turn: the current player took
// a two-set card, chose its alternative set and made one of its two moves.
class SavedGameRoundTrip : public ::testing::Test {
  protected:
    void SetUp() override {
        // Fixes the random sequence, so that each run plays the same game.
        engine::Random::Seed(777);
        GameState::ResetInstanceForTests();
        board = SyntheticMaps::CreateBoard({1});
        GameState::PlayersList players;
        for (int id = 0; id < 3; ++id) {
            players.push_back(std::make_unique<PlayerInfo>(
                "P" + std::to_string(id), PlayerInfo::GetPlayerColorFromIndex(id), id,
                GameState::GetStartMoneyForPlayersNumber(3), PlayerType::Human));
        }
        game = std::make_unique<GameState>(std::move(players), board, true, 1, false, false);
        game->SetThisInstanceAsCurrent(board);
        // One card object in every slot and in the whole pile: sharing must survive.
        card =
            std::make_shared<Card>(GoodInfo(GoodType::Coal, 1), ActionsList{A(ActionType::PlaceNewArmies, 2)},
                                   ActionsList{A(ActionType::MoveArmies, 2)});
        // Whatever cards were there are replaced, so every slot offers the same two sets: place
        // two armies, or move two.
        game->exposedCards.assign(GameState::ExposedCardsMaxNumber, card);
        game->deck.emplace(std::vector<std::shared_ptr<Card>>(30, card));
        // The bids are 0, 1 and 0, so player 1 wins and then lets player 0 start.
        for (int id = 0; id < 3; ++id) ASSERT_TRUE(game->Bid(id, id == 1 ? 1 : 0));
        ASSERT_EQ(game->EndBid(-1), 1);
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(1, 0));

        Region* start = board->GetRegion(SyntheticMaps::Start);
        Region* west1 = board->GetRegion(SyntheticMaps::West1);
        const int first = game->CurrentPlayer()->ID();
        ASSERT_TRUE(game->SelectCard(first, 0));
        ASSERT_TRUE(game->SelectActionsSet(first, 0));
        // Placing has no origin, hence the null second region. The pass that follows ends this
        // turn before the second player is read from CurrentPlayer.
        ASSERT_TRUE(game->MakeMove(
            std::make_shared<MoveInfo>(first, A(ActionType::PlaceNewArmies, 2),
                                       std::make_shared<ActionData>(start, nullptr, first, false))));
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(first)));

        second = game->CurrentPlayer()->ID();
        ASSERT_TRUE(game->SelectCard(second, 2));
        // Set 1 is the card's alternative list, which moves two armies. One step uses one of them
        // and leaves one expected action.
        ASSERT_TRUE(game->SelectActionsSet(second, 1));
        ASSERT_TRUE(game->MakeMove(Step(second, start, west1)));
        ASSERT_EQ(game->NumberOfExpectedActions(), 1);
    }
    void TearDown() override { GameState::ResetInstanceForTests(); }

    // ActionData takes the destination first and the origin second, the reverse of this function's
    // order.
    static std::shared_ptr<MoveInfo> Step(int p, Region* from, Region* to) {
        return std::make_shared<MoveInfo>(p, A(ActionType::MoveArmies, 1),
                                          std::make_shared<ActionData>(to, from, p, false));
    }

    std::vector<std::uint8_t> Saved() {
        const ComplexGameInfo record(game.get());
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(SavedGameCodec::WriteGameInfo(record, bytes));
        return bytes;
    }

    // Declared before board and game, so it is destroyed after them.
    SyntheticMapsScope maps;
    // Fifty years of 365 days, that is 18,250 days past the clock's epoch.
    engine::ScopedWallClock clock{std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50))};
    std::shared_ptr<Board> board;
    std::unique_ptr<GameState> game;
    std::shared_ptr<Card> card;
    int second = -1;
};

TEST_F(SavedGameRoundTrip, MidTurnGameRestoresOnAFreshBoardAndPlaysOn) {
    const ComplexGameInfo record(game.get());
    ASSERT_EQ(record.mapsNumbers, std::vector<int>{1});
    ASSERT_EQ(record.regionsData->size(), board->GetRegions().size());
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(record, bytes));

    auto loaded = SavedGameCodec::ReadGameInfo(bytes);
    ASSERT_TRUE(loaded && loaded->gameState);
    // Reading alone changes nothing current.
    EXPECT_EQ(GameState::GameStateInstance(), game.get());
    EXPECT_EQ(loaded->gameState->Board(), nullptr);

    std::shared_ptr<GameState> resumed = ComplexGameInfo::SetupGameFromGameInfo(&*loaded);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(GameState::GameStateInstance(), resumed.get());
    ASSERT_TRUE(resumed->Board());
    // The restored game stands on a board of its own, so it does not share regions with the first
    // game.
    EXPECT_NE(resumed->Board(), board);
    EXPECT_EQ(WithoutHistory(GameStateSnapshot::Of(*resumed, false)),
              WithoutHistory(GameStateSnapshot::Of(*game, false)));
    EXPECT_EQ(RecordJson::State(*resumed), RecordJson::State(*game));
    EXPECT_EQ(resumed->LastCancelledMove(), nullptr);
    EXPECT_EQ(resumed->LastCompletedTurn(), nullptr);

    // Shared before, shared after: the row, the pile and the selected card are one card, and the chosen
    // set is that card's own alternative list, so the set is neither offered again nor lost.
    const auto& selected = resumed->selectedActionCard;
    ASSERT_TRUE(selected);
    for (const auto& slot : resumed->exposedCards) {
        // A slot may be empty; only filled ones can be compared.
        if (slot) {
            EXPECT_EQ(slot, selected);
        }
    }
    for (const auto& c : resumed->deck->Cards()) EXPECT_EQ(c, selected);
    EXPECT_EQ(resumed->selectedActions.get(), &selected->AlternativeActionsInfo);
    EXPECT_EQ(resumed->selectedActionSetId, 1);
    EXPECT_FALSE(resumed->IsActionsSetSelectionOperationExpected());

    // The same last move on both games leaves them equal again.
    Board& fresh = *resumed->Board();
    // Regions belong to a board, so each game needs the step built from its own.
    ASSERT_TRUE(resumed->MakeMove(
        Step(second, fresh.GetRegion(SyntheticMaps::Start), fresh.GetRegion(SyntheticMaps::West1))));
    ASSERT_TRUE(game->MakeMove(
        Step(second, board->GetRegion(SyntheticMaps::Start), board->GetRegion(SyntheticMaps::West1))));
    EXPECT_EQ(WithoutHistory(GameStateSnapshot::Of(*resumed, false)),
              WithoutHistory(GameStateSnapshot::Of(*game, false)));
}

TEST_F(SavedGameRoundTrip, GameWithoutABoardKeepsNoMapsAndNoRegions) {
    GameState bare;
    const ComplexGameInfo record(&bare);
    // An absent list differs from an empty one, and the codec has to keep that difference in both
    // directions.
    EXPECT_FALSE(record.mapsNumbers);
    EXPECT_FALSE(record.regionsData);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(SavedGameCodec::WriteGameInfo(record, bytes));
    auto loaded = SavedGameCodec::ReadGameInfo(bytes);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->gameState);
    EXPECT_FALSE(loaded->mapsNumbers);
    EXPECT_FALSE(loaded->regionsData);
    // A null game is accepted and gives a record with no state.
    EXPECT_FALSE(ComplexGameInfo(nullptr).gameState);
}

TEST_F(SavedGameRoundTrip, StartDataCopyGivesTheSettingsOfTheSet) {
    const ComplexGameInfo record(game.get());
    const auto start = record.StartDataCopy();
    ASSERT_TRUE(start);
    EXPECT_EQ(start->MapNumber, 1);
    EXPECT_TRUE(start->GoodTokens);
    EXPECT_FALSE(start->ThreeGamesSet);
    ASSERT_TRUE(start->PlayersData);
    EXPECT_EQ(start->PlayersData->size(), 3u);
    // Index 2 is the third player, made in SetUp as P2 with the colour for index 2.
    EXPECT_EQ((*start->PlayersData)[2], NewGameData::PlayerData("P2", PlayerColor::Blue, PlayerType::Human));
    EXPECT_TRUE(record.IsGameUnfinished());
    EXPECT_FALSE(record.IsGameMultiplayer());
    EXPECT_FALSE(ComplexGameInfo().StartDataCopy());
}

// A record that reads but cannot be a game of these rules is refused before the current game, its board or
// any region changes.
TEST_F(SavedGameRoundTrip, RecordsThatDoNotFitTheRulesAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* name;
        std::function<void(ComplexGameInfo&)> spoil;
        std::string line;
    };
    const std::string prefix = "SetupGameFromGameInfo: the saved game is refused: ";
    // With one player left, pointsForRegions no longer fits either, yet only the player count is
    // reported: the count comes before the lengths, and the first failure ends the check. Order
    // number 3 is one past the last of three players. The spelling selecetedActionCardId is part
    // of the logged text and has to match.
    const Case cases[] = {
        {"one player", [](ComplexGameInfo& r) { r.gameState->players.resize(1); }, prefix + "1 players"},
        {"short points", [](ComplexGameInfo& r) { r.gameState->pointsForRegions.pop_back(); },
         prefix + "pointsForRegions has another length than the players"},
        {"order twice",
         [](ComplexGameInfo& r) {
             // Player 0 stands twice and player 2 is left out, though the length is right.
             r.gameState->playersOrder = {0, 0, 1};
         },
         prefix + "playersOrder is not an order of the players"},
        {"order number", [](ComplexGameInfo& r) { r.gameState->currentOrderNumber = 3; },
         prefix + "currentOrderNumber is out of range"},
        {"bid winner", [](ComplexGameInfo& r) { r.gameState->bidWinnerID = 5; },
         prefix + "bidWinnerID is out of range"},
        {"card slot", [](ComplexGameInfo& r) { r.gameState->selectedActionCardId = 6; },
         prefix + "selecetedActionCardId is out of range"},
        {"map number", [](ComplexGameInfo& r) { r.mapsNumbers = std::vector<int>{9}; },
         prefix + "map number 9 is unknown"},
        {"foreign region", [](ComplexGameInfo& r) { r.regionsData->back().first = FullRegionID(0, 1, 9); },
         prefix + "region (0, 1, 9) is not on its board"},
        {"no game", [](ComplexGameInfo& r) { r.gameState.reset(); }, prefix + "it holds no game state"},
    };
    const auto bytes = Saved();
    // Taken once: every refused record has to leave the current game at this same text.
    const std::string before = GameStateSnapshot::Of(*game);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so that one case's damage does not carry into the next.
        auto record = SavedGameCodec::ReadGameInfo(bytes);
        ASSERT_TRUE(record);
        c.spoil(*record);
        engine::LogCapture capture;
        EXPECT_FALSE(ComplexGameInfo::SetupGameFromGameInfo(&*record));
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{c.line});
        EXPECT_EQ(GameState::GameStateInstance(), game.get());
        EXPECT_EQ(GameStateSnapshot::Of(*game), before);
    }
}

// Damaged streams of a real saved game: every cut and a flipped bit in each byte either read as a record or
// are refused; none crashes, and a record that reads still passes or fails the rules check cleanly.
TEST_F(SavedGameRoundTrip, TruncatedAndBitFlippedStreamsFailCleanly) {
    const auto bytes = Saved();
    // Cuts fall at every seventh length from 0, the empty stream, and never at the full length,
    // which would read.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        std::string error;
        EXPECT_FALSE(SavedGameCodec::ReadGameInfo(std::span(bytes.data(), cut), &error)) << cut;
        EXPECT_FALSE(error.empty());
    }
    engine::LogCapture capture;
    // Under the sanitizers every third byte: 3 and 8 share no factor, so every bit position is still flipped.
    const size_t stride = testsupport::kUnderSanitizers ? 3 : 1;
    for (size_t i = 0; i < bytes.size(); i += stride) {
        auto flipped = bytes;
        // The bit moves with the position: byte 0 has bit 0 flipped, byte 10 has bit 2, which is a
        // mask of 4.
        flipped[i] ^= static_cast<std::uint8_t>(1u << (i % 8));
        // A flip may leave a readable record, for instance with another number in it, so neither
        // result is asserted; CheckFitsRules only has to return, and no game is set up from the
        // record.
        if (auto record = SavedGameCodec::ReadGameInfo(flipped)) (void)record->CheckFitsRules();
    }
}

}  // namespace
