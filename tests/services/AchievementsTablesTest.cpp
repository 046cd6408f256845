/*
 * Checks which achievement numbers a finished turn or a finished game unlocks for player 0 and
 * which stay locked, using two tables. A row holds a function that arranges the board, goods,
 * coins or stored counters, then the expected numbers and the settings of the game. Run empties
 * the store, makes a new game, ends the bid, applies the arrangement, plays on, and asks the
 * achievements manager. Rows share the fixture's game and store, so their functions must look
 * things up when Run calls them, not while the table is built. A last test compares the tables
 * with the total number of achievements.
 */
#include <set>

#include "tests/services/AchievementsFixture.h"

namespace {

using PT = PlayerType;

// One turn of player 0, who won the bid and starts: an arrangement of the board and counters, an optional
// Settlers card, one card and its moves, then the end-of-turn check.
struct TurnCase {
    // Shown by SCOPED_TRACE when a check fails, so it should tell rows apart. The rows fill these
    // fields by position: a field added anywhere but at the end shifts the values after it, and
    // between bool and int literals that may still compile.
    const char* name;
    // May be null when the row needs nothing beyond the finished bid; Run tests it before the
    // call.
    std::function<void()> arrange;
    ActionsList card;
    // A function rather than a ready list, because the moves hold regions of the game that Run
    // makes for the row.
    std::function<std::vector<std::shared_ptr<MoveInfo>>()> moves;
    // These two lists name only the numbers a row is about. The same plain win unlocks nine
    // numbers in the first end-of-game row, while the row for ten wins lists just 1 and 2.
    std::vector<int> unlocked;
    std::vector<int> locked;
    // Passed to MakeGame. A row that needs other maps or a Settlers target has to write this value
    // out as well, since the later fields can be reached only through it.
    bool mountains = false;
    // Map numbers in play. The position in this list, not the number, is the first part of a
    // FullRegionID.
    std::vector<int> maps{1};
    // The player passed to the Settlers move. A negative value means that no Settlers move is
    // made; 0 would count as a player.
    int settlersTarget = -1;
};

// One game played to its end after an arrangement, then the end-of-game check.
struct EndCase {
    const char* name;
    std::function<void()> arrange;
    std::vector<int> unlocked;
    std::vector<int> locked;
    // One entry for each player, so its size is also the number of players. Entry 0 is the human
    // whose achievements are checked, and the rest decide the rows about easy, medium and hard
    // opponents.
    std::vector<PlayerType> types{PT::Human, PT::AIEasy};
    std::vector<int> maps{1};
    bool goods = false;
    bool mountains = false;
    bool online = false;
    // These two are separate arguments of FinishBid. The rows in which a hard computer started set
    // both to 1; their twins with 0 and 0 differ only in who starts, which is what 43 and 44 turn
    // on.
    int bidWinner = 0;
    int firstPlayer = 0;
    // How far the clock is moved on before the closing passes. The limit is tried from both sides:
    // 480000 is 8 * 60 * 1000, eight minutes exactly, and unlocks 56, while 480001 does not.
    int elapsedMilliseconds = 0;
    // Map number 3 answered by the first synthetic map with this many continents (2 or 4); 0 leaves it.
    int map3Continents = 0;
};

// The first synthetic map as map number 3, with two continents of one region each added when asked.
MapTemplate Map3(int continents) {
    MapTemplate map = SyntheticMaps::First();
    // The number and the name must fit the key "Maps/Map 03" under which Run registers the
    // template and the 3 that the rows put into maps.
    map.number = 3;
    map.name = "Map 03";
    // Starts at 2 because the synthetic map already fills indexes 0 and 1. With 4 the loop adds
    // "Extra 2" and "Extra 3" at those indexes; with 2 it adds nothing.
    for (int extra = 2; extra < continents; ++extra) {
        MapContinentTemplate continent;
        continent.name = "Extra " + std::to_string(extra);
        continent.regions.emplace_back();
        // Must come before the move below, which leaves the local continent without a dependable
        // name.
        continent.regions.back().name = continent.name + " 0";
        map.continents.push_back(std::move(continent));
    }
    return map;
}

// The tables are members so that their functions can use the fixture's helpers through this. Each
// of the two Run overloads plays one row, and the type of the row picks the overload.
class AchievementsTablesTest : public AchievementsTest {
  protected:
    // Player 0's answer to the Builders offer. The rows make it after the card's action and before
    // the pass that ends the turn.
    std::shared_ptr<MoveInfo> Decide(bool claim) {
        return MoveInfo::GetDecideIfClaimBuildersCardMoveInfo(0, claim);
    }
    // Gives player 0 exactly the amounts of the Builders collection, read from GameState, so the
    // rows stay right if that collection changes.
    void GiveBuildersGoods() {
        for (const GoodInfo& good : GameState::GetBuildersGoodsCollection())
            Give(0, good.GoodType, good.Amount);
    }
    // Keeps the board's own order. The heartland rows take regions from the front of this list,
    // and start cities are left out because the starting armies already stand there.
    std::vector<Region*> NonStartRegions() const {
        std::vector<Region*> regions;
        for (Region* region : board->GetRegions())
            if (!region->IsStartCity()) regions.push_back(region);
        return regions;
    }

    // Builds the rows without playing anything. The local helpers are copied into the functions
    // that need them, since the rows outlive this call; a capture by reference would dangle by the
    // time Run uses it.
    std::vector<TurnCase> TurnCases() {
        using M = std::vector<std::shared_ptr<MoveInfo>>;
        const ActionsList place{A(ActionType::PlaceNewArmies, 1)};
        const ActionsList build{A(ActionType::BuildCity, 1)};
        // Adds one army to the counts a row has arranged. Rows that use it must therefore stop one
        // short of the number they want to reach.
        auto placeAtStart = [this] { return M{Place(0, R(W0), 1)}; };
        auto buildAtStart = [this] { return M{Build(0, R(W0), 1)}; };
        // The card's action skipped, so that the turn itself changes no points.
        auto skip = [] { return M{MoveInfo::GetSkipActionMoveInfo(0)}; };
        // Sets the stored count just below a limit so that the turn's own army makes the step: 48
        // + 1 = 49 leaves 5 locked, 49 + 1 = 50 unlocks it.
        auto recruited = [](int n) { return [n] { GlobalPrefs::IncreaseRecruitedTroopsCounter(n); }; };
        // The same with cities: 8 + 1 = 9 is too few for 14, and 9 + 1 = 10 is enough.
        auto built = [](int n) { return [n] { GlobalPrefs::IncreaseBuiltCitiesCounterBy(n); }; };
        // Armies put in the East during the turn (its start points were 0).
        auto gainedEast = [this](std::vector<FullRegionID> regions) {
            // Only returns the arrangement, with its own copy of the regions. Run calls it after
            // the bid is finished, and this is why the points of these armies count as gained in
            // the turn.
            return [this, regions] {
                for (const auto& region : regions) Put(region);
            };
        };
        // The Settlers target (player 1) has a city in East 0.
        auto targetCityInEast0 = [this] {
            // The army goes in before the city, both for player 1, who is the target in the
            // Settlers rows.
            Put(E0, 1);
            PutCity(*game, 1, E0);
        };
        // Index 0 comes first here because map 2 is the only map of the row that uses them.
        // EndCases has constants of the same names with index 1, so the two sets can't be
        // exchanged.
        const FullRegionID north1{0, 0, 1}, south0{0, 1, 0};
        // Most limits are tried from both sides, one row just under and one just reaching them.
        // Rows about armies include the one placed in the turn: with 3 at the start, 5 arranged
        // and 1 placed, player 0 has 9 against 3, six more; with 4 arranged he is only five ahead.
        return {
            {"49 armies recruited", recruited(48), place, placeAtStart, {}, {5, 6, 7}},
            {"50 armies recruited", recruited(49), place, placeAtStart, {5}, {6, 7}},
            {"200 armies recruited", recruited(199), place, placeAtStart, {5, 6}, {7}},
            {"1000 armies recruited", recruited(999), place, placeAtStart, {5, 6, 7}, {}},
            {"9 cities built", built(8), build, buildAtStart, {}, {14}},
            {"10 cities built", built(9), build, buildAtStart, {14}, {15, 16}},
            {"50 cities built", built(49), build, buildAtStart, {14, 15}, {16}},
            {"120 cities built", built(119), build, buildAtStart, {14, 15, 16}, {}},
            {"a move over the water",
             [this, north1] { Put(north1, 0, 2); },
             {A(ActionType::MoveArmiesOverWater, 1)},
             [this, north1, south0] { return M{Move(0, R(north1), R(south0), 1, true)}; },
             {8},
             {},
             false,
             {2}},
            {"a move over water rules along a land link",
             nullptr,
             {A(ActionType::MoveArmiesOverWater, 1)},
             [this] { return M{Move(0, R(W0), R(W1), 1, true)}; },
             {},
             {8}},
            {"six armies more than anybody", [this] { Put(W1, 0, 5); }, place, placeAtStart, {10}, {}},
            {"five armies more than anybody", [this] { Put(W1, 0, 4); }, place, placeAtStart, {}, {10}},
            {"five rubies from cards", [this] { Give(0, GoodType::Ruby, 5); }, place, placeAtStart, {35}, {}},
            {"four rubies from cards and one from a token",
             [this] {
                 // Five rubies in total, as in the row before. Only the source of the fifth
                 // differs, and that alone keeps 35 locked.
                 Give(0, GoodType::Ruby, 4);
                 // The last argument marks the ruby as coming from a token; Give is used for goods
                 // from cards.
                 game->players[0]->AddGoodsToPlayer(GoodInfo(GoodType::Ruby, 1), true);
             },
             place,
             placeAtStart,
             {},
             {35}},
            {"five points in a turn", gainedEast({E0, E1}), place, skip, {}, {57, 58}},
            {"six points in a turn", gainedEast({E0, E1, E2}), place, skip, {57}, {58}},
            {"seven points in a turn",
             [this, gainedEast] {
                 // Player 1's army in West 2 takes away part of what West 1 would bring. By the
                 // names of the rows, East 0 and 1 give five points, East 2 adds one and West 1
                 // adds three, nine together; this army brings that down to seven.
                 Put(W2, 1);
                 // The first call only builds the arrangement, and the empty parentheses at the
                 // end run it. Without them no army would be placed.
                 gainedEast({E0, E1, E2, W1})();
             },
             place,
             skip,
             {57},
             {58}},
            {"eight points in a turn", gainedEast({E0, E1, W1}), place, skip, {57, 58}, {}},
            {"the last city on his own mountain",
             [this] {
                 // The mountain has to be set on the game that Run has just made, so it belongs in
                 // the arrangement and not in the row's settings.
                 MountainsAt(*game, {E1});
                 Put(E1, 0, 2);
             },
             build,
             [this] { return M{Build(0, R(E1), 1)}; },
             {65},
             {},
             true},
            {"a mountain city, then one elsewhere",
             [this] {
                 MountainsAt(*game, {E1});
                 Put(E1, 0, 2);
             },
             {A(ActionType::BuildCity, 2)},
             [this] {
                 // The order matters: the mountain city comes first and the one in the start
                 // region last, so the last city built in the turn is not on a mountain and 65
                 // stays locked.
                 return M{Build(0, R(E1), 1), Build(0, R(W0), 1)};
             },
             {},
             {65},
             true},
            {"a city on a mountain without the Mountains rules",
             [this] {
                 // Board and move are those of the row with the last city on a mountain. Only the
                 // mountains flag is left at false, which shows that 65 depends on the rules in
                 // play and not on the board alone.
                 MountainsAt(*game, {E1});
                 Put(E1, 0, 2);
             },
             build,
             [this] { return M{Build(0, R(E1), 1)}; },
             {},
             {65, 66}},
            {"three first cities on mountains",
             [this] {
                 MountainsAt(*game, {W1, W2, E1});
                 for (const auto& region : {W1, W2, E1}) Put(region, 0, 2);
                 // Two of the three cities stand before the turn, and the move builds the third in
                 // East 1. So 66 is reached by the turn's own city, which unlocks 65 as well.
                 PutCity(*game, 0, W1);
                 PutCity(*game, 0, W2);
             },
             build,
             [this] { return M{Build(0, R(E1), 1)}; },
             {65, 66},
             {},
             true},
            {"three cities, two of them first on a mountain",
             [this] {
                 MountainsAt(*game, {W1, W2, E1});
                 for (const auto& region : {W1, W2, E1}) Put(region, 0, 2);
                 Put(E1, 1, 1);
                 // Player 1 already has a city on this mountain, so player 0's city there is not
                 // the first. He still ends with three mountain cities, yet neither 65 nor 66
                 // unlocks.
                 PutCity(*game, 1, E1);
                 PutCity(*game, 0, W1);
                 PutCity(*game, 0, W2);
             },
             build,
             [this] { return M{Build(0, R(E1), 1)}; },
             {},
             {65, 66},
             true},
            {"Settlers: armies beside the target's city only",
             targetCityInEast0,
             place,
             [this] { return M{Place(0, R(E0), 1)}; },
             {68},
             {},
             true,
             {1},
             1},
            {"Settlers: armies first, his own city after",
             targetCityInEast0,
             {A(ActionType::PlaceNewArmies, 1), A(ActionType::BuildCity, 1)},
             [this] {
                 // When the army is placed, player 0 has no city in East 0, so 68 is earned; the
                 // city he builds afterwards doesn't take it away.
                 return M{Place(0, R(E0), 1), Build(0, R(E0), 1)};
             },
             {68},
             {},
             true,
             {1},
             1},
            {"Settlers: his own city first, armies after",
             [this, targetCityInEast0] {
                 targetCityInEast0();
                 // An army of his own in East 0, so that he has one there when the first move
                 // builds his city.
                 Put(E0);
             },
             {A(ActionType::BuildCity, 1), A(ActionType::PlaceNewArmies, 1)},
             [this] {
                 // The same two moves as in the row before, in the other order. His own city
                 // stands already when the army arrives, so 68 stays locked.
                 return M{Build(0, R(E0), 1), Place(0, R(E0), 1)};
             },
             {},
             {68},
             true,
             {1},
             1},
            {"Settlers: his own city from before",
             [this, targetCityInEast0] {
                 targetCityInEast0();
                 Put(E0);
                 // His own city is there before the turn begins, so the order of moves can't
                 // matter and a single placement is enough for the check.
                 PutCity(*game, 0, E0);
             },
             place,
             [this] { return M{Place(0, R(E0), 1)}; },
             {},
             {68},
             true,
             {1},
             1},
            {"Settlers: the start region",
             [this] { PutCity(*game, 1, W0); },
             place,
             [this] { return M{Place(0, R(W0), 1)}; },
             {},
             {68},
             true,
             {1},
             1},
            {"Builders claimed",
             [this] { GiveBuildersGoods(); },
             place,
             [this] {
                 // The placement uses up the card's one action first, and the Builders decision
                 // follows it.
                 return M{Place(0, R(W0), 1), Decide(true)};
             },
             {69},
             {70, 71},
             true},
            {"Builders claimed with Settlers",
             [this] { GiveBuildersGoods(); },
             place,
             [this] {
                 return M{Place(0, R(W0), 1), Decide(true)};
             },
             {69, 70},
             {71},
             true,
             {1},
             1},
            {"Builders declined",
             [this] { GiveBuildersGoods(); },
             place,
             [this] {
                 // Declining is a decision too and has a number of its own, 71. The last row, with
                 // no goods and no decision, leaves all three Builders numbers locked.
                 return M{Place(0, R(W0), 1), Decide(false)};
             },
             {71},
             {69, 70},
             true},
            {"no Builders decision", nullptr, place, placeAtStart, {}, {69, 70, 71}, true},
        };
    }

    // Builds the rows for whole games. Their arrangements set up the final position almost
    // directly, because Run only passes from there to the end; what a row puts on the board is
    // what gets scored.
    std::vector<EndCase> EndCases() {
        auto wonGames = [this](int n) {
            return [this, n] {
                // Counts earlier wins only. The game of the row adds its own: 9 + 1 makes the
                // tenth win and unlocks 2.
                GlobalPrefs::IncreaseWonGamesCounter(n);
                Win();
            };
        };
        auto winWith = [this](std::function<void()> more) {
            return [this, more] {
                // The win is arranged first and the extra condition is laid on top, so these rows
                // differ from a plain win in that one point.
                Win();
                more();
            };
        };
        auto pointsFromGoods = [this](std::vector<GoodInfo> goods) {
            // There is no call to Win here. The goods must bring the victory themselves, with
            // player 0 holding nothing but his starting armies on the board.
            return [this, goods] {
                for (const GoodInfo& good : goods) Give(0, good.GoodType, good.Amount);
            };
        };
        // Equal points by one ruby each; player 0 ahead on coins.
        auto tiedAheadOnCoins = [this] {
            Give(0, GoodType::Ruby, 1);
            Give(1, GoodType::Ruby, 1);
            AddCoins(0, 5);
        };
        auto totalPoints = [this](int before) {
            return [this, before] {
                // The stored total leaves out the three points of this game: 96 + 3 = 99 stays
                // below the first limit, 97 + 3 = 100 reaches it.
                GlobalPrefs::IncreaseTotalVPsCounterBy(before);
                Win();  // 3 points
            };
        };
        // For games on maps {1, 2}, where map 2 is second and so has index 1.
        const FullRegionID north0{1, 0, 0}, north1{1, 0, 1}, south0{1, 1, 0};
        // The same region when map 2 is the only map, and so has index 0.
        const FullRegionID onlyNorth1{0, 0, 1};
        // Opponents are matched by exact number: one, two, three or four hard computers unlock 39,
        // 40, 41 or 42, and a game against three leaves 40 locked. The numbers 43 to 46 follow the
        // same steps but also need player 0 to have started.
        return {
            {"a first sole win",
             [this] { Win(); },
             {1, 12, 29, 30, 31, 33, 34, 51, 56},
             {2, 9, 11, 13, 17, 18, 19, 20, 22, 32, 39, 47, 50, 52, 53, 55, 62, 63, 67, 72}},
            {"ten wins", wonGames(9), {1, 2}, {3}},
            {"a hundred wins", wonGames(99), {1, 2, 3}, {4}},
            {"five hundred wins", wonGames(499), {1, 2, 3, 4}, {}},
            {"every army and city on the board",
             [this] {
                 // With the 3 starting armies this makes 18, and the three cities complete the
                 // set. The next row puts 14 here, 17 in all, and 9 stays locked.
                 Put(W1, 0, 15);
                 PutCity(*game, 0, W1, 3);
             },
             {9},
             {11}},
            {"one army short",
             [this] {
                 // The cities are kept at three so that the one army is the only thing lacking.
                 Put(W1, 0, 14);
                 PutCity(*game, 0, W1, 3);
             },
             {},
             {9}},
            {"exactly seven armies", [this] { Put(W1, 0, 4); }, {11}, {9}},
            {"eight armies", [this] { Put(W1, 0, 5); }, {}, {11}},
            {"a water crossing",
             winWith([this] { game->players[0]->PlayerUsedWaterConnection = true; }),
             {},
             {12}},
            {"three continents",
             [this, north1] {
                 Put(W1);
                 Put(E0);
                 // The third continent lies on the second map, so continents are counted over all
                 // maps in play. Reaching 73 takes a fourth one, which a later row adds.
                 Put(north1);
             },
             {13, 72},
             {73},
             {PT::Human, PT::AIEasy},
             {1, 2}},
            {"a whole continent of three regions",
             [this] {
                 for (const auto& region : {W0, W1, W2}) Put(region);
             },
             {17},
             {}},
            {"a whole continent of two regions",
             [this, north0, north1] {
                 Put(north0);
                 Put(north1);
             },
             {},
             {17},
             {PT::Human, PT::AIEasy},
             {1, 2}},
            {"a win by goods alone", pointsFromGoods({GoodInfo(GoodType::Ruby, 1)}), {18}, {13, 17, 20}},
            {"no army on the start continent",
             [this] {
                 // The three starting armies leave the start region and go back to the supply in
                 // the next line, so that his total number of armies stays the same.
                 R(W0)->RemoveTroopsOfPlayerFromRegion(0, 3);
                 game->players[0]->AddAvailableTroops(3);
                 Put(E0);
             },
             {19},
             {20}},
            {"a region on every continent",
             [this] {
                 Put(W1);
                 Put(E0);
             },
             {20},
             {18}},
            {"by eleven against an easy computer", [this] { HoldAll(); }, {22}, {23, 24, 39}},
            {"by eleven against a medium computer",
             [this] { HoldAll(); },
             {23},
             {22, 24, 39},
             {PT::Human, PT::AIMedium}},
            {"by eleven against a hard computer who let him start",
             [this] { HoldAll(); },
             {24, 39, 43},
             {22, 23},
             {PT::Human, PT::AIHard}},
            {"by nine against an easy computer",
             [this] {
                 // Four regions give a lead of nine, which is too small for 22, while the lead of
                 // eleven from HoldAll is enough.
                 for (const auto& region : {W1, E0, E1, E2}) Put(region);
             },
             {},
             {22}},
            {"against a hard computer who started",
             [this] { Win(); },
             {39},
             {43, 40},
             {PT::Human, PT::AIHard},
             {1},
             false,
             false,
             false,
             1,
             1},
            {"against two hard computers",
             [this] { Win(); },
             {40, 44},
             {39, 41, 42, 45, 46},
             {PT::Human, PT::AIHard, PT::AIHard}},
            {"against two hard computers, one of whom started",
             [this] { Win(); },
             {40},
             {44},
             {PT::Human, PT::AIHard, PT::AIHard},
             {1},
             false,
             false,
             false,
             1,
             1},
            {"against three hard computers",
             [this] { Win(); },
             {41, 45},
             {40, 42, 44, 46},
             {PT::Human, PT::AIHard, PT::AIHard, PT::AIHard}},
            {"against four hard computers",
             [this] { Win(); },
             {42, 46},
             {40, 41, 44, 45},
             {PT::Human, PT::AIHard, PT::AIHard, PT::AIHard, PT::AIHard}},
            {"against a hard and a medium computer",
             [this] { Win(); },
             {},
             {40, 44},
             {PT::Human, PT::AIHard, PT::AIMedium}},
            {"a universal good", winWith([this] { Give(0, GoodType::Universal, 1); }), {30, 31}, {29}},
            {"a ruby", winWith([this] { Give(0, GoodType::Ruby, 1); }), {29, 31}, {30}},
            {"an iron", winWith([this] { Give(0, GoodType::Iron, 1); }), {30}, {31}},
            {"a carrot", winWith([this] { Give(0, GoodType::Carrot, 1); }), {30}, {31}},
            {"one good of each kind",
             winWith([this] {
                 // The cast relies on the kinds of goods having the values 1 to 6. One of each
                 // unlocks 32, and it locks 29, 30 and 31, which the rows above show failing for a
                 // universal good, a ruby, and an iron or a carrot.
                 for (int type = 1; type <= 6; ++type) Give(0, static_cast<GoodType>(type), 1);
             }),
             {32},
             {29, 30, 31}},
            {"equal points, more coins", tiedAheadOnCoins, {47}, {48, 49, 50}},
            {"equal points and coins, more armies",
             [this] {
                 // Brings player 0 level on coins, so that the tie passes on to the armies. If the
                 // coins differed, 47 would come into play instead.
                 AddCoins(0, 1);
                 Put(W1, 0, 2);
                 Put(W1, 1, 1);
                 // The city balances West 1, two armies against one army and a city, so the points
                 // stay equal. In armies player 0 leads by 3 + 2 = 5 to 3 + 1 = 4.
                 PutCity(*game, 1, W1);
             },
             {48},
             {47, 49}},
            {"equal points, coins and armies, more regions",
             [this] {
                 AddCoins(0, 1);
                 Put(W1);
                 Put(W2);
                 // Both players add two armies, so each has five. Player 0 has spread his over two
                 // regions and player 1 has put his into one, which leaves the number of regions
                 // to decide.
                 Put(E2, 1, 2);
             },
             {49},
             {47, 48}},
            {"the tenth win by a tie-break",
             [tiedAheadOnCoins] {
                 // Nine earlier wins by a tie-break and this one make ten. With 8 stored, the next
                 // row ends at nine and 50 stays locked.
                 GlobalPrefs::IncreaseWonGamesByTiebreakCounter(9);
                 tiedAheadOnCoins();
             },
             {47, 50},
             {}},
            {"the ninth win by a tie-break",
             [tiedAheadOnCoins] {
                 GlobalPrefs::IncreaseWonGamesByTiebreakCounter(8);
                 tiedAheadOnCoins();
             },
             {47},
             {50}},
            {"a clear win after nine tie-breaks",
             [this] {
                 // One tie-break short, but this game is won outright. It must not raise the
                 // count, or 50 would unlock.
                 GlobalPrefs::IncreaseWonGamesByTiebreakCounter(9);
                 Win();
             },
             {},
             {50}},
            {"no coins left", winWith([this] { game->players[0]->SpendMoney(13); }), {52}, {51}},
            {"four coins left", winWith([this] { game->players[0]->SpendMoney(9); }), {}, {51, 52}},
            {"an online game", [this] { Win(); }, {55}, {}, {PT::Human, PT::AIEasy}, {1}, false, false, true},
            {"eight minutes exactly",
             [this] { Win(); },
             {56},
             {},
             {PT::Human, PT::AIEasy},
             {1},
             false,
             false,
             false,
             0,
             0,
             480000},
            {"eight minutes and a millisecond",
             [this] { Win(); },
             {},
             {56},
             {PT::Human, PT::AIEasy},
             {1},
             false,
             false,
             false,
             0,
             0,
             480001},
            {"the fifth win in a row",
             [this] {
                 // 4 + 1 = 5 wins in a row, while the next row starts from 3 and stops at four.
                 GlobalPrefs::IncreaseWonGamesInRowCounter(4);
                 Win();
             },
             {62},
             {}},
            {"the fourth win in a row",
             [this] {
                 GlobalPrefs::IncreaseWonGamesInRowCounter(3);
                 Win();
             },
             {},
             {62}},
            {"map 3: its second continent",
             [this] { Put(E0); },
             {63},
             {64},
             {PT::Human, PT::AIEasy},
             {3},
             false,
             false,
             false,
             0,
             0,
             0,
             4},
            {"map 3: its fourth continent",
             [this] {
                 // Index 3 is the fourth continent and exists only because the row asks for four
                 // of them; region 0 is the single region Map3 gives it.
                 Put(FullRegionID{0, 3, 0});
             },
             {64},
             {63},
             {PT::Human, PT::AIEasy},
             {3},
             false,
             false,
             false,
             0,
             0,
             0,
             4},
            {"map 3 without a fourth continent",
             [this] { Put(E0); },
             {63},
             {64},
             {PT::Human, PT::AIEasy},
             {3},
             false,
             false,
             false,
             0,
             0,
             0,
             2},
            {"the second continent of another map", [this] { Put(E0); }, {}, {63, 64}},
            {"a sea map",
             [this, onlyNorth1] { Put(onlyNorth1); },
             {72, 74},
             {73, 75},
             {PT::Human, PT::AIEasy},
             {2}},
            {"a sea map, four continents",
             [this, north1, south0] {
                 Put(W1);
                 Put(E0);
                 Put(north1);
                 // West, East and two continents of map 2 make four, one more than in the earlier
                 // row on the same maps.
                 Put(south0);
             },
             {72, 73},
             {75},
             {PT::Human, PT::AIEasy},
             {1, 2}},
            {"a sea map and a ship",
             [this, onlyNorth1] {
                 Put(onlyNorth1);
                 // Set directly on the player, because no card is played in these rows. It is the
                 // only difference from the plain sea map and takes 74 away.
                 game->players[0]->PlayerUsedAddShipToRegularMovementAction = true;
             },
             {72},
             {74},
             {PT::Human, PT::AIEasy},
             {2}},
            {"a sea map with the Mountains rules",
             [this, onlyNorth1] { Put(onlyNorth1); },
             {72, 75},
             {},
             {PT::Human, PT::AIEasy},
             {2},
             false,
             true},
            {"every good-token region",
             [this] {
                 // West 2 and East 1 are the regions that hold good tokens when goods is true. One
                 // of them alone is not enough, and with goods left at false both together unlock
                 // nothing.
                 Put(W2);
                 Put(E1);
             },
             {21},
             {},
             {PT::Human, PT::AIEasy},
             {1},
             true},
            {"one good-token region missed",
             [this] { Put(W2); },
             {},
             {21},
             {PT::Human, PT::AIEasy},
             {1},
             true},
            {"the token regions without good tokens",
             [this] {
                 Put(W2);
                 Put(E1);
             },
             {},
             {21}},
            {"two completed goods",
             pointsFromGoods({GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5)}),
             {25},
             {26, 27}},
            {"three completed goods",
             pointsFromGoods(
                 {GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5), GoodInfo(GoodType::Tree, 6)}),
             {25, 26},
             {}},
            {"carrots completed by a universal good",
             pointsFromGoods({GoodInfo(GoodType::Carrot, 7), GoodInfo(GoodType::Universal, 1)}),
             {27},
             {25, 29}},
            {"seven carrots", pointsFromGoods({GoodInfo(GoodType::Carrot, 7)}), {}, {27}},
            {"twelve regions of the heartland",
             [this] {
                 for (Region* region : NonStartRegions()) {
                     // Tested before each placement. The loop adds one army per new region and
                     // stops at 15 on the board: the 3 starting armies and 12 regions. Comparing
                     // armies works as a count of regions only because no region gets two.
                     if (game->players[0]->TroopsOnBoardNumber() == 3 + 12) break;
                     Put(region->GetFullRegionID());
                 }
             },
             {28},
             {},
             {PT::Human, PT::AIEasy},
             {3}},
            {"eleven regions of the heartland",
             [this] {
                 for (Region* region : NonStartRegions()) {
                     // Stops one region earlier, at 14 armies, which is one short of what 28
                     // needs.
                     if (game->players[0]->TroopsOnBoardNumber() == 3 + 11) break;
                     Put(region->GetFullRegionID());
                 }
             },
             {},
             {28},
             {PT::Human, PT::AIEasy},
             {3}},
            {"an opponent completed rubies",
             [this] {
                 // Player 0 holds the board so that he still wins in spite of the goods player 1
                 // is given next.
                 HoldAll();
                 Give(1, GoodType::Ruby, 4);
             },
             {34},
             {33}},
            {"an opponent holds a universal good",
             [this] {
                 HoldAll();
                 Give(1, GoodType::Universal, 1);
             },
             {33},
             {34}},
            {"19 points",
             pointsFromGoods({GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5),
                              GoodInfo(GoodType::Tree, 6), GoodInfo(GoodType::Iron, 2)}),
             {},
             {36, 37, 38}},
            {"20 points",
             pointsFromGoods({GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5),
                              GoodInfo(GoodType::Tree, 6), GoodInfo(GoodType::Iron, 4)}),
             {36},
             {37, 38}},
            {"25 points",
             pointsFromGoods({GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5),
                              GoodInfo(GoodType::Tree, 6), GoodInfo(GoodType::Iron, 7),
                              GoodInfo(GoodType::Carrot, 3)}),
             {36, 37},
             {38}},
            {"30 points",
             pointsFromGoods({GoodInfo(GoodType::Ruby, 4), GoodInfo(GoodType::Coal, 5),
                              GoodInfo(GoodType::Tree, 6), GoodInfo(GoodType::Iron, 7),
                              GoodInfo(GoodType::Carrot, 8)}),
             {36, 37, 38, 25, 26, 27},
             {}},
            {"99 points in all", totalPoints(96), {}, {59, 60, 61}},
            {"100 points in all", totalPoints(97), {59}, {60, 61}},
            {"500 points in all", totalPoints(497), {59, 60}, {61}},
            {"1000 points in all", totalPoints(997), {59, 60, 61}, {}},
            {"no mountain at all", [this] { Win(); }, {67}, {}, {PT::Human, PT::AIEasy}, {1}, false, true},
            {"the one mountain held",
             [this] {
                 // One mountain, and player 0 holds it. A game with the Mountains rules and no
                 // mountain on the board unlocks 67 as well, so having none to miss counts as
                 // holding them all.
                 MountainsAt(*game, {E1});
                 Put(E1);
             },
             {67},
             {},
             {PT::Human, PT::AIEasy},
             {1},
             false,
             true},
            {"a mountain missed",
             [this] {
                 MountainsAt(*game, {E1, W2});
                 Put(E1);
             },
             {},
             {67},
             {PT::Human, PT::AIEasy},
             {1},
             false,
             true},
            {"no Mountains rules", [this] { Win(); }, {}, {67, 75}},
            // The winner's rows stay locked for a loser whose game meets them; the rows for any result do
            // not.
            {"a loser with seven armies, coins and a fast game",
             [this] {
                 // Gives player 1 the win. Player 0 still ends with 3 + 4 = 7 armies, the number
                 // that unlocks 11 for a winner, so its staying locked is due to the defeat.
                 Put(E0, 1);
                 Put(W1, 0, 4);
             },
             {33, 34},
             {1, 11, 12, 29, 30, 31, 51, 56}},
        };
    }

    // Plays one turn and checks it. ASSERT_TRUE leaves only this method, so after a refused move
    // the caller goes on with the next row, which starts from a new game.
    void Run(const TurnCase& c) {
        SCOPED_TRACE(c.name);
        // Must come before the arrangement: counters and unlocks of the previous row would
        // otherwise carry over, and numbers expected to be locked could already be unlocked.
        store->DeleteAll();
        game = MakeGame(2, {PT::Human, PT::AIEasy}, c.maps, false, c.mountains, false);
        FinishBid(*game, 0, 0);
        if (c.arrange) c.arrange();
        if (c.settlersTarget >= 0) {
            // Made after the bid and before the card is selected, so that the Settlers are in
            // effect for the moves of the card.
            ASSERT_TRUE(game->MakeMove(MoveInfo::GetAddSettlersMoveInfo(0, c.settlersTarget)));
        }
        // Puts the row's card on offer, so that the selection in the next line takes exactly this
        // one.
        UseCards(*game, MakeCard(c.card));
        ASSERT_TRUE(game->SelectCard(0, 0));
        for (const auto& move : c.moves()) ASSERT_TRUE(game->MakeMove(move));
        // The pass ends the turn. The check below has to follow it, since it looks at a turn that
        // is over.
        ASSERT_TRUE(game->MakeMove(MoveInfo::GetPassMoveInfo(0)));
        AchievementsManager manager;
        manager.CheckOnHumanEndTurn();
        ExpectUnlocks(c.unlocked, c.locked);
    }

    // Plays a whole game by passing from the arranged position and then checks it. The settings
    // come from the row, including the number of players.
    void Run(const EndCase& c) {
        SCOPED_TRACE(c.name);
        store->DeleteAll();
        // Declared out here so that the override lasts until the method returns. It must be in
        // place before MakeGame reads map 3, and be gone again for the heartland rows, which use
        // map 3 with no override.
        std::optional<MapTemplateRegistry::ScopedOverride> map3;
        if (c.map3Continents > 0) map3.emplace("Maps/Map 03", Map3(c.map3Continents));
        game = MakeGame(static_cast<int>(c.types.size()), c.types, c.maps, c.goods, c.mountains, c.online);
        FinishBid(*game, c.bidWinner, c.firstPlayer);
        if (c.arrange) c.arrange();
        const auto start = engine::WallClock::Now();
        // The clock jumps before the closing passes, so that the game ends the row's number of
        // milliseconds after start.
        clock.Set(start + std::chrono::milliseconds(c.elapsedMilliseconds));
        PassToTheEnd(*game);
        AchievementsManager manager;
        manager.CheckOnEndGame();
        // Puts the time back, so that the jump doesn't reach the next row.
        clock.Set(start);
        ExpectUnlocks(c.unlocked, c.locked);
    }
};

TEST_F(AchievementsTablesTest, EndOfTurnTable) {
    for (const TurnCase& c : TurnCases()) Run(c);
}

TEST_F(AchievementsTablesTest, EndOfGameTable) {
    for (const EndCase& c : EndCases()) Run(c);
}

// The sets of three games have a test of their own.
TEST_F(AchievementsTablesTest, TheTablesReachEveryId) {
    // The two numbers not covered by the tables are entered by hand. Only the unlocked lists are
    // collected, since a number that appears just as locked would not show that it can be earned.
    // Nothing is played here.
    std::set<int> reached{53, 54};
    for (const TurnCase& c : TurnCases()) reached.insert(c.unlocked.begin(), c.unlocked.end());
    for (const EndCase& c : EndCases()) reached.insert(c.unlocked.begin(), c.unlocked.end());
    // Numbers run from 1 up to and including the count. Raising AchievementsCount makes this fail
    // until some row unlocks the new number, and EXPECT_TRUE lets it report all the gaps at once.
    for (int number = 1; number <= AchievementsManager::AchievementsCount; ++number)
        EXPECT_TRUE(reached.count(number)) << Id(number);
}

}  // namespace
