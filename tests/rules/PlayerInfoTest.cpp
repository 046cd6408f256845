/*
 * Exercises the bookkeeping of a single player: coins, the supply of troops and cities, goods from
 * cards and tokens, and the results of finished games. Most tests build a player in the state of a
 * new game, drive it through its public calls and read the outcome back through getters. Refusals
 * are checked from several sides: the returned value, the counts that must stay as they were, and
 * the logged lines. An engine::LogCapture gathers those lines, so it has to exist before the call
 * under test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Log.h"
#include "rules/PlayerInfo.h"
#include "rules/PlayerInfoAndOrderPair.h"

namespace {

using G = GoodType;

// Runs PreparePlayerToNewGame so that a test starts with the full supply of 18 troops and 3
// cities, on which the limits in the bounded cases depend. The default of 5 coins sets the
// spending limit there: 5 is accepted, 6 is refused.
PlayerInfo NewPlayer(int money = 5) {
    PlayerInfo player("Ala", PlayerColor::Green, 1, money, PlayerType::Human);
    player.PreparePlayerToNewGame(money);
    return player;
}

TEST(PlayerInfo, NewPlayerAndNewGame) {
    PlayerInfo player("Ala", PlayerColor::Green, 2, 9, PlayerType::AIHard);
    EXPECT_EQ(player.ID(), 2);
    EXPECT_EQ(player.Money(), 9);
    EXPECT_EQ(player.StartAmountOfMoney(), 9);
    EXPECT_EQ(player.PlayerColor(), PlayerColor::Green);
    EXPECT_EQ(player.PlayerType(), PlayerType::AIHard);
    EXPECT_FALSE(player.Surrendered);

    // The flags and a finished result are set before the new game to tell what it clears from what
    // it keeps. The water connection flag goes back to false, while Surrendered and the list of
    // results survive.
    player.Surrendered = true;
    player.PlayerUsedWaterConnection = true;
    player.AddGameResult(0, 1, 10, 5, 3, 2, 4, 6);
    player.PreparePlayerToNewGame(11);
    EXPECT_EQ(player.Money(), 11);
    EXPECT_EQ(player.AvailableTroops(), 18);
    EXPECT_EQ(player.AvailableCities(), 3);
    EXPECT_FALSE(player.PlayerUsedWaterConnection);
    EXPECT_TRUE(player.Surrendered);
    EXPECT_EQ(player.FinishedGamesResultsCount(), 1);
    // The number on the board follows from what has left the supply: 3 of 18 troops spent gives 3,
    // and the untouched cities give 0.
    EXPECT_TRUE(player.SpendTroops(3));
    EXPECT_EQ(player.TroopsOnBoardNumber(), 3);
    EXPECT_EQ(player.CitiesOnBoardNumber(), 0);
}

// One row of the table: the operation gets the player by reference so it can change it. A null
// error means that the call must succeed without logging an error.
struct BoundedCase {
    const char* name;
    std::function<bool(PlayerInfo&)> operation;
    bool accepted;
    const char* error;  // without the player prefix
};

TEST(PlayerInfo, BoundedOperationsAcceptOrRefuseWithTheirLine) {
    // The limits follow from NewPlayer: 6 coins, 19 troops and 4 cities are each one past what is
    // held. Adding 2147483647 to 5 coins would pass the top of a 32-bit int, so it has to be
    // refused instead of wrapping. Troops and cities start at full supply, where even 1 more is
    // too many; the last row therefore spends 3 cities before giving 3 back.
    const BoundedCase cases[] = {
        {"spend all coins", [](PlayerInfo& p) { return p.SpendMoney(5); }, true, nullptr},
        {"spend zero", [](PlayerInfo& p) { return p.SpendMoney(0); }, true, nullptr},
        {"spend more than held", [](PlayerInfo& p) { return p.SpendMoney(6); }, false,
         "Podano niepoprawna ilość monet do wydania."},
        {"spend negative", [](PlayerInfo& p) { return p.SpendMoney(-1); }, false,
         "Podano niepoprawna ilość monet do wydania."},
        {"recruit too many", [](PlayerInfo& p) { return p.SpendTroops(19); }, false,
         "Podano niepoprawna ilość wojsk do zrekrutowania."},
        {"build too many", [](PlayerInfo& p) { return p.SpendCities(4); }, false,
         "Podano niepoprawna ilość miast do wybudowania."},
        {"add negative coins", [](PlayerInfo& p) { return p.AddAvailableMoney(-2); }, false,
         "Podano niepoprawna ilość monet do dodania."},
        {"add coins past the integer range", [](PlayerInfo& p) { return p.AddAvailableMoney(2147483647); },
         false, "Podano niepoprawna ilość monet do dodania."},
        {"add coins", [](PlayerInfo& p) { return p.AddAvailableMoney(1000); }, true, nullptr},
        {"troops over the full supply", [](PlayerInfo& p) { return p.AddAvailableTroops(1); }, false,
         "Podano niepoprawna ilość wojsk."},
        {"troops negative", [](PlayerInfo& p) { return p.AddAvailableTroops(-1); }, false,
         "Podano niepoprawna ilość wojsk."},
        {"cities over the full supply", [](PlayerInfo& p) { return p.AddAvailableCities(1); }, false,
         "Podano niepoprawna ilość miast."},
        {"cities back after building",
         [](PlayerInfo& p) { return p.SpendCities(3) && p.AddAvailableCities(3); }, true, nullptr},
    };
    for (const auto& c : cases) {
        // A new player for each row keeps an accepted change, such as the 1000 added coins, out of
        // the next row. The copy holds the values a refused call must leave in place.
        PlayerInfo player = NewPlayer();
        const PlayerInfo before = player;
        engine::LogCapture capture;
        EXPECT_EQ(c.operation(player), c.accepted) << c.name;
        if (c.error) {
            // Comparing the whole list demands exactly one error line, so a refusal that logs
            // twice fails as well.
            EXPECT_EQ(capture.Errors(), std::vector<std::string>{std::string("Gracz Ala: ") + c.error})
                << c.name;
            EXPECT_EQ(player.Money(), before.Money()) << c.name;
            EXPECT_EQ(player.AvailableTroops(), before.AvailableTroops()) << c.name;
            EXPECT_EQ(player.AvailableCities(), before.AvailableCities()) << c.name;
        } else {
            EXPECT_TRUE(capture.Errors().empty()) << c.name;
        }
    }
}

TEST(PlayerInfo, GoodsFromCardsAndTokens) {
    PlayerInfo player = NewPlayer();
    // The second argument marks goods that come from tokens. Goods join the whole collection
    // either way, and with true they also count in the token part: the 5 trees give 5 overall but
    // 0 among tokens.
    EXPECT_TRUE(player.AddGoodsToPlayer({G::Tree, 5}, false));
    EXPECT_TRUE(player.AddGoodsToPlayer({G::Universal, 1}, true));
    EXPECT_EQ(player.GetAmountOfGood(G::Universal, true), 1);
    EXPECT_EQ(player.GetAmountOfGood(G::Tree, true), 0);
    EXPECT_EQ(player.GetAmountOfGood(G::Tree, false), 5);
    // Five trees alone score 3. Letting the universal good count as a sixth tree raises this to 6,
    // which is why the best transformation is one Tree.
    EXPECT_EQ(player.GetVictoryPointFromOwnedGoods(true), 6);
    EXPECT_EQ(player.GetVictoryPointFromOwnedGoods(false), 3);
    EXPECT_EQ(player.GetVictoryPointsFromGood(G::Tree), 3);
    EXPECT_EQ(player.GetOptimalTransformedUniversalGoods(), (GoodsCollection{{G::Tree, 1}}));
    // Scoring leaves the player's goods as they were.
    EXPECT_EQ(player.OwnedGoods(), (GoodsCollection{{G::Tree, 5}, {G::Universal, 1}}));

    engine::LogCapture capture;
    EXPECT_FALSE(player.AddGoodsToPlayer({G::NoGood, 1}, false));
    // The player owns 5 trees, but none from tokens, so this take fails. It logs two lines, first
    // from the goods collection and then from the player.
    EXPECT_FALSE(player.TakeGoodsFromPlayer({G::Tree, 1}, true));
    EXPECT_EQ(capture.Errors(), (std::vector<std::string>{
                                    "Próba dodania zasobu typu NoGood do gracza!",
                                    "Nie można zabrać podanych zasobów: Brak zasobów danego typu w zestawie.",
                                    "Gracz Ala: Błąd usunięcia zasobów z kolekcji gracza."}));
    EXPECT_EQ(player.GetAmountOfGood(G::Tree, false), 5);

    EXPECT_TRUE(player.TakeGoodsFromPlayer({G::Universal, 1}, true));
    EXPECT_EQ(player.GetAmountOfGood(G::Universal, true), 0);
    EXPECT_EQ(player.GetAmountOfGood(G::Universal, false), 0);
}

// A token good is held in two collections, so a take that fails in one must be undone in the
// other. Here the token part holds 2 coal and the whole collection 1: taking 2 must end with the
// same 2 and 1.
TEST(PlayerInfo, FailedTakeFromGoodsPutsTheTokenGoodBack) {
    PlayerInfo player = NewPlayer();
    player.AddGoodsToPlayer({G::Coal, 2}, true);
    // Make the whole collection hold less than the token part.
    player.TakeGoodsFromPlayer({G::Coal, 1}, false);
    engine::LogCapture capture;
    EXPECT_FALSE(player.TakeGoodsFromPlayer({G::Coal, 2}, true));
    EXPECT_EQ(player.GetAmountOfGood(G::Coal, true), 2);
    EXPECT_EQ(player.GetAmountOfGood(G::Coal, false), 1);
}

TEST(PlayerInfo, GoodsListsAreCopies) {
    PlayerInfo player = NewPlayer();
    player.AddGoodsToPlayer({G::Iron, 2}, false);
    auto goods = player.OwnedGoods();
    goods[0].Amount = 7;
    auto hard = player.GetOwnedGoodsHardCopy();
    hard.clear();
    EXPECT_EQ(player.GetAmountOfGood(G::Iron, false), 2);
}

TEST(PlayerInfo, GameResultsAndTheirSum) {
    PlayerInfo player = NewPlayer(7);
    player.AddGoodsToPlayer({G::Ruby, 2}, true);
    engine::LogCapture capture;
    // The first argument is the index of the game. Storing at index 2 in an empty list first fills
    // 0 and 1 with null results, one warning each, so the count becomes 3.
    player.AddGameResult(2, 1, 20, 10, 6, 4, 5, 12);
    EXPECT_EQ(capture.Warnings(),
              std::vector<std::string>(
                  2, "Dodawanie pustych wyników ze względu na wysokie gameId - na pewno wszystko jest ok?"));
    ASSERT_EQ(player.FinishedGamesResultsCount(), 3);
    EXPECT_EQ(player.GetGameResult(0), nullptr);
    EXPECT_EQ(player.GetGameResult(-1), nullptr);
    EXPECT_EQ(player.GetGameResult(3), nullptr);
    const auto result = player.GetGameResult(2);
    ASSERT_NE(result, nullptr);
    // Coins and goods are not passed to AddGameResult; they are read from the player at the time
    // of the call.
    EXPECT_EQ(result->Money, 7);
    EXPECT_EQ(result->OwnedGoodsFromTokens, (GoodsCollection{{G::Ruby, 2}}));

    // Index 0 already exists as an empty slot, so it is filled in place. The sum skips the null at
    // index 1: 20 + 5 points, 7 + 7 coins, 2 + 2 rubies. Place is not added up and stays 0.
    player.AddGameResult(0, 2, 5, 3, 1, 1, 2, 4);
    player.AddGoodsToPlayer({G::Ruby, 1}, false);
    const auto sum = player.GetSummedGamesResult();
    EXPECT_EQ(sum->Place, 0);
    EXPECT_EQ(sum->TotalVPs, 25);
    EXPECT_EQ(sum->RegionsVPs, 13);
    EXPECT_EQ(sum->ContinentsVPs, 7);
    EXPECT_EQ(sum->GoodsVPs, 5);
    EXPECT_EQ(sum->OwnedRegions, 7);
    EXPECT_EQ(sum->Money, 14);
    EXPECT_EQ(sum->TroopsOnBoard, 16);
    EXPECT_EQ(sum->OwnedGoods, (GoodsCollection{{G::Ruby, 4}}));
    // A result keeps the goods as they were when the game ended.
    EXPECT_EQ(player.GetGameResult(0)->OwnedGoods, (GoodsCollection{{G::Ruby, 2}}));

    capture.Clear();
    // A negative index is refused with one error and the list keeps its 3 entries.
    player.AddGameResult(-1, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(player.FinishedGamesResultsCount(), 3);
    EXPECT_EQ(capture.Errors().size(), 1u);

    player.CleanFinishedGamesResults();
    EXPECT_EQ(player.FinishedGamesResultsCount(), 0);
}

TEST(PlayerInfo, ColoursByIndex) {
    EXPECT_EQ(PlayerInfo::GetPlayerColorFromIndex(0), PlayerColor::Red);
    EXPECT_EQ(PlayerInfo::GetPlayerColorFromIndex(4), PlayerColor::Yellow);
    EXPECT_EQ(PlayerInfo::GetIndexFromPlayerColor(PlayerColor::Red), 0);
    EXPECT_EQ(PlayerInfo::GetIndexFromPlayerColor(PlayerColor::Purple), 3);
}

TEST(PlayerInfoAndOrderPair, MissingPlayerIsLoggedAndThePairMade) {
    engine::LogCapture capture;
    // A null player does not stop the construction: the error is logged and the order number is
    // still stored.
    PlayerInfoAndOrderPair pair(nullptr, 3);
    EXPECT_EQ(pair.OrderNumber, 3);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Użyto NULL jako obiektu gracza"});
}

}  // namespace
