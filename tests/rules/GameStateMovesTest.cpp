/*
 * Sends single moves to a game in its action phase and checks both the accepted and the refused
 * ones. Start deals player 0 a card with the wanted actions, which become a queue: a move must
 * match the kind at its head and may use up part of its amount, and a finished action makes room
 * for the next. Refusals go through ExpectRefused, which gets the game, the call and the log line
 * it should produce. The expected numbers rest on the opening position: each of the two players
 * has 3 armies on the start region, 15 in supply and 14 coins.
 */
#include "tests/rules/GameStateFixture.h"

namespace {

// Player 0 on turn in a two-player game on both synthetic maps.
class GameStateMovesTest : public GameStateTest {
  protected:
    // The cards are replaced after the bid and before SelectCard, so index 0 is sure to be the
    // card with the wanted actions. A second call within a test swaps both the game and the board.
    // Map 1 alone is the default; the tests that play the ship ask for maps 1 and 2.
    void Start(ActionsList set, std::vector<int> maps = {1}) {
        game = NewGame(2, 1, false, false, std::move(maps));
        FinishBid(*game, 1, 0);
        UseCards(*game, MakeCard(std::move(set)));
        ASSERT_TRUE(game->SelectCard(0, 0));
    }
    std::unique_ptr<GameState> game;
};

// Three moves of one army use up the action of 3: the region goes from 3 to 6 armies and the
// supply from 15 to 12. The finished action leaves the queue, so only BuildCity is still expected,
// while doneMoves keeps every partial move.
TEST_F(GameStateMovesTest, AnActionMaySpreadOverSeveralSmallerMoves) {
    Start({A(ActionType::PlaceNewArmies, 3), A(ActionType::BuildCity, 1)});
    Region* start = R(SyntheticMaps::Start);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(game->MakeMove(Place(0, start, 1)));
    EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(0), 6);
    EXPECT_EQ(game->players[0]->AvailableTroops(), 12);
    ASSERT_EQ(game->NumberOfExpectedActions(), 1);
    EXPECT_EQ(game->doneMoves.size(), 3u);
    // The kind at the head of the queue is now BuildCity, so a fourth army is refused as the wrong
    // kind, not as too many.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Place(0, start, 1)); },
        "Błąd Fazy Akcji: W tym momencie jest oczekiwany inny rodzaj akcji (ActionType: BuildCity) ze strony "
        "aktualnego gracza. ID Gracza: 0 Akcja: PlaceNewArmies");
    ASSERT_TRUE(game->MakeMove(Build(0, start, 1)));
    EXPECT_EQ(start->GetNumberOfCitiesOfPlayerInRegion(0), 1);
    // With the queue empty the same move gets another line, as there is no expected kind left to
    // name.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Place(0, start, 1)); },
        "Błąd Fazy Akcji: W tym momencie nie jest oczekiwana żanda akcja ze strony aktualnego gracza. ID "
        "Gracza: 0 Akcja: PlaceNewArmies");
}

// One game serves the whole table. That works because a refusal leaves the queue as it was:
// PlaceNewArmies with amount 1 has to be at its head for each case to produce its own line.
TEST_F(GameStateMovesTest, RefusedMovesWriteOneLineAndChangeNothing) {
    Start({A(ActionType::PlaceNewArmies, 1), A(ActionType::MoveArmies, 1)});
    Region* start = R(SyntheticMaps::Start);
    Region* west1 = R(SyntheticMaps::West1);
    // The ending shared by player 0's recruiting moves; cases with another player or action spell
    // theirs out.
    const std::string head = " ID Gracza: 0 Akcja: PlaceNewArmies";
    struct Case {
        std::shared_ptr<MoveInfo> move;
        std::string line;
    };
    const std::vector<Case> cases = {
        {Place(0, start, 2),
         "Błąd Fazy Akcji: Typ akcji jest oczekiwany ze strony aktualnego gracza, ale przekracza oczekwianą "
         "ilość akcji "
         "tego typu do wykonania. Oczekwiano: 1, Zarządano: 2" +
             head},
        {Place(0, start, 0), "Błąd Fazy Akcji: Niepoprawna ilość akcji do wykonania: 0" + head},
        {Place(0, start, -2), "Błąd Fazy Akcji: Niepoprawna ilość akcji do wykonania: -2" + head},
        {Place(0, west1, 1), "Błąd Fazy Akcji: Gracz nie może rekrutować jednostek w tym regionie. Region: " +
                                 west1->GetStringId() + head},
        {Place(1, start, 1),
         "Błąd Fazy Akcji: Teraz jest tura innego gracza. ID Gracza: 1 Akcja: PlaceNewArmies"},
        {Place(0, nullptr, 1), "Błąd Fazy Akcji: Nie zdefiniowano docelowego regionu akcji." + head},
        {std::make_shared<MoveInfo>(0, A(ActionType::PlaceNewArmies, 1), nullptr),
         "Błąd Fazy Akcji: Brak wymaganych danych akcji." + head},
        {Move(0, nullptr, west1, 1),
         "Błąd Fazy Akcji: Nie wskazano regionu, z którego armia ma być przemieszczona. ID "
         "Gracza: 0 Akcja: MoveArmies"},
        {nullptr, "Błąd Fazy Akcji: Niepoprawne ID gracza. ID Gracza: -1 Akcja: NoAction"},
    };
    // The trace shows the expected line of the failing case, since all cases share one assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ExpectRefused(
            *game, [&] { return game->MakeMove(c.move); }, c.line);
    }
    // Takes all 15 armies out of the supply, so an otherwise valid recruitment of 1 finds 0 free.
    game->players[0]->SpendTroops(15);
    ExpectRefused(
        *game, [&] { return game->MakeMove(Place(0, start, 1)); },
        "Błąd Fazy Akcji: Gracz nie ma wystarczającej ilości wolnych wojsk do przeprowadzenia rekrutacji. "
        "Wolne "
        "wojska gracza: 0, wartość rekrutacji: 1" +
            head);
}

// With several faults in one request, the check that comes first in the order of the rules decides.
TEST_F(GameStateMovesTest, WhenSeveralChecksFailTheFirstOneWritesTheLine) {
    Start({A(ActionType::PlaceNewArmies, 1), A(ActionType::MoveArmies, 1)});
    Region* start = R(SyntheticMaps::Start);
    Region* west1 = R(SyntheticMaps::West1);
    Region* east0 = R(SyntheticMaps::East0);
    // With the supply empty, every recruiting case below carries this fault too, and none of them
    // may report it. The order shown is turn, data, queue, region, supply. Placing 2 on West 1,
    // for example, breaks the amount, the region and the supply, and the amount is reported.
    game->players[0]->SpendTroops(15);
    struct Case {
        std::shared_ptr<MoveInfo> move;
        std::string line;
    };
    // Within the data the target comes first: a move lacking both regions reports the target, and
    // so does a destruction with no region and victim 7. Only once the region is given does the
    // victim count, and 7 is no player in a game of two.
    const std::vector<Case> cases = {
        // Not on turn, and no data.
        {std::make_shared<MoveInfo>(1, A(ActionType::PlaceNewArmies, 1), nullptr),
         "Błąd Fazy Akcji: Teraz jest tura innego gracza. ID Gracza: 1 Akcja: PlaceNewArmies"},
        // The data are checked before the queue.
        {Build(0, nullptr, 1),
         "Błąd Fazy Akcji: Nie zdefiniowano docelowego regionu akcji. ID Gracza: 0 Akcja: BuildCity"},
        {Move(0, nullptr, nullptr, 1),
         "Błąd Fazy Akcji: Nie zdefiniowano docelowego regionu akcji. ID Gracza: 0 Akcja: MoveArmies"},
        {Destroy(0, nullptr, 7, 1),
         "Błąd Fazy Akcji: Nie zdefiniowano docelowego regionu akcji. ID Gracza: 0 Akcja: DestroyArmies"},
        {Destroy(0, start, 7, 1),
         "Błąd Fazy Akcji: Podano niepoprawne ID gracza, którego armia ma być zniszczona, lub Settlers . ID "
         "Gracza: 0 Akcja: DestroyArmies"},
        // The queue is checked before the board and the supply.
        {Place(0, west1, 2),
         "Błąd Fazy Akcji: Typ akcji jest oczekiwany ze strony aktualnego gracza, ale przekracza oczekwianą "
         "ilość akcji tego typu do wykonania. Oczekwiano: 1, Zarządano: 2 ID Gracza: 0 Akcja: "
         "PlaceNewArmies"},
        {Move(0, west1, east0, 1),
         "Błąd Fazy Akcji: W tym momencie jest oczekiwany inny rodzaj akcji (ActionType: PlaceNewArmies) ze "
         "strony aktualnego gracza. ID Gracza: 0 Akcja: MoveArmies"},
        // A region he may not recruit in, and no free armies.
        {Place(0, west1, 1), "Błąd Fazy Akcji: Gracz nie może rekrutować jednostek w tym regionie. Region: " +
                                 west1->GetStringId() + " ID Gracza: 0 Akcja: PlaceNewArmies"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ExpectRefused(
            *game, [&] { return game->MakeMove(c.move); }, c.line);
    }

    // No armies in the source and no link to the target.
    Start({A(ActionType::MoveArmies, 1)});
    // Start has built a new board, so the regions have to be fetched again before they can be used
    // with the new game.
    west1 = R(SyntheticMaps::West1);
    east0 = R(SyntheticMaps::East0);
    // The missing armies decide here. With enough armies in the source, a missing link has a line
    // of its own, as LandAndWaterLinks shows.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Move(0, west1, east0, 1)); },
        "Błąd Fazy Akcji: Gracz nie ma wystarczającej ilości wolnych wojsk w regionie do wykonania żądanego "
        "przemieszczenia. Lub region nie ma sąsiada, do którego można by przemieścić wojska. Region: " +
            west1->GetStringId() + " ID Gracza: 0 Akcja: MoveArmies");
}

TEST_F(GameStateMovesTest, BuildingCities) {
    Start({A(ActionType::BuildCity, 1)});
    Region* start = R(SyntheticMaps::Start);
    Region* west1 = R(SyntheticMaps::West1);
    // Empties the supply of 3 cities, so the build on West 1 breaks two rules at once and the one
    // on the start region only the supply rule.
    game->players[0]->SpendCities(3);
    // No army there, and no city left: the region decides.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Build(0, west1, 1)); },
        "Błąd Fazy Akcji: Gracz nie może wybudować miasta w tym regionie. Region: " + west1->GetStringId() +
            " ID Gracza: 0 Akcja: BuildCity");
    ExpectRefused(
        *game, [&] { return game->MakeMove(Build(0, start, 1)); },
        "Błąd Fazy Akcji: Gracz nie ma wystarczającej ilości wolnych miast do wybudowania. ID Gracza: 0 "
        "Akcja: BuildCity");
    // Refills the supply to 3. The refused attempts left the action in the queue, so the build now
    // succeeds and leaves 2.
    game->players[0]->AddAvailableCities(3);
    ASSERT_TRUE(game->MakeMove(Build(0, start, 1)));
    EXPECT_EQ(start->GetNumberOfCitiesOfPlayerInRegion(0), 1);
    EXPECT_EQ(game->players[0]->AvailableCities(), 2);
    EXPECT_FALSE(game->IsAnyActionExpected());
}

TEST_F(GameStateMovesTest, OneArmyStaysOnAMountain) {
    Start({A(ActionType::MoveArmies, 2)});
    Region* start = R(SyntheticMaps::Start);
    Region* west1 = R(SyntheticMaps::West1);
    // Brings the start region down to 2 armies. With the opening 3, moving 2 would leave one
    // behind and the mountain rule would not show.
    start->RemoveTroopsOfPlayerFromRegion(0, 1);
    start->SetMountainToken(true);
    ExpectRefused(
        *game, [&] { return game->MakeMove(Move(0, start, west1, 2)); },
        "Błąd Fazy Akcji: Gracz nie ma wystarczającej ilości wolnych wojsk w regionie do wykonania żądanego "
        "przemieszczenia. Lub region nie ma sąsiada, do którego można by przemieścić wojska. Region: " +
            start->GetStringId() + " ID Gracza: 0 Akcja: MoveArmies");
    // One of the two armies may go. The action allowed 2, so it was the mountain that limited the
    // move.
    ASSERT_TRUE(game->MakeMove(Move(0, start, west1, 1)));
    EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(0), 1);
}

// The game writes back into the move it was given: Decision is created false and becomes true when
// the move collected coins. West 1 holds 2 coins, so the first entry lifts the money from 14 to 16
// and the second adds nothing.
TEST_F(GameStateMovesTest, EnteringARegionTakesItsCoinsOnce) {
    Start({A(ActionType::MoveArmies, 2)});
    Region* start = R(SyntheticMaps::Start);
    Region* west1 = R(SyntheticMaps::West1);
    auto first = Move(0, start, west1, 1);
    ASSERT_TRUE(game->MakeMove(first));
    EXPECT_TRUE(first->ActionData->Decision);
    EXPECT_EQ(game->players[0]->Money(), 16);
    EXPECT_EQ(west1->NumberOfCoinsInRegion(), 0);
    auto second = Move(0, start, west1, 1);
    ASSERT_TRUE(game->MakeMove(second));
    EXPECT_FALSE(second->ActionData->Decision);
    EXPECT_EQ(game->players[0]->Money(), 16);
    // The point is for West 1. On the start region player 0 is down to 1 army against 3 of player
    // 1.
    EXPECT_EQ(game->pointsForRegions[0], 1);
}

TEST_F(GameStateMovesTest, LandAndWaterLinks) {
    Start(
        {A(ActionType::MoveArmies, 1), A(ActionType::MoveArmiesOverWater, 1), A(ActionType::MoveArmies, 1)});
    Region* start = R(SyntheticMaps::Start);
    Region* west2 = R(SyntheticMaps::West2);
    Region* east0 = R(SyntheticMaps::East0);
    // Put on the board directly, without touching the supply or the queue, so West 2 can be a
    // source from the first move.
    west2->AddTroopsOfPlayerToRegion(0, 2);
    ExpectRefused(
        *game, [&] { return game->MakeMove(Move(0, west2, east0, 1)); },
        "Błąd Fazy Akcji: Nie można przemieścić wojsk pomiędzy regionami, pownieważ sąsiadują ze sobą przez "
        "morze podczas gdy wybrano akcję ruchu lądowego. Region Startowy: " +
            west2->GetStringId() + " Region Docelowey: " + east0->GetStringId() +
            " ID Gracza: 0 Akcja: MoveArmies");
    ExpectRefused(
        *game, [&] { return game->MakeMove(Move(0, start, east0, 1)); },
        "Błąd Fazy Akcji: Nie można przemieścić wojsk pomiędzy regionami, pownieważ nie sąsiadują ze sobą. "
        "Region Startowy: " +
            start->GetStringId() + " Region Docelowey: " + east0->GetStringId() +
            " ID Gracza: 0 Akcja: MoveArmies");
    // Neither refusal used up the first land action. This move does, which brings the water action
    // to the head for the next one.
    ASSERT_TRUE(game->MakeMove(Move(0, start, west2, 1)));
    // A move over water may also use a land link.
    ASSERT_TRUE(game->MakeMove(Move(0, west2, start, 1, true)));
    // The water action was spent on a land link, so no crossing is noted so far. The flag is read
    // again below, once a real crossing has been made and the turn has ended.
    EXPECT_FALSE(game->players[0]->PlayerUsedWaterConnection);
    // Two actions are used up, so the front is the last land move. Changing its kind in the queue
    // lets the same turn cross the sea.
    game->expectedActions->front()->ActionType = ActionType::MoveArmiesOverWater;
    ASSERT_TRUE(game->MakeMove(Move(0, west2, east0, 1, true)));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    EXPECT_TRUE(game->players[0]->PlayerUsedWaterConnection);
}

// The ship changes the kind of the waiting MoveArmies action and keeps its amount of 2, so two
// moves of one army still fit. From then on even a land link has to be used with a water move.
TEST_F(GameStateMovesTest, AfterTheShipLandMovesAreRefusedAsTheWrongKind) {
    Start({A(ActionType::MoveArmies, 2)}, {1, 2});
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)));
    Region* start = R(SyntheticMaps::Start);
    Region* west2 = R(SyntheticMaps::West2);
    Region* east0 = R(SyntheticMaps::East0);
    ExpectRefused(
        *game, [&] { return game->MakeMove(Move(0, start, west2, 1)); },
        "Błąd Fazy Akcji: W tym momencie jest oczekiwany inny rodzaj akcji (ActionType: MoveArmiesOverWater) "
        "ze strony aktualnego gracza. ID Gracza: 0 Akcja: MoveArmies");
    auto move = Move(0, start, west2, 1, true);
    ASSERT_TRUE(game->MakeMove(move));
    // The booked move carries the kind the card gave it, for undo.
    EXPECT_EQ(move->ActionInfo->OriginActionType, ActionType::MoveArmies);
    // The army that has just reached West 2 sails on. This is the crossing that sets the water
    // flag, and as the ship made it possible, the ship flag is set with it.
    ASSERT_TRUE(game->MakeMove(Move(0, west2, east0, 1, true)));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    EXPECT_TRUE(game->players[0]->PlayerUsedWaterConnection);
    EXPECT_TRUE(game->players[0]->PlayerUsedAddShipToRegularMovementAction);
}

// The order matters: the card's own water action pays for the crossing, and only then does the
// ship change the remaining land action. That changed action is never used, so the ship flag stays
// false although the ship was played. The turn may end with an action still waiting.
TEST_F(GameStateMovesTest, AWaterCrossingBeforeTheShipSetsOnlyTheWaterFlag) {
    Start({A(ActionType::MoveArmiesOverWater, 1), A(ActionType::MoveArmies, 1)}, {1, 2});
    Region* west2 = R(SyntheticMaps::West2);
    west2->AddTroopsOfPlayerToRegion(0, 2);
    ASSERT_TRUE(game->MakeMove(Move(0, west2, R(SyntheticMaps::East0), 1, true)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddShipToRegularMovementCardMoveInfo(0)));
    ASSERT_TRUE(game->EndPlayersTurn(0));
    EXPECT_TRUE(game->players[0]->PlayerUsedWaterConnection);
    EXPECT_FALSE(game->players[0]->PlayerUsedAddShipToRegularMovementAction);
}

TEST_F(GameStateMovesTest, DestroyingArmies) {
    Start({A(ActionType::DestroyArmies, 2)});
    Region* start = R(SyntheticMaps::Start);
    // 4 is more than the action allows and also more than the 3 armies on the region; the amount
    // allowed by the action is checked first.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Destroy(0, start, 1, 4)); },
        "Błąd Fazy Akcji: Typ akcji jest oczekiwany ze strony aktualnego gracza, ale przekracza oczekwianą "
        "ilość akcji tego typu do wykonania. Oczekwiano: 2, Zarządano: 4 ID Gracza: 0 Akcja: DestroyArmies");
    // Armies of the victim on West 1 do not help an attack on East 0: only those in the target
    // region count.
    R(SyntheticMaps::West1)->AddTroopsOfPlayerToRegion(1, 2);
    ExpectRefused(
        *game, [&] { return game->MakeMove(Destroy(0, R(SyntheticMaps::East0), 1, 1)); },
        "Błąd Fazy Akcji: Docelowy gracz nie ma wystarczającej ilości wojsk w regionie do zniszczenia w "
        "regionie. Region: " +
            R(SyntheticMaps::East0)->GetStringId() + " ID Gracza: 0 Akcja: DestroyArmies");
    // Giving the armies back would take the victim's supply past 18.
    ASSERT_TRUE(game->players[1]->AddAvailableTroops(2));
    // The victim's supply is now 17, and 2 more would make 19. The refusal comes from the player,
    // so its line has no action phase prefix.
    ExpectRefused(
        *game, [&] { return game->MakeMove(Destroy(0, start, 1, 2)); },
        "Gracz P1: Podano niepoprawna ilość wojsk.");
    ASSERT_TRUE(game->players[1]->SpendTroops(2));
    // With the supply back at 15 the same move passes: the victim keeps 1 army on the region and
    // has 17 in supply. Player 0 now holds the region with 3 armies against 1, which earns him the
    // point.
    ASSERT_TRUE(game->MakeMove(Destroy(0, start, 1, 2)));
    EXPECT_EQ(start->GetNumberOfTroopsOfPlayerInRegion(1), 1);
    EXPECT_EQ(game->players[1]->AvailableTroops(), 17);
    EXPECT_EQ(start->RegionOwnerId(), 0);
    EXPECT_EQ(game->pointsForRegions[0], 1);
}

// One of 3 armies is placed before the skip, so the skipped action is recorded with the 2 that
// were left. Each skip removes one action from the queue; with two actions on the card, the third
// skip finds nothing to give up.
TEST_F(GameStateMovesTest, SkipGivesUpTheWholeHeadAction) {
    Start({A(ActionType::PlaceNewArmies, 3), A(ActionType::BuildCity, 1)});
    ASSERT_TRUE(game->MakeMove(Place(0, R(SyntheticMaps::Start), 1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    ASSERT_TRUE(game->skipedActions);
    ASSERT_EQ(game->skipedActions->size(), 1u);
    EXPECT_EQ(game->skipedActions->front()->Amount, 2);
    EXPECT_EQ(game->expectedActions->front()->ActionType, ActionType::BuildCity);
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)));
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetSkipActionMoveInfo(0)); },
        "Błąd Fazy Akcji: W tym momencie nie jest oczekiwana żanda akcja ze strony aktualnego gracza. ID "
        "Gracza: 0 Akcja: SkipAction");
}

TEST_F(GameStateMovesTest, PassEndsTheTurnAndNothingMovesOnceTheGameHasEnded) {
    Start({A(ActionType::PlaceNewArmies, 1)});
    ASSERT_TRUE(game->MakeMove(Place(0, R(SyntheticMaps::Start), 1)));
    ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(0)));
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    // The card taken by player 0 has been replaced, so the row is full again for player 1.
    EXPECT_EQ(game->NumberOfExposedCards(), 6);
    ASSERT_EQ(game->gameStateLog.back()->LogType, GameStateLogType::PlayerTurn);
    // The pass ends the turn but is not counted among the done moves; only the placement is.
    EXPECT_EQ(game->gameStateLog.back()->PlayerTurnInfo->DoneMoves.size(), 1u);
    // The journal and the last completed turn list the same placement, yet their entries must not
    // be one and the same.
    EXPECT_NE(game->gameStateLog.back()->PlayerTurnInfo->DoneMoves[0],
              game->LastCompletedTurn()->DoneMoves[0]);

    // Player 0 leaves while player 1 is on turn, so the game goes on until player 1 has finished
    // that turn.
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(0));
    ASSERT_TRUE(game->SelectCard(1, 0));
    ASSERT_TRUE(game->EndPlayersTurn(1));
    ASSERT_TRUE(game->IsCurrentGameEnded());
    // Asked from the game, so that the refusals below are about the ended game and not about a
    // player who is not on turn.
    const int p = game->CurrentPlayer()->ID();
    ExpectRefused(
        *game, [&] { return game->MakeMove(Place(p, R(SyntheticMaps::Start), 1)); },
        "Błąd Fazy Akcji: Aktualna gra już się zakończyła. ID Gracza: " + std::to_string(p) +
            " Akcja: PlaceNewArmies");
    ExpectRefused(
        *game, [&] { return game->EndPlayersTurn(p); },
        "Błąd Fazy Akcji: Aktualna gra już się zakończyła. ID Gracza: " + std::to_string(p) +
            " Akcja: NoAction");
}

// The bid has not been played, so the phase check refuses the move with its own line, which
// carries neither player nor action.
TEST_F(GameStateMovesTest, MovesOutsideTheActionPhaseAreRefused) {
    game = NewGame(2, 1, false, true);
    ExpectRefused(
        *game, [&] { return game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, 1)); },
        "Obecna faza rozgrywki to nie jest faza akcji!");
}

}  // namespace
