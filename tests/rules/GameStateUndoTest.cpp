/*
 * Checks undo inside one turn on small fixed games, down to the exact log lines. A test starts
 * with the same card in every slot, selects it, makes moves and takes them back from the last to
 * the first, since moves, set and card come off in that order. Head shows the front of the queue
 * as text, while full snapshots catch other changes. Two tests write straight into the game's own
 * lists to create states that do not fit together.
 */
#include "tests/rules/GameStateFixture.h"

namespace {

using S = SyntheticMaps;

// Taking back moves, the set and the card inside the current turn.
class GameStateUndoTest : public GameStateTest {
  protected:
    // Player 0 starts with the given card in every slot; player 1 won the bid with 1 coin.
    std::unique_ptr<GameState> Start(const std::shared_ptr<Card>& card, int players = 2,
                                     bool mountains = false, std::vector<int> maps = {1}) {
        // The cards are replaced before the bid is finished, so player 0 finds them at the start
        // of the first turn.
        auto game = NewGame(players, 1, false, mountains, std::move(maps));
        UseCards(*game, card);
        FinishBid(*game, 1, 0);
        return game;
    }
    // Writes the front action as type, amount and origin. A land move turned into a sea move by
    // the ship reads MoveArmiesOverWaterx1(MoveArmies).
    static std::string Head(const GameState& game) {
        const auto head = game.GetExpectedActionInfo();
        if (!head) return "none";
        return ActionTypeName(head->ActionType) + "x" + std::to_string(head->Amount) + "(" +
               ActionTypeName(head->OriginActionType) + ")";
    }
    // Hands over the goods before the card is selected, so that the Builders offer comes up once
    // the card's own actions are used. Both callers play with mountains.
    static void GiveBuildersGoods(GameState& game, int p) {
        for (const GoodInfo& good : GameState::GetBuildersGoodsCollection())
            game.players[static_cast<std::size_t>(p)]->AddGoodsToPlayer(good, false);
    }
};

// Goes through one turn and tries the undos that do not fit each stage. The messages are compared
// word for word, so a changed text in the rules has to be changed here too.
TEST_F(GameStateUndoTest, RefusalsWriteOneLineAndChangeNothing) {
    auto game = Start(MakeCard({A(ActionType::PlaceNewArmies, 2)}, {A(ActionType::MoveArmies, 2)}));
    ExpectRefused(
        *game, [&] { return game->UndoLastMove(); },
        "Błąd Fazy Akcji: Nie ma żadnego ruchu do cofnięcia ID Gracza: 0 Akcja: NoAction");
    ExpectRefused(
        *game, [&] { return game->UndoCardSelection(); },
        "Błąd Wyboru Kart: Aktualny gracz nie może cofnąć wyboru karty. ID Gracza: 0 Id Karty: -1");
    // The card has two sets and none is chosen yet, so there is no set selection to take back.
    ASSERT_TRUE(game->SelectCard(0, 2));
    ExpectRefused(
        *game, [&] { return game->UndoActionSetSelection(); },
        "Błąd Fazy Akcji: Aktualny gracz nie może cofnąć wyboru zestawu akcji z karty. ID Gracza: 0 Akcja: "
        "NoAction");
    ASSERT_TRUE(game->SelectActionsSet(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 1)));
    // After a move both the set and the card are locked until the move is undone. The message now
    // names slot 2, where it said -1 before a card was taken.
    ExpectRefused(
        *game, [&] { return game->UndoCardSelection(); },
        "Błąd Wyboru Kart: Aktualny gracz nie może cofnąć wyboru karty. ID Gracza: 0 Id Karty: 2");
    ExpectRefused(
        *game, [&] { return game->UndoActionSetSelection(); },
        "Błąd Fazy Akcji: Aktualny gracz nie może cofnąć wyboru zestawu akcji z karty. ID Gracza: 0 Akcja: "
        "NoAction");

    // A move that is not the current player's, and one of no known kind, stay where they are.
    game->doneMoves.push_back(Place(1, R(S::Start), 1));
    ExpectRefused(
        *game, [&] { return game->UndoLastMove(); },
        "Błąd Fazy Akcji: Autor cofanego ruchu jest inny od aktualnego gracza (Aktualny gracz: 0). ID "
        "Gracza: 1 Akcja: PlaceNewArmies");
    // The undo has no branch for a pass, which reports its action as NoAction.
    game->doneMoves.back() = MoveInfo::GetPassMoveInfo(0);
    ExpectRefused(
        *game, [&] { return game->UndoLastMove(); },
        "Błąd Fazy Akcji: Nieznany typ akcji. ID Gracza: 0 Akcja: NoAction");
    // The real placement and the entry added by hand are both still there, as a refused undo
    // removes nothing.
    EXPECT_EQ(game->doneMoves.size(), 2u);
}

TEST_F(GameStateUndoTest, UndoingAPlacementGivesTheArmyBackToTheQueue) {
    auto game = Start(MakeCard({A(ActionType::PlaceNewArmies, 2), A(ActionType::MoveArmies, 1)}));
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 1)));
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoLastMove());
    // One of two armies was placed, which left an action for 1. The undo raises that action back
    // to 2 instead of adding a second one.
    EXPECT_EQ(Head(*game), "PlaceNewArmiesx2(PlaceNewArmies)");
    EXPECT_EQ(capture.Infos(),
              std::vector<std::string>{"Gracz 0 cofnął rekrutację 1 jednostki/jednostek w regionie: " +
                                       R(S::Start)->GetStringId()});
    ASSERT_NE(game->LastCancelledMove(), nullptr);
    EXPECT_EQ(game->LastCancelledMove()->ActionInfo->Amount, 1);

    // A placement that used the action up puts a copy of it back in front.
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 2)));
    EXPECT_EQ(Head(*game), "MoveArmiesx1(MoveArmies)");
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_EQ(Head(*game), "PlaceNewArmiesx2(PlaceNewArmies)");
    EXPECT_EQ(game->NumberOfExpectedActions(), 2);
    // These are the numbers from before the placement; with the 2 armies still placed they would
    // be 13 and 5.
    EXPECT_EQ(game->players[0]->AvailableTroops(), 15);
    EXPECT_EQ(R(S::Start)->GetNumberOfTroopsOfPlayerInRegion(0), 3);
}

TEST_F(GameStateUndoTest, AWaterMoveAfterTheShipAndThenTheShip) {
    auto game = Start(MakeCard({A(ActionType::MoveArmies, 1)}), 2, false, {1, 2});
    ASSERT_TRUE(game->SelectCard(0, 0));
    // Read after the card is taken, so the price of the card does not enter the comparison below.
    const int coins = game->players[0]->Money();
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)));
    ASSERT_TRUE(game->MakeMove(Move(0, R(S::Start), R(S::West2), 1, true)));
    ASSERT_FALSE(game->IsAnyActionExpected());
    ASSERT_TRUE(game->UndoLastMove());
    // The action comes back as a sea move, because the ship itself has not been undone yet.
    EXPECT_EQ(Head(*game), "MoveArmiesOverWaterx1(MoveArmies)");

    // Starts after the first undo, so the captured list holds only the line of the second.
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_EQ(Head(*game), "MoveArmiesx1(MoveArmies)");
    EXPECT_EQ(game->players[0]->Money(), coins);
    EXPECT_FALSE(game->AddShipUsedInCurrentTurn());
    EXPECT_EQ(capture.Infos(),
              std::vector<std::string>{"Gracz: 0 cofnął dodanie staktu do akcji normlanego ruchu."});
    // The ship was a move of its own: only now can the card go back.
    EXPECT_TRUE(game->CanPlayerUndoCardSelection());
}

TEST_F(GameStateUndoTest, UndoingAMoveThatTookCoinsPutsThemBack) {
    auto game = Start(MakeCard({A(ActionType::MoveArmies, 2)}));
    ASSERT_TRUE(game->SelectCard(0, 0));
    const int coins = game->players[0]->Money();
    ASSERT_TRUE(game->MakeMove(Move(0, R(S::Start), R(S::CoinRegion), 2)));
    // The region held 2 coins, and moving in took them. The undo has to correct both sides, the
    // player's money and the coins on the map.
    EXPECT_EQ(game->players[0]->Money(), coins + 2);
    EXPECT_EQ(R(S::CoinRegion)->NumberOfCoinsInRegion(), 0);
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_EQ(game->players[0]->Money(), coins);
    EXPECT_EQ(R(S::CoinRegion)->NumberOfCoinsInRegion(), 2);
    EXPECT_EQ(R(S::Start)->GetNumberOfTroopsOfPlayerInRegion(0), 3);
    EXPECT_EQ(capture.Infos(),
              std::vector<std::string>{"Gracz 0 cofnął przesunięcie 2 jednostki/jednostek z regionu " +
                                       R(S::Start)->GetStringId() +
                                       ", do regioniu: " + R(S::CoinRegion)->GetStringId()});
}

TEST_F(GameStateUndoTest, UndoingASkipReturnsTheActionWithItsAmount) {
    auto game = Start(MakeCard({A(ActionType::PlaceNewArmies, 3), A(ActionType::MoveArmies, 2)}));
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    // Of 3 armies 1 was placed, so the skip dropped the remaining 2 and the next action moved up.
    EXPECT_EQ(Head(*game), "MoveArmiesx2(MoveArmies)");
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoLastMove());
    // The amount is the 2 left at the time of the skip, not the 3 printed on the card.
    EXPECT_EQ(Head(*game), "PlaceNewArmiesx2(PlaceNewArmies)");
    EXPECT_EQ(game->NumberOfExpectedActions(), 2);
    // The record of what was skipped has to go as well, or the state would still differ from the
    // one before the skip.
    EXPECT_FALSE(game->skipedActions.has_value());
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{
                                   "Gracz 0 cofnał pominięcie wykonywania akcji PlaceNewArmies w ilości 2"});
}

TEST_F(GameStateUndoTest, TheBuildersAnswerAndWhatItAdded) {
    auto game = Start(MakeCard({A(ActionType::PlaceNewArmies, 1)}), 3, true);
    GiveBuildersGoods(*game, 0);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 1)));
    // Taken while the offer is at the head. Claim, settlers and skip are each made and undone
    // below and must all lead back to this state.
    const std::string offered = GameStateSnapshot::Of(*game);
    ASSERT_EQ(Head(*game), "DecideIfClaimBuildersx1(DecideIfClaimBuilders)");

    ASSERT_TRUE(game->MakeMove(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, true)));
    // The accepted offer is replaced by one city to build, which the undo has to swap back for the
    // offer.
    EXPECT_EQ(Head(*game), "BuildCityx1(BuildCity)");
    EXPECT_TRUE(game->BuilderCardUsed());
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_FALSE(game->BuilderCardUsed());
    EXPECT_TRUE(SameState(offered, GameStateSnapshot::Of(*game), {"lastCancelled"}));

    // Options taken while the offer waits leave it waiting when they are taken back.
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 2)));
    // Player 2 did not win the bid and still has the start money, so the 2 extra coins are the
    // payment for the settlers. This is why the test needs a third player.
    EXPECT_EQ(game->players[2]->Money(), GameState::GetStartMoneyForPlayersNumber(3) + 2);
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"Gracz: 0 cofnął wybranie karty Settlers"});
    EXPECT_FALSE(game->SettlersCardUsed());
    EXPECT_TRUE(SameState(offered, GameStateSnapshot::Of(*game), {"lastCancelled"}));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    ASSERT_TRUE(game->UndoLastMove());
    EXPECT_TRUE(SameState(offered, GameStateSnapshot::Of(*game), {"lastCancelled"}));
}

TEST_F(GameStateUndoTest, ABuildersUndoThatDoesNotFitFailsAndForgetsTheMove) {
    auto game = Start(MakeCard({A(ActionType::PlaceNewArmies, 1)}), 2, true);
    GiveBuildersGoods(*game, 0);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(S::Start), 1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, true)));
    // This first claim is undone without trouble, which shows that the extra action added below is
    // what makes the second undo fail.
    ASSERT_TRUE(game->UndoLastMove());
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, true)));
    // Placed behind the granted city, so the queue no longer has the shape that the undo of a
    // claim looks for.
    game->expectedActions->push_back(A(ActionType::BuildCity, 1));
    engine::LogCapture capture;
    EXPECT_FALSE(game->UndoLastMove());
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Cofamy ruch decyji wzięcia karty builders, ale w struktura "
                                       "oczekiwanych akcji jest inna od oczekiwanej."});
    // Unlike a refusal, this failure changes the game: no cancelled move is kept and the card no
    // longer counts as used, while the placement and the claim both stay in the list of done
    // moves.
    EXPECT_EQ(game->LastCancelledMove(), nullptr);
    EXPECT_EQ(game->doneMoves.size(), 2u);
    EXPECT_FALSE(game->BuilderCardUsed());
}

// One kind of card. The name also becomes the end of the test name, so it has to be a valid
// identifier part.
struct CardCase {
    const char* name;
    bool twoSets;
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

// Reuses Start from the fixture above and adds only the parameter. WithParamInterface is enough,
// as the base class is already a GoogleTest fixture.
class GameStateCardUndoTest : public GameStateUndoTest, public ::testing::WithParamInterface<CardCase> {};

// A card with one set goes back with its set; with two, the set goes back first.
TEST_P(GameStateCardUndoTest, TheCardGoesBackWithCoinsAndGood) {
    // Left empty, it gives a card with a single set, which needs no selection.
    ActionsList alternative;
    if (GetParam().twoSets) alternative = {A(ActionType::MoveArmies, 1)};
    const auto card = MakeCard({A(ActionType::PlaceNewArmies, 1)}, alternative, GoodInfo(GoodType::Ruby, 1));
    auto game = Start(card);
    const std::string before = GameStateSnapshot::Of(*game);
    ASSERT_TRUE(game->SelectCard(0, 5));
    if (GetParam().twoSets) {
        EXPECT_TRUE(game->CanPlayerUndoCardSelection());
        ASSERT_TRUE(game->SelectActionsSet(0, 1));
        EXPECT_TRUE(game->CanPlayerUndoActionsSetSelection());
        EXPECT_FALSE(game->CanPlayerUndoCardSelection());
        engine::LogCapture capture;
        ASSERT_TRUE(game->UndoActionSetSelection());
        EXPECT_EQ(capture.Infos(), std::vector<std::string>{"Gracz: 0 cofnął wybór zestawu akcji z karty"});
        // Without a chosen set there are no expected actions at all, not even an empty list.
        EXPECT_FALSE(game->expectedActions.has_value());
    }
    // Holds for both cases: the single set was never selected by the player, and the selection
    // between two sets has just been undone.
    EXPECT_FALSE(game->CanPlayerUndoActionsSetSelection());
    EXPECT_TRUE(game->CanPlayerUndoCardSelection());
    // Player 0 did not pay for the bid, so the missing 3 coins are the price of slot 5. The undo
    // has to return them.
    EXPECT_EQ(game->players[0]->Money(), GameState::GetStartMoneyForPlayersNumber(2) - 3);
    engine::LogCapture capture;
    ASSERT_TRUE(game->UndoCardSelection());
    EXPECT_EQ(capture.Infos(), std::vector<std::string>{"Gracz: 0 cofnął wybranie karty"});
    // The very same card object must be back in its slot, as the pointers are compared.
    EXPECT_EQ(game->exposedCards[5], card);
    EXPECT_EQ(game->players[0]->GetAmountOfGood(GoodType::Ruby, false), 0);
    // Nothing is left out of this comparison, because taking back a set or a card records no
    // cancelled move.
    EXPECT_TRUE(SameState(before, GameStateSnapshot::Of(*game)));
}

INSTANTIATE_TEST_SUITE_P(Cards, GameStateCardUndoTest,
                         ::testing::Values(CardCase{"OneSet", false}, CardCase{"TwoSets", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
