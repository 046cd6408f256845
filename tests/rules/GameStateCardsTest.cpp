/*
 * Follows a player's turn in the Action phase from taking a row card to the extra cards that alter
 * it. SelectCard charges the slot price and empties the slot; a card with one set fills the
 * expectedActions queue at once, while a card with two waits for SelectActionsSet. MakeMove then
 * works through that queue. Settlers can be used before or after the card is chosen, the ship
 * rewrites queued land moves and needs a chosen set first, and the Builders offer appears once the
 * card's own actions are done. Coins link these steps, because each payment changes what the later
 * checks allow.
 */
#include "tests/rules/GameStateFixture.h"

namespace {

// Player 0 on turn in a two-player game; the row holds a place-and-move card in every slot.
class GameStateCardsTest : public GameStateTest {
  protected:
    // Player 1 wins the bid for 1 coin and names player 0 to start, so the tests begin with 14
    // coins for player 0 and 13 for player 1. Calling Start again replaces the game, which undoes
    // earlier spending, card swaps and moves. The ship tests pass maps {1, 2}, because the default
    // board refuses the ship.
    void Start(bool mountains = false, std::vector<int> maps = {1}) {
        game = NewGame(2, 1, false, mountains, std::move(maps));
        FinishBid(*game, 1, 0);
        UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 2), A(ActionType::MoveArmies, 1)}));
    }
    std::unique_ptr<GameState> game;
};

TEST_F(GameStateCardsTest, OneSetCardIsTakenWithItsSet) {
    Start();
    ASSERT_TRUE(game->SelectCard(0, 3));
    // Slot 3 costs 2 coins, paid on selection. The card's good is credited in the same step,
    // before any of its actions is played.
    EXPECT_EQ(game->players[0]->Money(), 14 - 2);
    EXPECT_EQ(game->players[0]->GetAmountOfGood(GoodType::Coal, false), 1);
    EXPECT_EQ(game->exposedCards[3], nullptr);
    EXPECT_EQ(game->selectedActionSetId, 0);
    ASSERT_TRUE(game->selectedActions);
    // selectedActions points into the chosen card itself and is no separate list, so a change made
    // through it would also change the card.
    EXPECT_EQ(game->selectedActions.get(), &game->selectedActionCard->ActionsInfo);
    ASSERT_EQ(game->NumberOfExpectedActions(), 2);
    // The queue holds copies; its head is handed out as a copy too, the list as the live records.
    EXPECT_NE(game->expectedActions->front(), game->selectedActionCard->ActionsInfo.front());
    game->GetExpectedActionInfo()->Amount = 9;
    EXPECT_EQ(game->expectedActions->front()->Amount, 2);
    game->GetExpectedActions().front()->Amount = 1;
    EXPECT_EQ(game->expectedActions->front()->Amount, 1);
    EXPECT_FALSE(game->IsCardSelectionOperationExpected());
    EXPECT_FALSE(game->IsActionsSetSelectionOperationExpected());

    engine::LogCapture capture;
    // A second card in the same turn is turned down without an error line, unlike the refusals
    // that go through ExpectRefused.
    EXPECT_FALSE(game->SelectCard(0, 1));
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(GameStateCardsTest, CardWithAnAlternativeWaitsForTheSet) {
    Start();
    game->exposedCards[0] = MakeCard({A(ActionType::BuildCity, 1)}, {A(ActionType::DestroyArmies, 1)});
    ASSERT_TRUE(game->SelectCard(0, 0));
    EXPECT_TRUE(game->IsActionsSetSelectionOperationExpected());
    // The queue stays null, not empty, until a set is chosen, so code that reads it must test the
    // pointer first.
    EXPECT_FALSE(game->expectedActions);
    // The valid ids are 0 for ActionsInfo and 1 for AlternativeActionsInfo; 2 and -1 lie just
    // outside on either side.
    for (const int bad : {2, -1}) {
        ExpectRefused(
            *game, [&] { return game->SelectActionsSet(0, bad); },
            "Błąd Fazy Akcji: Brak zestawu akcji o podanym Id ID Gracza: 0 Akcja: NoAction");
    }
    ExpectRefused(
        *game, [&] { return game->SelectActionsSet(1, 1); },
        "Błąd Fazy Akcji: Teraz jest tura innego gracza. ID Gracza: 1 Akcja: NoAction");
    ASSERT_TRUE(game->SelectActionsSet(0, 1));
    EXPECT_EQ(game->selectedActions.get(), &game->selectedActionCard->AlternativeActionsInfo);
    EXPECT_EQ(game->expectedActions->front()->ActionType, ActionType::DestroyArmies);
    // The choice is final: id 0 exists on this card, but set 1 is already in the queue.
    ExpectRefused(
        *game, [&] { return game->SelectActionsSet(0, 0); },
        "Błąd Fazy Akcji: Gracz wybrał już wczesniej zestaw akcji do wykonania ID Gracza: 0 Akcja: NoAction");
}

TEST_F(GameStateCardsTest, SecondSetIdIsRefusedOnAOneSetCard) {
    Start();
    game->exposedCards[0] = MakeCard({A(ActionType::BuildCity, 1)}, {A(ActionType::DestroyArmies, 1)});
    game->exposedCards[1] = MakeCard({A(ActionType::BuildCity, 1)});
    // Taking a one-set card chooses set 0 by itself. Id 1 does not exist on this card, yet the
    // refusal speaks of the earlier choice, so that check comes before the range check.
    ASSERT_TRUE(game->SelectCard(0, 1));
    // Already chosen for a one-set card.
    ExpectRefused(
        *game, [&] { return game->SelectActionsSet(0, 1); },
        "Błąd Fazy Akcji: Gracz wybrał już wczesniej zestaw akcji do wykonania ID Gracza: 0 Akcja: NoAction");
}

TEST_F(GameStateCardsTest, RefusedCardChoices) {
    Start();
    // This leaves 14 - 13 = 1 coin, one short of the price of slot 3.
    game->players[0]->SpendMoney(13);
    ExpectRefused(
        *game, [&] { return game->SelectCard(0, 3); },
        "Błąd Wyboru Kart: Ten gracz nie ma wystarczającej ilości monet by wybrać tę kartę ID Gracza: 0 Id "
        "Karty: 3");
    ExpectRefused(
        *game, [&] { return game->SelectCard(1, 0); },
        "Błąd Wyboru Kart: Teraz jest tura innego gracza. ID Gracza: 1 Id Karty: 0");
    ExpectRefused(
        *game, [&] { return game->SelectCard(0, 6); },
        "Błąd Wyboru Kart: Niepoprawne ID karty. ID Gracza: 0 Id Karty: 6");
    ExpectRefused(
        *game, [&] { return game->EndPlayersTurn(0); },
        "Błąd Fazy Akcji: Gracz nie wybrał jeszcze karty. ID Gracza: 0 Akcja: NoAction");
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetPassMoveInfo(0)); },
        "Błąd Fazy Akcji: Gracz nie wybrał jeszcze karty. ID Gracza: 0 Akcja: NoAction");
}

TEST_F(GameStateCardsTest, SettlersBeforeTheCardAndCoinsAtTheStartOfTheTurn) {
    Start(true);
    game->players[0]->SpendMoney(11);  // 3 coins left
    // Settlers costs 2 coins, and they go to the target player instead of leaving the game: 3
    // becomes 1 for player 0, and 13 becomes 15 for player 1. No card has been taken, so the queue
    // is still null afterwards.
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)));
    EXPECT_EQ(game->players[0]->Money(), 1);
    EXPECT_EQ(game->players[1]->Money(), 13 + 2);
    EXPECT_TRUE(game->SettlersCardUsed());
    EXPECT_EQ(game->SettlersTargetPlayerId(), 1);
    EXPECT_FALSE(game->expectedActions);
    // The start of the turn counted 14 coins; the row slot now costs more than he holds.
    game->currentPlayersMoneyAtTurnBeginning = 3;
    // The two checks read different amounts. CanCurrentPlayerSelectCard goes by the 3 coins
    // recorded for the start of the turn, which cover the price of 2, while SelectCard goes by the
    // 1 coin in hand. A true answer here is therefore no promise that SelectCard will succeed.
    EXPECT_TRUE(game->CanCurrentPlayerSelectCard(3));
    ExpectRefused(
        *game, [&] { return game->SelectCard(0, 3); },
        "Błąd Wyboru Kart: Ten gracz nie ma wystarczającej ilości monet by wybrać tę kartę ID Gracza: 0 Id "
        "Karty: 3");
    // With 1 coin left he could not pay either, but the earlier use is reported, so that check
    // runs before the one for coins.
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)); },
        "Błąd Wyboru Kart: Karta Settlers już została wykorzystana. ID Gracza: 0 Id Karty: -1");
}

TEST_F(GameStateCardsTest, SettlersRefusals) {
    Start(false);
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)); },
        "Błąd Wyboru Kart: Obecna gra nie jest grą z aktywnymi zasadami rozszerzenia Mountains. ID Gracza: 0 "
        "Id Karty: -1");
    Start(true);
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 0)); },
        "Błąd Fazy Akcji: Przy tej akcji nie możemy wskazać samego siebie. Trzeba wskazać innego gracza. ID "
        "Gracza: 0 Akcja: AddSettlersToActions");
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 2)); },
        "Błąd Fazy Akcji: Podano niepoprawne ID gracza, którego armia ma być zniszczona, lub Settlers . ID "
        "Gracza: 0 Akcja: AddSettlersToActions");
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(1, 0)); },
        "Błąd Fazy Akcji: Teraz jest tura innego gracza. ID Gracza: 1 Akcja: AddSettlersToActions");
    // Leaves 1 coin against a price of 2. The refusals above must come first and cost nothing, or
    // this sum would not hold.
    game->players[0]->SpendMoney(13);
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)); },
        "Błąd Wyboru Kart: Tego gracza nie stać by opłacić kartę Settlers. ID Gracza: 0 Id Karty: -1");
}

TEST_F(GameStateCardsTest, SettlersLetsThePlayerRecruitAtTheTargetsCity) {
    Start(true);
    Region* west1 = R(SyntheticMaps::West1);
    west1->AddTroopsOfPlayerToRegion(1, 1);
    west1->AddCityOfPlayerToRegion(1, 1);
    ASSERT_TRUE(game->SelectCard(0, 0));
    // The city in West1 belongs to player 1, so it gives player 0 no right to recruit there. The
    // same move passes below, once Settlers has named player 1 as the target.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Place(0, west1, 1)); },
        "Błąd Fazy Akcji: Gracz nie może rekrutować jednostek w tym regionie. Region: " +
            west1->GetStringId() + " ID Gracza: 0 Akcja: PlaceNewArmies");
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)));
    ASSERT_TRUE(game->MakeMove(Place(0, west1, 1)));
    EXPECT_EQ(west1->GetNumberOfTroopsOfPlayerInRegion(0), 1);
}

TEST_F(GameStateCardsTest, ShipTurnsLandMovesIntoWaterMoves) {
    Start(false, {1, 2});
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)); },
        "Błąd Fazy Akcji: Gracz nie wybrał jeszcze karty. ID Gracza: 0 Akcja: AddShipToActions");
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)));
    // The ship costs 1 coin and slot 0 is free: 14 - 1 = 13.
    EXPECT_EQ(game->players[0]->Money(), 13);
    EXPECT_TRUE(game->AddShipUsedInCurrentTurn());
    // Entry 0 is the placement, which the ship leaves alone; entry 1 is the move. Its type becomes
    // MoveArmiesOverWater while OriginActionType keeps MoveArmies, so the change can still be
    // recognised.
    const ActionInfo& move = *game->expectedActions->at(1);
    EXPECT_EQ(move.ActionType, ActionType::MoveArmiesOverWater);
    EXPECT_EQ(move.OriginActionType, ActionType::MoveArmies);
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)); },
        "Błąd Wyboru Kart: Ten gracz już zapłacił za transformację ruchu na morski w tej trurze. ID Gracza: "
        "0 "
        "Id Karty: -1");
    // The player's flag waits for the end of the turn.
    EXPECT_FALSE(game->players[0]->PlayerUsedAddShipToRegularMovementAction);
    // The turn can end with both actions still queued, and ending it is what carries the ship's
    // use over to the player's own flag.
    ASSERT_TRUE(game->EndPlayersTurn(0));
    EXPECT_TRUE(game->players[0]->PlayerUsedAddShipToRegularMovementAction);
}

TEST_F(GameStateCardsTest, ShipRefusals) {
    Start();
    ASSERT_TRUE(game->SelectCard(0, 0));
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)); },
        "Błąd Wyboru Kart: Obecna gra nie jest grą z aktywnymi zasadami mapy morskiej. ID Gracza: 0 Id "
        "Karty: "
        "-1");
    Start(false, {1, 2});
    game->exposedCards[0] = MakeCard({A(ActionType::BuildCity, 1)});
    ASSERT_TRUE(game->SelectCard(0, 0));
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)); },
        "Błąd Wyboru Kart: Aktualnie wybrany zestaw akcji z karty nie zawiera akcji ruchu wojsk. Statek "
        "można "
        "dodać tylko to kacji normalnego przemieszczania jednostek. ID Gracza: 0 Id Karty: -1");
}

// The card panel asks before the queue exists, so every line of the ship check can be met directly.
TEST_F(GameStateCardsTest, ShipCheckLinesInOrder) {
    Start(false, {1, 2});
    game->exposedCards[0] = MakeCard({A(ActionType::MoveArmies, 1)}, {A(ActionType::BuildCity, 1)});
    const std::string tail = " ID Gracza: 0 Id Karty: -1";
    // The second argument switches on the log lines. Each step below removes the cause of the
    // previous refusal, so the next check in the sequence turn, card, set, coins becomes visible.
    auto check = [&](int player) { return game->CanPlayerSelectAddShipToRegularMovement(player, true); };
    ExpectRefused(
        *game, [&] { return check(1); },
        "Błąd Wyboru Kart: Teraz jest tura innego gracza. ID Gracza: 1 Id Karty: -1");
    ExpectRefused(
        *game, [&] { return check(0); },
        "Błąd Wyboru Kart: Ten Gracz nie wybrał jeszcze karty. Żeby móc dodać statek do normalnego trzeba "
        "najpierw wybrać podstawową kartę i zestaw akcji." +
            tail);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ExpectRefused(
        *game, [&] { return check(0); },
        "Błąd Wyboru Kart: Ten Gracz nie wybrał jeszcze zestawu akcji z wybranej karty. Żeby móc dodać "
        "statek do normalnego trzeba najpierw wybrać podstawową kartę i zestaw akcji." +
            tail);
    ASSERT_TRUE(game->SelectActionsSet(0, 0));
    // Spends whatever is left, so the set with a move is in place and the missing coin is the sole
    // obstacle. Adding 1 coin further down is enough to turn the answer to true.
    game->players[0]->SpendMoney(game->players[0]->Money());
    ExpectRefused(
        *game, [&] { return check(0); },
        "Błąd Wyboru Kart: Tego gracza nie stać by opłacić transformację akcji na ruch morski." + tail);
    // Without logging it only answers.
    engine::LogCapture capture;
    EXPECT_FALSE(game->CanPlayerSelectAddShipToRegularMovement(0, false));
    EXPECT_TRUE(capture.Lines().empty());
    game->players[0]->AddAvailableMoney(1);
    EXPECT_TRUE(game->CanPlayerSelectAddShipToRegularMovement(0, true));

    // A land board refuses before anything else is looked at.
    Start();
    ExpectRefused(
        *game, [&] { return game->CanPlayerSelectAddShipToRegularMovement(1, true); },
        "Błąd Wyboru Kart: Obecna gra nie jest grą z aktywnymi zasadami mapy morskiej. ID Gracza: 1 Id "
        "Karty: -1");
}

TEST_F(GameStateCardsTest, ShipOnASetWhoseMovesAreDoneCostsACoinAndChangesNothing) {
    Start(false, {1, 2});
    game->exposedCards[0] = MakeCard({A(ActionType::MoveArmies, 1), A(ActionType::BuildCity, 1)});
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Move(0, R(SyntheticMaps::West0), R(SyntheticMaps::West1), 1)));
    // The ship check looks at the chosen set, which still lists the finished move, and not at the
    // queue, which holds just BuildCity. The ship is accepted and paid for, but finds no move to
    // change.
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)));
    EXPECT_EQ(game->NumberOfExpectedActions(), 1);
    EXPECT_EQ(game->expectedActions->front()->ActionType, ActionType::BuildCity);
    // The move into West1 brought in 2 coins and the ship took 1, so 14 becomes 15.
    EXPECT_EQ(game->players[0]->Money(), 14 + 2 - 1);
}

TEST_F(GameStateCardsTest, ShipPreviewOfARowCard) {
    Start(false, {1, 2});
    game->exposedCards[2] =
        MakeCard({A(ActionType::BuildCity, 1)}, {A(ActionType::MoveArmies, 2), A(ActionType::BuildCity, 1)});
    ActionsList changed;
    int setId = 0;
    // The first set has no move, so the preview settles on the second and reports it through
    // setId. The changed list holds copies: the card in the row keeps its MoveArmies entry.
    EXPECT_TRUE(game->CanCurrentPlayerAddShipToExposedCard(2, changed, setId));
    EXPECT_EQ(setId, 1);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0]->ActionType, ActionType::MoveArmiesOverWater);
    EXPECT_EQ(changed[0]->OriginActionType, ActionType::MoveArmies);
    EXPECT_EQ(game->exposedCards[2]->AlternativeActionsInfo[0]->ActionType, ActionType::MoveArmies);
    game->players[0]->SpendMoney(12);  // 2 coins: the slot costs 1, the ship 1
    EXPECT_TRUE(game->CanCurrentPlayerAddShipToExposedCard(2, changed, setId));
    game->players[0]->SpendMoney(1);
    EXPECT_FALSE(game->CanCurrentPlayerAddShipToExposedCard(2, changed, setId));
    // The list still has two entries after a false answer, so callers must go by the return value
    // and not by whether the list is empty.
    EXPECT_EQ(changed.size(), 2u);
}

TEST_F(GameStateCardsTest, BuildersOfferAfterTheCardsActions) {
    Start(true);
    game->exposedCards[0] = MakeCard({A(ActionType::PlaceNewArmies, 1)});
    // Holding these goods is what brings up the offer once the placement below has emptied the
    // queue.
    for (const GoodInfo& good : GameState::GetBuildersGoodsCollection())
        game->players[0]->AddGoodsToPlayer(good, false);
    ASSERT_TRUE(game->SelectCard(0, 0));
    ASSERT_TRUE(game->MakeMove(Place(0, R(SyntheticMaps::West0), 1)));
    ASSERT_EQ(game->NumberOfExpectedActions(), 1);
    EXPECT_TRUE(game->expectedActions->front()->Equals(&GameState::decideIfClaimBuildersActionInfo));
    // A skip is not an answer: the offer comes back at once.
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    ASSERT_EQ(game->NumberOfExpectedActions(), 1);
    EXPECT_EQ(game->expectedActions->front()->ActionType, ActionType::DecideIfClaimBuilders);

    // Declining is played on a copy, so that both answers start from the same pending offer and
    // the refusal does not use it up for the acceptance below.
    auto declining = std::unique_ptr<GameState>(game->Clone(nullptr));
    ASSERT_TRUE(declining->MakeMove(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, false)));
    EXPECT_FALSE(declining->BuilderCardUsed());
    EXPECT_FALSE(declining->IsAnyActionExpected());

    ASSERT_TRUE(game->MakeMove(MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, true)));
    EXPECT_TRUE(game->BuilderCardUsed());
    EXPECT_TRUE(game->buildersCardUsedInCurrentTurn);
    ASSERT_EQ(game->NumberOfExpectedActions(), 1);
    // Accepting replaces the question in the queue with the Builders action itself, which the
    // player then still has to play. Declining left nothing in the queue.
    EXPECT_TRUE(game->expectedActions->front()->Equals(&GameState::buildersCardAction));
    // Goods are held, not paid.
    EXPECT_EQ(game->players[0]->GetAmountOfGood(GoodType::Carrot, false), 2);
}

}  // namespace
