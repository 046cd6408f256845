/*
 * Plays the bidding phase of GameState up to the choice of the starting player. Bids are stored by
 * player id, in whatever sequence they arrive; EndBid then picks a winner, takes the bid from his
 * coins and moves on to SelectPlayerToStartGame, and SelectPlayerToStartGameAfterBid builds
 * playersOrder and opens the Action phase. Calls made in the wrong phase or with bad arguments go
 * through ExpectRefused together with the log line they must write. A surrender during the bid
 * cuts across this path, since it fills in the player's bid and can end the game outright.
 */
#include <set>

#include "tests/rules/GameStateFixture.h"

namespace {

using GameStateBidTest = GameStateTest;

// The index in amounts is the player id, so a shorter list leaves the later players still to bid.
// A failed ASSERT_TRUE returns from this helper alone; the calling test runs on with the bids made
// so far.
void BidAll(GameState& game, const std::vector<int>& amounts) {
    for (std::size_t id = 0; id < amounts.size(); ++id)
        ASSERT_TRUE(game.Bid(static_cast<int>(id), amounts[id]));
}

TEST_F(GameStateBidTest, TieAtTheTopGoesToThePreferredWinnerOrIsDrawnAmongTheLeaders) {
    struct Case {
        int prefered;
        std::vector<int> possibleWinners;
    };
    // Players 1 and 2 lead with 5. Preferring 2 or 1 settles the tie, while 0 (a lower bidder), -1
    // (nobody) and 7 (no such player) fall back to the draw between 1 and 2.
    for (const Case& c : {Case{2, {2}}, Case{1, {1}}, Case{0, {1, 2}}, Case{-1, {1, 2}}, Case{7, {1, 2}}}) {
        SCOPED_TRACE(c.prefered);
        auto game = NewGame(3);
        BidAll(*game, {3, 5, 5});
        const int winner = game->EndBid(c.prefered);
        EXPECT_NE(std::find(c.possibleWinners.begin(), c.possibleWinners.end(), winner),
                  c.possibleWinners.end());
        for (int id = 0; id < 3; ++id) {
            // The winner alone pays: 11 - 5 = 6 coins, while the losers keep their 11 even though
            // they bid 3 or 5.
            EXPECT_EQ(game->players[static_cast<std::size_t>(id)]->Money(), id == winner ? 11 - 5 : 11);
        }
        EXPECT_EQ(game->GamePhase(), GamePhase::SelectPlayerToStartGame);
        EXPECT_EQ(game->bidWinnerID, winner);
        EXPECT_EQ(game->CurrentPlayer()->ID(), winner);
        EXPECT_EQ(game->playersOrder[0], winner);
        ASSERT_EQ(game->gameStateLog.size(), 4u);
        EXPECT_EQ(game->gameStateLog.back()->LogType, GameStateLogType::EndBid);
        EXPECT_EQ(game->gameStateLog.back()->PlayerID, winner);
    }
}

TEST_F(GameStateBidTest, TheRandomTieBreakReachesEveryLeader) {
    std::set<int> winners;
    // A new game is needed for each draw because EndBid leaves the bidding phase. With an even
    // draw, the chance that 40 rounds miss one of the two leaders is 2 * (1/2)^40, about 2 in a
    // million million, so a failure here points at the draw and not at bad luck.
    for (int i = 0; i < 40; ++i) {
        auto game = NewGame(3);
        BidAll(*game, {3, 5, 5});
        winners.insert(game->EndBid(-1));
    }
    EXPECT_EQ(winners, (std::set<int>{1, 2}));
}

TEST_F(GameStateBidTest, SoleHighestBidderWinsWhateverIsPreferred) {
    auto game = NewGame(3);
    BidAll(*game, {5, 3, 4});
    // Player 2 is preferred but bid 4 against 5, and a preference counts only among tied leaders.
    // Player 0 wins and pays 5 of his 11 coins.
    EXPECT_EQ(game->EndBid(2), 0);
    EXPECT_EQ(game->players[0]->Money(), 6);
}

TEST_F(GameStateBidTest, WinningBidOrder) {
    struct Case {
        std::vector<int> bids;
        std::vector<int> order;
    };
    // Higher bids come first and equal bids keep id order: {1, 4, 4} gives 1, 2, 0. The list can
    // be asked for before EndBid, so it does not depend on a winner having been recorded.
    for (const Case& c :
         {Case{{5, 3, 4}, {0, 2, 1}}, Case{{2, 2, 2}, {0, 1, 2}}, Case{{1, 4, 4}, {1, 2, 0}}}) {
        auto game = NewGame(3);
        BidAll(*game, c.bids);
        std::vector<int> ids;
        for (const PlayerInfo* p : game->GetPlayersThatBidInWinningBidOrder()) ids.push_back(p->ID());
        EXPECT_EQ(ids, c.order);
        EXPECT_EQ(game->GetHighestBidValue(), *std::max_element(c.bids.begin(), c.bids.end()));
    }
}

TEST_F(GameStateBidTest, SurrenderedPlayerTakesNoPartInTheDraw) {
    // The draw is random, so one game could pass by luck; twenty make it unlikely that a
    // surrendered player in the draw goes unnoticed.
    for (int i = 0; i < 20; ++i) {
        auto game = NewGame(3);
        ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
        // Surrendering writes 0 as the player's bid, so he no longer holds up the end of the
        // bidding. He is then level with the two others at 0, and has to be left out by his
        // surrendered state, not by his amount.
        EXPECT_EQ(game->bids[1], 0);
        BidAll(*game, {0});
        // BidAll above covered player 0 alone. Player 1 has to be stepped over here, because his
        // bid is already filled in and another one would be refused.
        ASSERT_TRUE(game->Bid(2, 0));
        const int winner = game->EndBid(-1);
        EXPECT_TRUE(winner == 0 || winner == 2);
        // The surrendered player stands at the end of the order.
        EXPECT_EQ(game->playersOrder.back(), 1);
    }
}

// A surrendered player still at "not bid" (a state a record can hold) gets 0 but is passed over by the
// scan, so the one player still in leads alone and no preferred winner can take the bid from him.
TEST_F(GameStateBidTest, ASurrenderedPlayerNotYetAtZeroIsPassedOverByTheScan) {
    auto game = NewGame(2);
    // The flag is set directly because MarkPlayerAsSurrendered would also write the 0 bid, and the
    // state under test would never arise.
    game->players[0]->Surrendered = true;
    ASSERT_EQ(game->bids[0], GameState::NotBidValue);
    ASSERT_TRUE(game->Bid(1, 0));
    EXPECT_EQ(game->EndBid(0), 1);
    EXPECT_EQ(game->bids[0], 0);
    EXPECT_EQ(game->BidWinner()->ID(), 1);
}

TEST_F(GameStateBidTest, RefusedBidsWriteOneLineAndChangeNothing) {
    auto game = NewGame(3);
    ASSERT_TRUE(game->Bid(0, 2));
    // A three-player game starts with 11 coins each, so 12 is the smallest amount that is too
    // high.
    ExpectRefused(
        *game, [&] { return game->Bid(1, 12); },
        "Błąd licytacji: Niepoprawna ilość monet. ID Gracza: 1 Ilość monet: 12");
    ExpectRefused(
        *game, [&] { return game->Bid(1, -1); },
        "Błąd licytacji: Niepoprawna ilość monet. ID Gracza: 1 Ilość monet: -1");
    ExpectRefused(
        *game, [&] { return game->Bid(0, 1); },
        "Błąd licytacji: Gracz o podanym ID już licytował. ID Gracza: 0 Ilość monet: 1");
    ExpectRefused(
        *game, [&] { return game->Bid(3, 1); },
        "Błąd licytacji: Niepoprawny indeks gracza. ID Gracza: 3 Ilość monet: 1");
    // With several faults the first check named decides.
    ExpectRefused(
        *game, [&] { return game->Bid(-1, -5); },
        "Błąd licytacji: Niepoprawny indeks gracza. ID Gracza: -1 Ilość monet: -5");
    // The amount 99 is also out of range, yet the repeated bid is reported. Together with the case
    // above, this fixes the order of checks: player index, then earlier bid, then amount.
    ExpectRefused(
        *game, [&] { return game->Bid(0, 99); },
        "Błąd licytacji: Gracz o podanym ID już licytował. ID Gracza: 0 Ilość monet: 99");
    // EndBid returns the winner's id, or -1 on refusal, so the comparison turns it into the true
    // or false that ExpectRefused works with. Players 1 and 2 are both open; the message names the
    // lower id and his stored -1.
    ExpectRefused(
        *game, [&] { return game->EndBid(-1) != -1; },
        "Błąd licytacji: Nie wszyscy gracze zalicytowali. Nie można zakończyć licytacji! ID Gracza: 1 Ilość "
        "monet: -1");
    ExpectRefused(
        *game, [&] { return game->SelectPlayerToStartGameAfterBid(0, 0); },
        "Obecna faza rozgrywki to nie wybór gracza do rozpoczęcia gry!");
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
    ExpectRefused(
        *game, [&] { return game->Bid(1, 0); },
        "Błąd licytacji: Gracz o podanym ID już licytował. ID Gracza: 1 Ilość monet: 0");
    FinishBid(*game, 0, 0);
    ExpectRefused(
        *game, [&] { return game->Bid(2, 0); }, "Obecna faza rozgrywki to nie jest licytacja!");
    ExpectRefused(
        *game, [&] { return game->EndBid(-1) != -1; }, "Obecna faza rozgrywki to nie jest licytacja!");
}

TEST_F(GameStateBidTest, FirstPlayerChoiceBuildsTheOrderWithSurrenderedPlayersLast) {
    struct Case {
        int surrendered;
        std::vector<int> order;
    };
    for (const Case& c : {Case{-1, {3, 0, 1, 2}}, Case{0, {3, 1, 2, 0}}}) {
        auto game = NewGame(4);
        if (c.surrendered != -1) {
            ASSERT_TRUE(game->MarkPlayerAsSurrendered(c.surrendered));
        }
        for (int id = 0; id < 4; ++id) {
            // A bid of -1 means not bid yet. The surrendered player already stands at 0 and is
            // skipped, since his Bid would fail the assertion.
            if (game->bids[static_cast<std::size_t>(id)] == -1) {
                // Player 2 bids 4 against 1 from the others, which makes him the sole leader, so
                // EndBid(-1) has nothing to draw and the result is fixed.
                ASSERT_TRUE(game->Bid(id, id == 2 ? 4 : 1));
            }
        }
        ASSERT_EQ(game->EndBid(-1), 2);
        ExpectRefused(
            *game, [&] { return game->SelectPlayerToStartGameAfterBid(1, 3); },
            "Błąd fazy wyboru gracza do rozpoczęcia gry: Niepoprawny indeks gracza decydującego o wyborze "
            "gracza rozpoczynającego. ID Gracza: 1");
        ExpectRefused(
            *game, [&] { return game->SelectPlayerToStartGameAfterBid(2, 4); },
            "Błąd fazy wyboru gracza do rozpoczęcia gry: Niepoprawny indeks wybranego gracza. ID Gracza: 4");
        // A wrong chooser and a wrong choice together: the choice is checked first.
        ExpectRefused(
            *game, [&] { return game->SelectPlayerToStartGameAfterBid(1, -1); },
            "Błąd fazy wyboru gracza do rozpoczęcia gry: Niepoprawny indeks wybranego gracza. ID Gracza: -1");
        ASSERT_TRUE(game->SelectPlayerToStartGameAfterBid(2, 3));
        // The order starts at the chosen player 3 and runs round the table: 3, 0, 1, 2. When
        // player 0 has surrendered he moves to the end, giving 3, 1, 2, 0.
        EXPECT_EQ(game->playersOrder, c.order);
        EXPECT_EQ(game->GamePhase(), GamePhase::Action);
        EXPECT_EQ(game->currentOrderNumber, 0);
        EXPECT_EQ(game->CurrentPlayer()->ID(), 3);
        EXPECT_EQ(game->currentPlayersMoneyAtTurnBeginning, 9);
        EXPECT_EQ(game->PlayerSelectedToStartGame()->ID(), 3);
        EXPECT_EQ(game->BidWinner()->ID(), 2);
    }
}

TEST_F(GameStateBidTest, SecondChoiceIsRefused) {
    auto game = NewGame(2);
    FinishBid(*game, 0, 1);
    ExpectRefused(
        *game, [&] { return game->SelectPlayerToStartGameAfterBid(0, 0); },
        "Obecna faza rozgrywki to nie wybór gracza do rozpoczęcia gry!");
}

TEST_F(GameStateBidTest, CurrentPlayerByPhase) {
    auto game = NewGame(3);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 0);
    ASSERT_TRUE(game->Bid(0, 1));
    ASSERT_TRUE(game->Bid(2, 1));
    // While bids are open, the current player is the lowest id without one. Player 2 was free to
    // bid before player 1, so this is no turn to wait for.
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    EXPECT_EQ(game->GetPlayersAmountThatNotBid(), 1);
    EXPECT_TRUE(game->IsCurrentGamePhaseConcurrent());
    ASSERT_TRUE(game->Bid(1, 2));
    EXPECT_EQ(game->EndBid(-1), 1);
    EXPECT_EQ(game->CurrentPlayer()->ID(), 1);
    EXPECT_TRUE(game->GetPlayersThatNotBid().empty());
    EXPECT_EQ(game->GetPlayersThatBid().size(), 3u);
    EXPECT_EQ(game->GetBidLevelOfPlayer(1), 2);
    EXPECT_EQ(game->GetBidLevelOfPlayer(3), -1);
    // EndBid put winner 1 at the head of the order, and the step back from the head wraps round to
    // the last place, held by player 0.
    EXPECT_EQ(game->GetPlayerBeforePlayerInOrder(1)->ID(), 0);
    EXPECT_EQ(game->GetPlayerBeforePlayerInOrder(2)->ID(), 1);

    GameState empty;
    engine::LogCapture capture;
    EXPECT_EQ(empty.CurrentPlayer(), nullptr);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Zażądano aktualnego gracza, ale tak naprawdę nie ma takiego."});
}

TEST_F(GameStateBidTest, HumanPlayersInBidOrder) {
    auto game = NewGame(3, 1, false, false, {1}, {PlayerType::Human, PlayerType::AIEasy, PlayerType::Human});
    ASSERT_TRUE(game->Bid(1, 3));
    std::vector<std::pair<int, int>> got;
    for (const auto& pair : game->GetHumanPlayersInOrder())
        got.emplace_back(pair.PlayerInfo->ID(), pair.OrderNumber);
    // Players without a bid come first and share number 0; the bidder follows with 1. Once
    // everyone has bid, the sequence follows the amounts 5, 3, 1.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {1, 1}}));
    ASSERT_TRUE(game->Bid(0, 5));
    ASSERT_TRUE(game->Bid(2, 1));
    got.clear();
    for (const auto& pair : game->GetHumanPlayersInOrder())
        got.emplace_back(pair.PlayerInfo->ID(), pair.OrderNumber);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 2}}));
}

TEST_F(GameStateBidTest, HumansStillToPlayInTheLastRound) {
    auto game = NewGame(4, 1, false, false, {1},
                        {PlayerType::Human, PlayerType::Human, PlayerType::Human, PlayerType::Human});
    FinishBid(*game, 0, 0);
    UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}));
    auto ids = [](const std::vector<PlayerInfo*>& list) {
        std::vector<int> out;
        for (const PlayerInfo* p : list) out.push_back(p->ID());
        return out;
    };
    for (int turn = 0; turn < 2; ++turn) {
        const int p = game->CurrentPlayer()->ID();
        // Slot 0 costs nothing, so coins cannot stop these turns. The turn may end with the card's
        // placement still undone.
        ASSERT_TRUE(game->SelectCard(p, 0));
        ASSERT_TRUE(game->EndPlayersTurn(p));
    }
    EXPECT_EQ(ids(game->GetNextHumanPlayersListInTurnOrder()), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(game->GetCurrentOrLastHumanPlayer()->ID(), 2);
    // Jump to the last round: nobody before the player on turn plays again.
    while (game->RoundNumber() < game->RoundsAmount() || game->currentOrderNumber < 2) {
        const int p = game->CurrentPlayer()->ID();
        ASSERT_TRUE(game->SelectCard(p, 0));
        ASSERT_TRUE(game->EndPlayersTurn(p));
    }
    EXPECT_EQ(game->currentOrderNumber, 2);
    // Players 0 and 1 have had their last turn. In an earlier round the same position lists 2, 3,
    // 0, 1, since those two play again.
    EXPECT_EQ(ids(game->GetNextHumanPlayersListInTurnOrder()), (std::vector<int>{2, 3}));
}

// When the last player still in surrenders during the bid there is no winner: the bid cannot end and the
// game is over.
TEST_F(GameStateBidTest, EverybodySurrenderingDuringTheBidEndsTheGameWithoutATurnOrder) {
    auto game = NewGame(2, 3);
    ASSERT_TRUE(game->Bid(0, 3));
    ASSERT_TRUE(game->MarkPlayerAsSurrendered(0));
    {
        engine::LogCapture capture;
        ASSERT_TRUE(game->MarkPlayerAsSurrendered(1));
        EXPECT_TRUE(capture.Errors().empty());
    }
    EXPECT_TRUE(game->IsCurrentGameEnded());
    EXPECT_TRUE(game->IsSetOfGamesEnded());
    EXPECT_EQ(game->GamePhase(), GamePhase::Bid);
    EXPECT_EQ(game->bidWinnerID, -1);
    EXPECT_EQ(game->playersOrder, (std::vector<int>{0, 1}));
    // Player 0 had bid 3, but without a winner nobody is charged and he keeps his 14 coins.
    EXPECT_EQ(game->players[0]->Money(), 14);
    ASSERT_EQ(game->players[1]->FinishedGamesResultsCount(), 1);
    ExpectRefused(
        *game, [&] { return game->EndBid(-1) != -1; },
        "Błąd licytacji: Wszyscy gracze się poddali. Nie można wyłonić zwycięzcy licytacji! ID Gracza: -1 "
        "Ilość monet: 0");
}

}  // namespace
