/*
 * Tests regions on a small synthetic board with two maps: how armies, cities and the mountain
 * bonus add up to power, and how power decides the owner. A change in the counts can move the
 * ownership, which the continent follows before the region raises its own event. Further tests
 * cover coins, movement, recruiting, good tokens, neighbours, snapshots and clicks. The fixture
 * resets the regions before each test, which also lays out the coins. Refused calls are checked by
 * their return value and by logged lines that end with the region's full name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "rules/Board.h"
#include "rules/Continent.h"
#include "rules/Map.h"
#include "rules/MapClickFilter.h"
#include "rules/Region.h"
#include "tools/support/SyntheticMaps.h"

namespace {

using engine::LogCapture;

class RegionTest : public ::testing::Test {
  protected:
    // Each test gets its own board. The ASSERT keeps a null board from reaching the loop, and a
    // fatal failure in SetUp also keeps the test body from running. ResetRegion is needed because
    // a newly built board has no coins lying on it.
    void SetUp() override {
        board = SyntheticMaps::CreateBoard({1, 2});
        ASSERT_NE(board, nullptr);
        for (Region* r : board->GetRegions()) r->ResetRegion();
    }

    // The lookup result is dereferenced without a check, so the id must exist on the board. The
    // reference is good for as long as the fixture keeps its board.
    Region& At(FullRegionID id) { return *board->GetRegion(id); }
    Region& Start() { return At(SyntheticMaps::Start); }
    Region& East0() { return At(SyntheticMaps::East0); }
    Region& Mountain() { return At(SyntheticMaps::MountainRegion); }
    Region& SecondMapRegion() { return At({1, 0, 1}); }  // "North 1", city power 2

    // Regions end their logged errors with this text, so expected lines are built as message plus
    // suffix.
    static std::string Suffix(const Region& r) { return " Region: " + r.GetStringId(); }

    std::unique_ptr<Board> board;
};

// The defaulted comparison lets whole lists of events be compared at once. Regions are compared by
// address, so an event from the same region on another board would not match.
struct OwnerEvent {
    Region* region;
    int newOwner;
    int previousOwner;
    bool operator==(const OwnerEvent&) const = default;
};

TEST_F(RegionTest, StringIdJoinsRegionContinentAndMapNames) {
    EXPECT_EQ(East0().GetStringId(), "East 0 On Continent: East On Map: Map 01");
    EXPECT_EQ(SecondMapRegion().GetStringId(), "North 1 On Continent: North On Map: Map 02");
}

TEST_F(RegionTest, OwnerIsThePlayerWithStrictlyTheHighestPower) {
    Region& r = East0();
    EXPECT_EQ(r.RegionOwnerId(), -1);
    r.AddTroopsOfPlayerToRegion(0, 3);
    r.AddTroopsOfPlayerToRegion(1, 3);
    EXPECT_EQ(r.GetWinningPlayerInRegion(), -1);  // shared highest power
    r.AddTroopsOfPlayerToRegion(2, 4);
    EXPECT_EQ(r.GetWinningPlayerInRegion(), 2);  // a later, higher power takes the lead over a tie
    // Without player 2 the tie of 3 against 3 is back; taking out player 0 then leaves player 1 as
    // the one with power.
    r.RemoveTroopsOfPlayerFromRegion(2, 4);
    r.RemoveTroopsOfPlayerFromRegion(0, 3);
    EXPECT_EQ(r.GetWinningPlayerInRegion(), 1);
    r.RemoveAllTroopAndCities();
    EXPECT_EQ(r.GetWinningPlayerInRegion(), -1);
}

TEST_F(RegionTest, PowerCountsArmiesCitiesTimesCityPowerAndTheMountainBonus) {
    // City power 1 on the first map.
    Region& r = East0();
    // Two armies plus one city worth 1 make a power of 3, of which the city part is 1.
    r.AddTroopsOfPlayerToRegion(0, 2);
    r.AddCityOfPlayerToRegion(0, 1);
    EXPECT_EQ(r.GetPowerOfPlayerInRegion(0), 3);
    EXPECT_EQ(r.GetCityPowerOfPlayer(0), 1);

    // City power 2 on the second map: armies 1 and a city are worth 3, beating 2 armies.
    Region& s = SecondMapRegion();
    s.AddTroopsOfPlayerToRegion(0, 1);
    s.AddCityOfPlayerToRegion(0, 1);
    s.AddTroopsOfPlayerToRegion(1, 2);
    EXPECT_EQ(s.GetPowerOfPlayerInRegion(0), 3);
    EXPECT_EQ(s.GetCityPowerOfPlayer(0), 2);
    EXPECT_EQ(s.RegionOwnerId(), 0);

    // Mountain: the builder of the first city gets 1 more, a later builder does not.
    Region& m = Mountain();
    // Player 4 builds before player 3, which shows that the order of building decides the bonus
    // and not the player's number. Player 4 has 1 army + 1 city + 1 bonus = 3, while player 3 has
    // 1 + 1 = 2 and loses the region.
    m.SetMountainToken(true);
    m.AddTroopsOfPlayerToRegion(3, 1);
    m.AddTroopsOfPlayerToRegion(4, 1);
    m.AddCityOfPlayerToRegion(4, 1);
    m.AddCityOfPlayerToRegion(3, 1);
    EXPECT_EQ(m.GetPowerOfPlayerInRegion(4), 3);
    EXPECT_EQ(m.GetCityPowerOfPlayer(4), 2);
    EXPECT_EQ(m.GetPowerOfPlayerInRegion(3), 2);
    EXPECT_EQ(m.RegionOwnerId(), 4);
    EXPECT_EQ(m.MountainCityPlayerIndex(), 4);
    // Holding the region with the mountain token is worth 2 points, against 1 for a plain region.
    EXPECT_EQ(m.GetVictoryPointsNumberForControllingRegion(), 2);
    EXPECT_EQ(East0().GetVictoryPointsNumberForControllingRegion(), 1);
}

TEST_F(RegionTest, OwnerChangeRaisesRegionEventAfterTheContinentHasFollowed) {
    Region& r = East0();
    Continent* east = r.GetContinent();
    std::vector<std::string> order;
    std::vector<OwnerEvent> events;
    // Both handlers write into one list, so the order between the two events can be checked. A
    // handler of the region event may therefore count on the continent having already followed.
    east->OnContinentOwnerHasChanged.Subscribe([&](Continent* c, int now, int before) {
        order.push_back("continent " + c->name + " " + std::to_string(now) + " " + std::to_string(before));
    });
    r.OnRegionOwnerHasChanged.Subscribe([&](Region* region, int now, int before) {
        order.push_back("region " + std::to_string(now) + " " + std::to_string(before));
        events.push_back({region, now, before});
    });

    // Player 0 takes the empty region, then player 1 draws level at 3 and the owner becomes -1.
    // Removing one army leaves 2 against 3, so player 1 takes over. A tie is thus an owner change
    // of its own, with its own event.
    r.AddTroopsOfPlayerToRegion(0, 3);
    r.AddTroopsOfPlayerToRegion(1, 3);
    r.AddTroopsOfPlayerToRegion(1, 0);  // no change of owner: no event
    r.RemoveTroopsOfPlayerFromRegion(0, 1);

    EXPECT_EQ(events, (std::vector<OwnerEvent>{{&r, 0, -1}, {&r, -1, 0}, {&r, 1, -1}}));
    EXPECT_EQ(order, (std::vector<std::string>{"continent East 0 -1", "region 0 -1", "continent East -1 0",
                                               "region -1 0", "continent East 1 -1", "region 1 -1"}));
}

TEST_F(RegionTest, ResetClearsEverythingWithoutAnOwnerEvent) {
    Region& r = At(SyntheticMaps::CoinRegion);
    r.AddTroopsOfPlayerToRegion(2, 2);
    r.SetMountainToken(true);
    r.TakeAllCoins();
    // Subscribing after the setup means that the counter sees the reset alone. The owner goes from
    // 2 to -1 without an event, so a listener that tracks owners through events does not hear of a
    // reset.
    int raised = 0;
    r.OnRegionOwnerHasChanged.Subscribe([&](Region*, int, int) { ++raised; });
    r.ResetRegion();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(r.RegionOwnerId(), -1);
    EXPECT_EQ(r.GetNumberOfTroopsOfPlayerInRegion(2), 0);
    EXPECT_FALSE(r.MountainToken());
    EXPECT_EQ(r.NumberOfCoinsInRegion(), 2);
}

TEST_F(RegionTest, CoinsLieOnlyAfterResetAndAreTakenOnce) {
    // This board is built without the fixture's reset. The region is already marked as a coin
    // region, yet it holds 0 coins until it is reset.
    auto fresh = SyntheticMaps::CreateBoard();
    Region& untouched = *fresh->GetRegion(SyntheticMaps::CoinRegion);
    EXPECT_TRUE(untouched.IsCoinRegion());
    EXPECT_EQ(untouched.NumberOfCoinsInRegion(), 0);

    Region& r = At(SyntheticMaps::CoinRegion);
    std::vector<Region*> taken;
    r.OnCoinsTakenInRegion.Subscribe([&](Region* region) { taken.push_back(region); });
    EXPECT_TRUE(r.HasAnyCoin());
    EXPECT_EQ(r.TakeAllCoins(), 2);
    // Taking from an emptied region gives 0 and raises no second event, so the list of events
    // holds a single entry.
    EXPECT_EQ(r.TakeAllCoins(), 0);
    EXPECT_FALSE(r.HasAnyCoin());
    EXPECT_EQ(taken, std::vector<Region*>{&r});
    r.ResetCoins();
    EXPECT_EQ(r.NumberOfCoinsInRegion(), 2);
}

TEST_F(RegionTest, MovingOutNeedsAFreeArmyAndAUsableLink) {
    // The second argument of CanPlayerMoveTroopsFromRegion says whether water links may be used.
    // With a land link here, false is enough once a second army makes one free to leave.
    Region& m = Mountain();  // one land link
    m.SetMountainToken(true);
    m.AddTroopsOfPlayerToRegion(0, 1);
    EXPECT_FALSE(m.CanPlayerMoveTroopsFromRegion(0, true));  // the last army stays on the mountain
    m.AddTroopsOfPlayerToRegion(0, 1);
    EXPECT_TRUE(m.CanPlayerMoveTroopsFromRegion(0, false));
    EXPECT_FALSE(m.CanPlayerMoveTroopsFromRegion(1, true));

    // Without a mountain token a single army may leave, so the link alone decides here: the way
    // out is over water and needs true.
    Region& island = At(SyntheticMaps::WaterOnlyRegion);
    island.AddTroopsOfPlayerToRegion(0, 1);
    EXPECT_FALSE(island.CanPlayerMoveTroopsFromRegion(0, false));
    EXPECT_TRUE(island.CanPlayerMoveTroopsFromRegion(0, true));

    LogCapture log;
    // Valid player ids on this board run from 0 to 4, so 5 is refused with an error line and not
    // just with false.
    EXPECT_FALSE(island.CanPlayerMoveTroopsFromRegion(5, true));
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Podano niepoprawny ID gracza." + Suffix(island)});
}

TEST_F(RegionTest, RecruitingRules) {
    Region& start = Start();
    Region& r = East0();
    // The army comes first because a city is refused without one. Player 1 now holds the region,
    // which makes it closed to player 0 unless settlers point at player 1.
    r.AddTroopsOfPlayerToRegion(1, 1);
    r.AddCityOfPlayerToRegion(1, 1);
    struct Case {
        Region* region;
        int player;
        int settlersTarget;
        bool allowed;
        // Tells the two kinds of refusal apart: a move against the rules is refused silently,
        // while an invalid player id is also logged.
        bool errorLine;
    };
    // The start region accepts any valid id. In the other region player 0 gets in with settlers
    // aimed at 1, but not with 2, who has nothing there. A target of 7 is not a valid id, so it
    // logs an error as a bad player does; -1 as a target simply means no settlers.
    const Case cases[] = {
        {&start, 0, -1, true, false}, {&start, 4, -1, true, false}, {&start, 5, -1, false, true},
        {&start, -1, 2, false, true}, {&r, 1, -1, true, false},     {&r, 0, -1, false, false},
        {&r, 0, 1, true, false},      {&r, 0, 2, false, false},     {&r, 0, 7, false, true},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(c.region->CanPlayerRecruitInRegion(c.player, c.settlersTarget), c.allowed)
            << c.region->name << " player " << c.player << " settlers " << c.settlersTarget;
        const std::vector<std::string> expected =
            c.errorLine ? std::vector<std::string>{"Podano niepoprawny ID gracza." + Suffix(*c.region)}
                        : std::vector<std::string>{};
        EXPECT_EQ(log.Errors(), expected) << c.region->name << " player " << c.player;
    }
}

TEST_F(RegionTest, BuildingNeedsAnOwnArmy) {
    Region& r = East0();
    LogCapture log;
    // The query itself logs nothing, so the single line expected below comes from the attempt to
    // build. That attempt returns the unchanged count of 0 and must not record a first builder.
    EXPECT_FALSE(r.CanPlayerBuildCityInRegion(1));
    EXPECT_EQ(r.AddCityOfPlayerToRegion(1, 1), 0);
    EXPECT_EQ(r.GetNumberOfCitiesOfPlayerInRegion(1), 0);
    EXPECT_EQ(r.FirstCityPlayerIndex(), -1);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"Gracz 1 nie moze budowac miasta w regionie: " +
                                                     r.GetStringId() + Suffix(r)});
}

TEST_F(RegionTest, NegativeAmountsAreRefusedWithTheirLines) {
    Region& r = East0();
    r.AddTroopsOfPlayerToRegion(0, 2);
    r.AddCityOfPlayerToRegion(0, 1);
    struct Case {
        // A pointer to member lets one loop drive all four methods, since they share the form of
        // player and amount in, resulting count out.
        int (Region::*change)(int, int);
        const char* line;
        int expectedCount;
    };
    const Case cases[] = {
        {&Region::AddTroopsOfPlayerToRegion,
         "Próba dodania ujemnej ilości żołnierzy do regionu! Jak chcesz Odejmować żołnierzy skorzystaj z "
         "RemoveTroopsOfPlayerFromRegion",
         2},
        {&Region::RemoveTroopsOfPlayerFromRegion,
         "Próba usunięcia ujemnej ilości żołnierzy z regionu! Jak chcesz Dodać żołnierzy skorzystaj z "
         "AddTroopsOfPlayerToRegion",
         2},
        {&Region::AddCityOfPlayerToRegion,
         "Próba dodania ujemnej ilości miast do regionu! Jak chcesz usunąć miasta skorzystaj z "
         "RemoveCityOfPlayerFromRegion",
         1},
        {&Region::RemoveCityOfPlayerFromRegion,
         "Próba usunięcia ujemnej ilości miast z regionu! Jak chcesz dodać miasta skorzystaj z "
         "AddCityOfPlayerToRegion",
         1},
    };
    for (const Case& c : cases) {
        LogCapture log;
        // The inner brackets are required, because a call binds more tightly than the .* operator.
        // A refused call returns the current count: 2 armies or 1 city.
        EXPECT_EQ((r.*c.change)(0, -1), c.expectedCount) << c.line;
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line + Suffix(r)});
    }
    EXPECT_EQ(r.GetNumberOfTroopsOfPlayerInRegion(0), 2);
    EXPECT_EQ(r.GetNumberOfCitiesOfPlayerInRegion(0), 1);
}

TEST_F(RegionTest, OverRemovalEndsAtZeroArmiesButLeavesNegativeCities) {
    Region& r = East0();
    r.AddTroopsOfPlayerToRegion(0, 3);
    r.AddCityOfPlayerToRegion(0, 1);
    r.AddTroopsOfPlayerToRegion(1, 1);
    LogCapture log;
    // Taking 4 from 3 armies is clamped to 0 and logged.
    EXPECT_EQ(r.RemoveTroopsOfPlayerFromRegion(0, 4), 0);
    EXPECT_EQ(r.RegionOwnerId(), -1);  // city 1 against army 1
    // Cities are not clamped: 1 - 2 leaves -1. That puts player 0 below player 1, whose single
    // army now wins the region.
    EXPECT_EQ(r.RemoveCityOfPlayerFromRegion(0, 2), -1);
    EXPECT_EQ(r.RegionOwnerId(), 1);
    EXPECT_EQ(
        log.Errors(),
        (std::vector<std::string>{
            "Negative Number Of troops in region! 0 value to number of troops will be assigned." + Suffix(r),
            "Negative Number Of cities in region!" + Suffix(r)}));
}

TEST_F(RegionTest, RemovingTheFirstBuildersLastCityClearsTheFirstCity) {
    Region& m = Mountain();
    m.SetMountainToken(true);
    m.AddTroopsOfPlayerToRegion(0, 1);
    m.AddTroopsOfPlayerToRegion(1, 1);
    // The first of these two cities is the mountain city, so 1 normal city remains for player 0.
    m.AddCityOfPlayerToRegion(0, 2);
    m.AddCityOfPlayerToRegion(1, 1);
    EXPECT_EQ(m.FirstCityPlayerIndex(), 0);
    EXPECT_TRUE(m.IsMountainCityInRegion());
    EXPECT_EQ(m.GetNumberOfNomralCitiesOfPlayerInRegion(0), 1);
    // The first builder is remembered while that player still has a city here. Removing one of two
    // changes nothing; removing the last resets the index to -1.
    m.RemoveCityOfPlayerFromRegion(0, 1);
    EXPECT_EQ(m.FirstCityPlayerIndex(), 0);
    m.RemoveCityOfPlayerFromRegion(0, 1);
    EXPECT_EQ(m.FirstCityPlayerIndex(), -1);  // player 1 does not inherit it
    // One army plus one city, with no bonus, although player 1 now has the one city left on the
    // mountain.
    EXPECT_EQ(m.GetPowerOfPlayerInRegion(1), 2);
}

TEST_F(RegionTest, BadPlayerIdsAreRefusedByEveryCountAndChange) {
    Region& r = East0();
    const std::string line = "Podano niepoprawny ID gracza." + Suffix(r);
    // The values lie just below, just above and far beyond the valid range of 0 to 4.
    for (int bad : {-1, 5, 1000}) {
        LogCapture log;
        EXPECT_EQ(r.GetNumberOfTroopsOfPlayerInRegion(bad), 0);
        EXPECT_EQ(r.GetNumberOfCitiesOfPlayerInRegion(bad), 0);
        EXPECT_EQ(r.GetPowerOfPlayerInRegion(bad), 0);
        EXPECT_EQ(r.GetCityPowerOfPlayer(bad), 0);
        EXPECT_EQ(r.AddTroopsOfPlayerToRegion(bad, 1), 0);
        EXPECT_EQ(r.RemoveTroopsOfPlayerFromRegion(bad, 1), 0);
        EXPECT_EQ(r.AddCityOfPlayerToRegion(bad, 1), 0);
        EXPECT_EQ(r.RemoveCityOfPlayerFromRegion(bad, 1), 0);
        EXPECT_EQ(r.AddCitiesOfPlayerToRegion(bad, 1), 0);
        // Each of the nine calls above must log exactly one line, so this number has to change
        // together with the list of calls.
        EXPECT_EQ(log.Errors(), std::vector<std::string>(9, line)) << bad;
    }
    EXPECT_EQ(r.RegionOwnerId(), -1);
}

TEST_F(RegionTest, GoodTokenNeedsASlot) {
    Region& slot = At(SyntheticMaps::West2);
    Region& none = East0();
    LogCapture log;
    EXPECT_TRUE(slot.SetGoodToken(GoodType::Iron));
    EXPECT_EQ(slot.GoodToken(), GoodType::Iron);
    // Without a slot the token is refused and the region still reports NoGood.
    EXPECT_FALSE(none.SetGoodToken(GoodType::Iron));
    EXPECT_EQ(none.GoodToken(), GoodType::NoGood);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{"This region has no Token!" + Suffix(none)});
}

TEST_F(RegionTest, NeighboursFollowTheLinkKinds) {
    Region& west2 = At(SyntheticMaps::West2);
    Region& east0 = East0();
    // The lists are compared in order, so the sequence of neighbours matters too. True includes
    // the region across the water; false leaves land neighbours alone.
    EXPECT_EQ(west2.GetListOfNeighbours(true),
              (std::vector<Region*>{&Start(), &At(SyntheticMaps::West1), &east0}));
    EXPECT_EQ(west2.GetListOfNeighbours(false), (std::vector<Region*>{&Start(), &At(SyntheticMaps::West1)}));
    EXPECT_TRUE(west2.IsRegionWaterNeighbourOfRegion(&east0));
    EXPECT_TRUE(west2.IsRegionNeighbourOfRegion(&east0, true));
    EXPECT_FALSE(west2.IsRegionNeighbourOfRegion(&east0, false));
    // Start and West2 are joined by land, so they are neighbours but not water neighbours.
    EXPECT_FALSE(Start().IsRegionWaterNeighbourOfRegion(&west2));
    EXPECT_TRUE(Start().IsRegionNeighbourOfRegion(&west2, false));
    EXPECT_EQ(east0.GetPlayersWithTroopsInRegion(), std::vector<int>{});
    east0.AddTroopsOfPlayerToRegion(3, 1);
    east0.AddTroopsOfPlayerToRegion(1, 2);
    // The ids come back in ascending order, not in the order of arrival: player 3 was added first.
    EXPECT_EQ(east0.GetPlayersWithTroopsInRegion(), (std::vector<int>{1, 3}));
}

TEST_F(RegionTest, ScratchTroopsAreWrittenBackOnlyWhenNotNegative) {
    Region& r = East0();
    r.AddTroopsOfPlayerToRegion(0, 1);
    // OwnedTroopsCopy is filled from the real counts first, because saving writes it back over
    // them. The owner is worked out again after the save: 5 armies of player 2 beat the 1 of
    // player 0.
    r.UpdateOwnedTroopsCopyToCurrentState();
    r.OwnedTroopsCopy[2] = 5;
    EXPECT_TRUE(r.SaveOwnedTroopsCopyAsCurrent());
    EXPECT_EQ(r.GetNumberOfTroopsOfPlayerInRegion(2), 5);
    EXPECT_EQ(r.RegionOwnerId(), 2);

    // One negative entry is enough to refuse the save, and player 1 keeps the real count of 0.
    r.OwnedTroopsCopy[1] = -1;
    LogCapture log;
    EXPECT_FALSE(r.SaveOwnedTroopsCopyAsCurrent());
    EXPECT_EQ(r.GetNumberOfTroopsOfPlayerInRegion(1), 0);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"Próba przypisania ujemnej ilości graczy w regionie!" + Suffix(r)});
}

TEST_F(RegionTest, SnapshotRestoresCountsAndRechecksOwners) {
    Region& r = East0();
    r.AddTroopsOfPlayerToRegion(2, 2);
    r.AddCityOfPlayerToRegion(2, 1);
    // The token is placed after the city was built, and the first builder still gets the bonus: 2
    // armies + 1 city + 1 = 4 on the restored region.
    r.SetMountainToken(true);
    const RegionSnapshot saved = r.GetDictionaryOfRegion();

    auto fresh = SyntheticMaps::CreateBoard({1, 2});
    Region& target = *fresh->GetRegion(r.GetFullRegionID());
    std::vector<OwnerEvent> events;
    target.OnRegionOwnerHasChanged.Subscribe([&](Region* region, int now, int before) {
        events.push_back({region, now, before});
    });
    // A null snapshot changes nothing and raises no event.
    target.SetupRegionFromDictionary(nullptr);
    EXPECT_TRUE(events.empty());
    target.SetupRegionFromDictionary(&saved);
    EXPECT_EQ(target.GetNumberOfTroopsOfPlayerInRegion(2), 2);
    EXPECT_EQ(target.MountainCityPlayerIndex(), 2);
    EXPECT_EQ(target.GetPowerOfPlayerInRegion(2), 4);
    // Restoring rechecks the owner, so the region reports one change from -1 to 2 and the
    // continent gets its new owner as well.
    EXPECT_EQ(events, (std::vector<OwnerEvent>{{&target, 2, -1}}));
    EXPECT_EQ(target.GetContinent()->GetWinningPlayerOnContinent(), 2);

    // A missing key leaves its field alone.
    RegionSnapshot onlyCoins;
    onlyCoins.numberOfCoinsInRegion = 9;
    target.SetupRegionFromDictionary(&onlyCoins);
    EXPECT_EQ(target.NumberOfCoinsInRegion(), 9);
    EXPECT_EQ(target.GetNumberOfTroopsOfPlayerInRegion(2), 2);
}

class ClickTest : public RegionTest {
  protected:
    // The filter is shared state that outlives the test. Left set, it would make later tests lose
    // their clicks.
    void TearDown() override { MapClickFilter::ShouldClickOnMapBeIgnored = nullptr; }
};

TEST_F(ClickTest, ClicksAreLoggedAndRaisedUnlessTheCameraIgnoresThem) {
    Region& r = East0();
    Map& map = *board->Maps().front();
    std::vector<Region*> regionClicks;
    std::vector<Map*> mapClicks;
    r.OnRegionClicked.Subscribe([&](Region* region) { regionClicks.push_back(region); });
    map.OnMapClicked.Subscribe([&](Map* m) { mapClicks.push_back(m); });

    LogCapture log;
    // A click on a region and a click on its map are separate: each logs its own line and raises
    // its own event once.
    r.OnMouseUpAsButton();
    map.OnMouseUpAsButton();
    EXPECT_EQ(log.Infos(), (std::vector<std::string>{"Clicked: East 0 On Continent: East On Map: Map 01",
                                                     "Clicked map: Map 01"}));
    EXPECT_EQ(regionClicks, std::vector<Region*>{&r});
    EXPECT_EQ(mapClicks, std::vector<Map*>{&map});

    // Clearing the log first means that the empty check below covers the ignored clicks alone.
    log.Clear();
    // While the filter returns true, a click neither logs nor raises its event, so both lists stay
    // at one entry.
    MapClickFilter::ShouldClickOnMapBeIgnored = [] { return true; };
    r.OnMouseUpAsButton();
    map.OnMouseUpAsButton();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(regionClicks.size(), 1u);
    EXPECT_EQ(mapClicks.size(), 1u);
}

}  // namespace
