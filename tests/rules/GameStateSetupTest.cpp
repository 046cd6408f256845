/*
 * Checks how a GameState comes into being and what it reports before much has been played: start
 * values, tokens on the board, the card row and points, along with the checks in the GameStateLog
 * constructors. The invalid input tried here is logged rather than thrown, so the tests for it
 * open a LogCapture before the call and compare the lines. Successful construction also makes the
 * object the current instance, a single slot behind static functions, so the order in which games
 * are created, activated and destroyed matters.
 */
#include <algorithm>

#include "rules/Continent.h"
#include "rules/GlobalConsts.h"
#include "tests/rules/GameStateFixture.h"

namespace {

struct PlayerCountCase {
    int players;
    int startMoney;
    int rounds;
    // 31 cards in the deck and 6 in the row make 37 for two to four players; with five players
    // there are 42.
    int deckCards;  // the built-in list less the six cards of the row
};

class GameStatePlayerCountTest : public GameStateTest,
                                 public ::testing::WithParamInterface<PlayerCountCase> {};

TEST_P(GameStatePlayerCountTest, StartCoinsRoundsAndSupplyFollowThePlayerCount) {
    const PlayerCountCase c = GetParam();
    EXPECT_EQ(GameState::GetStartMoneyForPlayersNumber(c.players), c.startMoney);
    EXPECT_EQ(GameState::GetRoundsAmountForPlayersNumber(c.players), c.rounds);

    auto game = NewGame(c.players);
    EXPECT_EQ(GameState::GameStateInstance(), game.get());
    EXPECT_EQ(game->GamePhase(), GamePhase::Bid);
    EXPECT_EQ(game->GameNumber(), 1);
    EXPECT_EQ(game->RoundNumber(), 1);
    EXPECT_EQ(game->RoundsAmount(), c.rounds);
    EXPECT_EQ(game->NumberOfExposedCards(), 6);
    EXPECT_EQ(static_cast<int>(game->deck->Cards().size()), c.deckCards);
    EXPECT_TRUE(game->gameStateLog.empty());
    for (int id = 0; id < c.players; ++id) {
        const PlayerInfo& p = *game->players[static_cast<std::size_t>(id)];
        EXPECT_EQ(p.Money(), c.startMoney);
        EXPECT_EQ(p.AvailableTroops(), 15);
        // Each player begins with three armies on the start region, so nobody holds a majority
        // there and it brings no one a point.
        EXPECT_EQ(R(SyntheticMaps::Start)->GetNumberOfTroopsOfPlayerInRegion(id), 3);
        // -1 marks a bid not made yet; 0 could not serve, since it is a valid bid.
        EXPECT_EQ(game->bids[static_cast<std::size_t>(id)], -1);
        EXPECT_EQ(game->playersOrder[static_cast<std::size_t>(id)], id);
    }
    // Mountain rules are off: both of their cards count as gone.
    EXPECT_TRUE(game->BuilderCardUsed());
    EXPECT_TRUE(game->SettlersCardUsed());
}

// More players start with fewer coins and play fewer rounds: two get 14 coins and 13 rounds, five
// get 8 and 7. The lambda builds names such as 2Players.
INSTANTIATE_TEST_SUITE_P(Counts, GameStatePlayerCountTest,
                         ::testing::Values(PlayerCountCase{2, 14, 13, 31}, PlayerCountCase{3, 11, 10, 31},
                                           PlayerCountCase{4, 9, 8, 31}, PlayerCountCase{5, 8, 7, 36}),
                         [](const auto& info) { return std::to_string(info.param.players) + "Players"; });

TEST_F(GameStateTest, RefusedSetUpsLogTheirLinesAndLeaveTheCurrentInstance) {
    auto current = NewGame(2);
    struct Case {
        const char* name;
        // A function rather than a ready object, so that construction happens while the capture is
        // listening.
        std::function<std::unique_ptr<GameState>()> make;
        // The complete list in order: a set-up with two faults logs a line for both, not just for
        // the first.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"one seat",
         [] {
             NewGameData::PlayersList seats{
                 NewGameData::PlayerData("A", PlayerColor::Red, PlayerType::Human)};
             return std::make_unique<GameState>(&seats, SyntheticMaps::CreateBoard(), false, 1, false, false);
         },
         {"Nie można zainicjalizować GameState - Błędna lista graczy."}},
        {"six players",
         [] {
             return std::make_unique<GameState>(MakePlayers(6), SyntheticMaps::CreateBoard(), false, 1, false,
                                                false);
         },
         {"Niepoprawna ilość graczy!: 6"}},
        {"no board and no games",
         [] { return std::make_unique<GameState>(MakePlayers(2), nullptr, false, 0, false, false); },
         {"Przekazano null zamiast obiektu planszy!", "Niepoprawna ilość gier do rozegrania: 0"}},
        {"ids 0 and 2",
         [] {
             GameState::PlayersList players;
             players.push_back(std::make_unique<PlayerInfo>("A", PlayerColor::Red, 0, 14, PlayerType::Human));
             // An id has to equal the index in the list, as players and bids are indexed by id;
             // here id 2 sits at index 1.
             players.push_back(
                 std::make_unique<PlayerInfo>("B", PlayerColor::Blue, 2, 14, PlayerType::Human));
             return std::make_unique<GameState>(std::move(players), SyntheticMaps::CreateBoard(), false, 1,
                                                false, false);
         },
         {"ID gracza nie zgadza się z miejscem w podanej tablicy graczy. Id gracza: 2 Indeks w tablicy: 1"}},
        {"no players",
         [] {
             return std::make_unique<GameState>(GameState::PlayersList{}, SyntheticMaps::CreateBoard(), false,
                                                1, false, false);
         },
         {"Pusta tablica graczy!", "Niepoprawna ilość graczy!: 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture capture;
        auto refused = c.make();
        EXPECT_EQ(capture.Errors(), c.lines);
        EXPECT_EQ(refused->GamePhase(), GamePhase::NoPhase);
        EXPECT_TRUE(refused->players.empty());
        // Checked while the refused object is alive. The next pass then shows that its destruction
        // did not clear the slot either.
        EXPECT_EQ(GameState::GameStateInstance(), current.get());
    }
}

TEST_F(GameStateTest, SeatListBecomesPlayersInSeatOrder) {
    NewGameData::PlayersList seats{NewGameData::PlayerData("Ann", PlayerColor::Green, PlayerType::Human),
                                   NewGameData::PlayerData("Bob", PlayerColor::Yellow, PlayerType::AIHard),
                                   NewGameData::PlayerData("Cid", PlayerColor::Red, PlayerType::AIEasy)};
    board = SyntheticMaps::CreateBoard();
    // The 3 is the number of games in the set and the last true makes the game multiplayer, as the
    // checks below confirm.
    GameState game(&seats, board, false, 3, false, true);
    ASSERT_EQ(game.NumberOfPlayers(), 3);
    EXPECT_EQ(game.players[1]->Name(), "Bob");
    EXPECT_EQ(game.players[1]->PlayerColor(), PlayerColor::Yellow);
    EXPECT_EQ(game.players[1]->PlayerType(), PlayerType::AIHard);
    EXPECT_EQ(game.players[2]->ID(), 2);
    EXPECT_EQ(game.players[2]->Money(), 11);
    EXPECT_EQ(game.GamesAmountInSet(), 3);
    EXPECT_TRUE(game.MultiplayerGame());
    EXPECT_EQ(game.StartTimeInMiliseconds(), GlobalConsts::NowTimeInMilliseconds());
    EXPECT_EQ(game.GetNumberOfHumanPlayers(), 1);
}

TEST_F(GameStateTest, GeneratedPlayersAndTheDefaultBoard) {
    // Given just a count and a null board, this constructor makes its own players and board, while
    // the one that takes a player list refuses a null board. Names count from 1 and indexes from
    // 0, so players[0] is Player1.
    GameState game(3, nullptr);
    ASSERT_EQ(game.NumberOfPlayers(), 3);
    EXPECT_EQ(game.players[0]->Name(), "Player1");
    EXPECT_EQ(game.players[2]->PlayerColor(), PlayerColor::Blue);
    EXPECT_EQ(game.players[2]->PlayerType(), PlayerType::AIEasy);
    ASSERT_TRUE(game.Board());
    EXPECT_TRUE(game.GoodsTokenGame());
}

TEST_F(GameStateTest, GoodTokensFillSlotsAndMountainTokensFiveRegions) {
    auto game = NewGame(2, 1, true, true);
    int slots = 0;
    int mountains = 0;
    for (const Region* region : board->GetRegions()) {
        if (region->HasGoodToken()) {
            ++slots;
            EXPECT_TRUE(GoodInfo::IsGoodTypeBasic(region->GoodToken()));
        } else {
            EXPECT_EQ(region->GoodToken(), GoodType::NoGood);
        }
        mountains += region->MountainToken() ? 1 : 0;
    }
    EXPECT_EQ(slots, 2);
    EXPECT_EQ(mountains, 5);
    EXPECT_FALSE(game->BuilderCardUsed());
    EXPECT_FALSE(game->SettlersCardUsed());
}

TEST_F(GameStateTest, TenGoodTokensGoToTheFirstTenSlotsInRegionOrder) {
    engine::LogCapture capture;
    // This map list gives a board with twelve slots, two more than the ten tokens of the start
    // set.
    auto game = NewGame(2, 1, true, false, {1, 1, 1, 1, 1, 1});
    std::vector<bool> filled;
    std::vector<GoodType> placed;
    for (const Region* region : board->GetRegions()) {
        if (!region->HasGoodToken()) continue;
        filled.push_back(region->GoodToken() != GoodType::NoGood);
        if (filled.back()) placed.push_back(region->GoodToken());
    }
    EXPECT_EQ(filled,
              (std::vector<bool>{true, true, true, true, true, true, true, true, true, true, false, false}));
    // The whole start set, each token once.
    std::sort(placed.begin(), placed.end());
    // Sorted like the placed tokens, since their order on the board is not part of this check.
    std::vector<GoodType> all = GameState::getGoodTokensStartSet();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(placed, all);
    // Running out of tokens is a normal outcome: it is logged as information and must not appear
    // among the errors.
    EXPECT_TRUE(capture.Errors().empty());
    EXPECT_EQ(capture.Texts(engine::LogLevel::Info),
              std::vector<std::string>{"Zabrakło tokenów do początkowego rozstawienia!"});
}

TEST_F(GameStateTest, MountainTokensCoverABoardOfFewerThanFiveRegions) {
    auto game = NewGame(2, 1, false, true, {2});
    const std::vector<Region*> regions = board->GetRegions();
    // Guards the premise: with more than five regions the loop below would demand tokens that are
    // not handed out.
    ASSERT_LT(regions.size(), 5u);
    for (const Region* region : regions) EXPECT_TRUE(region->MountainToken());
}

TEST_F(GameStateTest, SeaMapsAndCityPowerComeFromTheBoard) {
    auto land = NewGame(2);
    EXPECT_FALSE(land->SeaMapRulesApplied());
    EXPECT_EQ(land->CityPower(), 1);
    // Choosing maps 1 and 2 is enough to turn the sea rules on and raise the power of a city from
    // 1 to 2.
    auto sea = NewGame(2, 1, false, false, {1, 2});
    EXPECT_TRUE(sea->SeaMapRulesApplied());
    EXPECT_EQ(sea->CityPower(), 2);
}

// A new game is still in the bid of its first round, so it has not ended and the set may not move
// on.
TEST_F(GameStateTest, NewGameDuringARunningGameIsRefused) {
    auto game = NewGame(2);
    ExpectRefused(
        *game, [&] { return game->StartNewGameInSet(); },
        "Nie można rozpocząć nowej gry w aktualnej serii, bo aktualna gra się jeszcze nie zakończyła.");
}

TEST_F(GameStateTest, CardRowQueries) {
    auto game = NewGame(2);
    EXPECT_EQ(game->GetExposedCardCost(5), 3);
    EXPECT_EQ(game->GetExposedCardCost(0), 0);
    // The first index past the row and the one just below it. Both return 0, which is also the
    // true price of slot 0, so the logged line is what tells an error from a free card.
    for (const int bad : {6, -1}) {
        engine::LogCapture capture;
        EXPECT_EQ(game->GetExposedCardCost(bad), 0);
        EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Karta o podanym ID nie istnieje. Podany ID: " +
                                                             std::to_string(bad)});
    }
    engine::LogCapture capture;
    EXPECT_EQ(game->GetExposedCard(6), nullptr);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Podano niepoprawny indeks karty."});
    EXPECT_EQ(game->GetExposedCard(2), game->exposedCards[2]);
}

TEST_F(GameStateTest, GoodsLeftCountRowAndDeck) {
    auto game = NewGame(2);
    UseCards(*game, MakeCard({A(ActionType::PlaceNewArmies, 1)}, {}, GoodInfo(GoodType::Universal, 1)), 4);
    game->exposedCards[0] = MakeCard({A(ActionType::PlaceNewArmies, 1)}, {}, GoodInfo(GoodType::Ruby, 2));
    EXPECT_EQ(game->GetNumberOfGoodsLeftOfType(GoodType::Ruby, false), 2);
    // With true, universal goods count as rubies as well: 2 from the replaced card, 5 from the
    // rest of the row and 4 from the deck, 11 together. With false just the 2 rubies are counted.
    EXPECT_EQ(game->GetNumberOfGoodsLeftOfType(GoodType::Ruby, true), 2 + 5 + 4);
}

TEST_F(GameStateTest, CurrentInstanceLifecycle) {
    // Cleaning with nothing current does nothing.
    GameState::CleanInstance();
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);

    auto first = NewGame(2);
    auto second = NewGame(3);
    EXPECT_EQ(GameState::GameStateInstance(), second.get());
    first->SetThisInstanceAsCurrent(nullptr);
    EXPECT_EQ(GameState::GameStateInstance(), first.get());

    // Cleaning lets go of the board: once the scene drops it too, it is gone.
    std::weak_ptr<Board> firstBoard = first->Board();
    // Other owners have to let go first. One still holding the board would keep it alive, and
    // expired() would stay false whatever CleanInstance did.
    second.reset();
    board.reset();
    // The object behind first lives on after this: cleaning empties the slot and takes the board
    // from the game but does not destroy it.
    GameState::CleanInstance();
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
    EXPECT_EQ(first->Board(), nullptr);
    EXPECT_TRUE(firstBoard.expired());

    // Destroying the current object clears the slot.
    auto third = NewGame(2);
    third.reset();
    EXPECT_EQ(GameState::GameStateInstance(), nullptr);
}

TEST_F(GameStateTest, PointsFollowOwnerChangesAndGoodTokensMoveWithTheRegion) {
    auto game = NewGame(2, 1, true);
    Region* west2 = R(SyntheticMaps::West2);
    ASSERT_TRUE(west2->SetGoodToken(GoodType::Ruby));
    // The start region is tied at three armies each, so West2 is the one that brings player 0 his
    // single point.
    west2->AddTroopsOfPlayerToRegion(0, 1);
    EXPECT_EQ(game->GetPlayersVictoryPoinstForRegions(0), 1);
    EXPECT_EQ(game->players[0]->GetAmountOfGood(GoodType::Ruby, true), 1);
    // Two armies against one change the owner, and the point and the Ruby go with the region.
    west2->AddTroopsOfPlayerToRegion(1, 2);
    EXPECT_EQ(game->GetPlayersVictoryPoinstForRegions(0), 0);
    EXPECT_EQ(game->GetPlayersVictoryPoinstForRegions(1), 1);
    EXPECT_EQ(game->players[0]->GetAmountOfGood(GoodType::Ruby, false), 0);
    EXPECT_EQ(game->players[1]->GetAmountOfGood(GoodType::Ruby, true), 1);
    // Player 1 holds two of the three West regions: the continent is his.
    R(SyntheticMaps::West1)->AddTroopsOfPlayerToRegion(1, 1);
    EXPECT_EQ(game->GetPlayersVictoryPointsForContinents(1), 2);
    const int goods = game->players[1]->GetVictoryPointFromOwnedGoods(true);
    // West1 and West2 give 2, the continent gives 2 more, and the goods come on top.
    EXPECT_EQ(game->GetPlayersVictoryPoints(1), 2 + 2 + goods);

    engine::LogCapture capture;
    EXPECT_EQ(game->GetPlayersVictoryPoints(5), 0);
    EXPECT_EQ(capture.Errors(), std::vector<std::string>{"Podano niepoprawne ID gracza."});
}

TEST_F(GameStateTest, JournalEntryChecks) {
    engine::LogCapture capture;
    // Both -1 values are wrong for a bid, and the constructor reports each of them instead of
    // stopping at the first.
    GameStateLog bid(GameStateLogType::PlayerBid, -1, -1);
    EXPECT_EQ(
        capture.Errors(),
        (std::vector<std::string>{"Pole Id gracza jest wymagane. Wskazuje kto się poddał/zalicytował/wygrał  "
                                  "licytację/lub został wybrany do zaczęćia gry po licytacji.",
                                  "Przy podanym typie loga pole wartości zalicytowania jest wymagane"}));
    capture.Clear();
    GameStateLog turn(GameStateLogType::PlayerTurn, 1, 0);
    EXPECT_EQ(capture.Errors(),
              std::vector<std::string>{"Do podanego typu loga należy użyć innego konstruktora."});
    ComplexPlayerTurnInfo info(2, 3, 0, false, false, -1, {});
    // Type and player are derived from the turn info: player 2 and card 3 go in and are read back
    // below, while BidValue is 0 because a turn carries no bid.
    GameStateLog fromTurn(info);
    EXPECT_EQ(fromTurn.LogType, GameStateLogType::PlayerTurn);
    EXPECT_EQ(fromTurn.PlayerID, 2);
    EXPECT_EQ(fromTurn.BidValue, 0);
    EXPECT_EQ(fromTurn.PlayerTurnInfo->SelectedActionCardId, 3);
}

}  // namespace
