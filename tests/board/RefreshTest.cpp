/*
 * Checks that RefreshRegionView brings a region's view in line with the model. The tests change a
 * region through R, refresh its view through V and then read places, counts and pieces; a change
 * in the model does not show until a refresh has run. Places are the thread through the first
 * tests: a player keeps one while it has a piece in the region, and an index of -1 means it has
 * none. The later tests cover the game options, a refresh called during a walk, and a repeated
 * refresh.
 */
#include <gtest/gtest.h>

#include "board/CityView.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/MoveInfo.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class Refresh : public BoardFixture {
  protected:
    // The array is indexed by player id and holds the number of the player's place, or -1.
    static int Index(RegionView* v, int p) { return v->markerPositionIndexes[static_cast<std::size_t>(p)]; }
    // Takes a place, not a player id. A -1 from Index must not be passed on, since the cast would
    // turn it into a huge index.
    engine::Vector3 Marker(RegionView* v, int index) {
        return v->markerPositionObjects[static_cast<std::size_t>(index)]->transform().position();
    }
};

TEST_F(Refresh, StartCityStandsOnTheFirstPlaceAndPlayersTakeTheNextInIdOrder) {
    RegionView* start = V(0, 0);
    // Player 2 is added before player 0 on purpose: the places must follow the ids, 0 on place 1
    // and 2 on place 2, after the start city on place 0.
    R(0, 0)->AddTroopsOfPlayerToRegion(2, 1);
    R(0, 0)->AddTroopsOfPlayerToRegion(0, 3);
    start->RefreshRegionView();
    ASSERT_TRUE(start->startCityView);
    EXPECT_EQ(start->startCityView->transform().position().x, Marker(start, 0).x);
    EXPECT_EQ(start->startCityView->transform().position().y, Marker(start, 0).y);
    EXPECT_EQ(Index(start, 0), 1);
    EXPECT_EQ(Index(start, 2), 2);
    EXPECT_EQ(Index(start, 1), -1);
    const engine::Vector3 at = start->troops[0].View->transform().position();
    // An army stands 0.39 to the left of its marker.
    EXPECT_NEAR(at.x, Marker(start, 1).x - 0.39f, 1e-4);
    EXPECT_EQ(start->troops[0].View->Amount(), 3);
}

TEST_F(Refresh, AFreedPlaceGoesToAPlayerArrivingInTheSameRefresh) {
    RegionView* view = V(0, 1);
    R(0, 1)->AddTroopsOfPlayerToRegion(0, 1);
    view->RefreshRegionView();
    ASSERT_EQ(Index(view, 0), 0);
    // Leaving and arriving both happen before the next refresh, which has to free place 0 before
    // it hands out places; otherwise player 1 would get place 1.
    R(0, 1)->RemoveTroopsOfPlayerFromRegion(0, 1);
    R(0, 1)->AddTroopsOfPlayerToRegion(1, 2);
    view->RefreshRegionView();
    Step();
    EXPECT_EQ(Index(view, 0), -1);
    EXPECT_EQ(Index(view, 1), 0);
    EXPECT_FALSE(view->troops[0].View);
    ASSERT_TRUE(view->troops[1].View);
}

TEST_F(Refresh, APlayerWithACityKeepsItsPlaceWhenItsLastArmyLeaves) {
    RegionView* view = V(0, 1);
    R(0, 1)->AddTroopsOfPlayerToRegion(1, 1);
    R(0, 1)->AddTroopsOfPlayerToRegion(0, 1);
    R(0, 1)->AddCitiesOfPlayerToRegion(0, 1);
    view->RefreshRegionView();
    const int place = Index(view, 0);
    const engine::Vector3 city = view->citiesViews[0]->transform().position();
    // The city still stands in the region, so the player's place and the city's position must not
    // change although the army's view goes.
    R(0, 1)->RemoveTroopsOfPlayerFromRegion(0, 1);
    view->RefreshRegionView();
    EXPECT_EQ(Index(view, 0), place);
    EXPECT_EQ(view->citiesViews[0]->transform().position().x, city.x);
    EXPECT_FALSE(view->troops[0].View);
}

TEST_F(Refresh, PlayersBeyondThePlacesStandAtTheOriginUntilOneFrees) {
    RegionView* small = V(1, 1);  // two places
    for (int p = 0; p < 3; ++p) R(1, 1)->AddTroopsOfPlayerToRegion(p, 1);
    small->RefreshRegionView();
    EXPECT_EQ(Index(small, 0), 0);
    EXPECT_EQ(Index(small, 1), 1);
    EXPECT_EQ(Index(small, 2), -1);
    const engine::Vector3 stray = small->troops[2].View->transform().position();
    // Without a place the usual shift of 0.39 to the left is applied to the origin instead of a
    // marker.
    EXPECT_NEAR(stray.x, -0.39f, 1e-5);
    EXPECT_NEAR(stray.y, 0, 1e-5);
    R(1, 1)->RemoveTroopsOfPlayerFromRegion(0, 1);
    small->RefreshRegionView();
    Step();
    // The check follows a second refresh, so it holds whichever of the two gives player 2 the
    // freed place.
    small->RefreshRegionView();
    EXPECT_EQ(Index(small, 2), 0);
}

TEST_F(Refresh, CoinChestsShrinkToTransparentAndComeBack) {
    RegionView* view = V(0, 1);
    R(0, 1)->SetNumberOfCoinsInRegion(5);
    view->RefreshRegionView();
    ASSERT_EQ(view->coinsChests.size(), 5u);
    R(0, 1)->SetNumberOfCoinsInRegion(3);
    view->RefreshRegionView();
    // Surplus chests stay in the list with alpha 0, so going from 3 to 4 coins shows chest 3 again
    // instead of creating a sixth.
    ASSERT_EQ(view->coinsChests.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(view->coinsChests[k]->chestSpriteRenderer->color.a, k < 3 ? 1.0f : 0.0f) << k;
    const engine::Vector3 first = view->coinsChests[0]->transform().localPosition();
    const engine::Vector3 second = view->coinsChests[1]->transform().localPosition();
    EXPECT_NEAR(second.x - first.x, 0.91f, 1e-5);
    EXPECT_NEAR(second.y - first.y, -0.07f, 1e-5);
    R(0, 1)->SetNumberOfCoinsInRegion(4);
    view->RefreshRegionView();
    EXPECT_EQ(view->coinsChests.size(), 5u);
    EXPECT_EQ(view->coinsChests[3]->chestSpriteRenderer->color.a, 1.0f);
}

struct OptionCase {
    bool goods, mountains;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second
// ::testing::Test beside the fixture's own.
class RefreshOptions : public BoardFixture, public ::testing::WithParamInterface<OptionCase> {
  public:
    // GoogleTest sets the parameter before it constructs the test object, so GetParam works this
    // early.
    RefreshOptions() : BoardFixture(3, GetParam().goods, GetParam().mountains) {}
};

TEST_P(RefreshOptions, TokensFollowTheGameOptionsAndTheLockFollowsTheRegion) {
    Region* region = R(0, 2);  // a good-token slot
    region->SetGoodToken(GoodType::Ruby);
    region->SetMountainToken(true);
    region->AddTroopsOfPlayerToRegion(1, 2);
    RegionView* view = V(0, 2);
    view->RefreshRegionView();
    // The model holds both tokens in all four cases, so a missing token in the view comes from the
    // option alone.
    EXPECT_EQ(static_cast<bool>(view->goodToken), GetParam().goods);
    EXPECT_EQ(view->mountainTokenPositionMarker->activeSelf(), GetParam().mountains);
    // The lock and the extra point depend on the region's mountain token and not on the option:
    // they show in all four cases and vanish once the token is removed.
    EXPECT_TRUE(view->troops[1].View->UnitLockedIconIsVisible());
    EXPECT_TRUE(view->additionalRegionPointView);
    region->SetMountainToken(false);
    view->RefreshRegionView();
    EXPECT_FALSE(view->troops[1].View->UnitLockedIconIsVisible());
    EXPECT_FALSE(view->mountainTokenPositionMarker->activeSelf());
    EXPECT_FALSE(view->additionalRegionPointView);
}

INSTANTIATE_TEST_SUITE_P(Options, RefreshOptions,
                         ::testing::Values(OptionCase{true, true}, OptionCase{false, true},
                                           OptionCase{true, false}, OptionCase{false, false}));

TEST_F(Refresh, ARefreshDuringAWalkWaitsAndThenRunsOncePerCall) {
    R(0, 1)->AddTroopsOfPlayerToRegion(0, 3);
    RefreshAll();
    Step();
    // The model gets one army more; the view shows the walk first.
    R(0, 1)->AddTroopsOfPlayerToRegion(0, 2);
    auto move = std::make_shared<MoveInfo>(0, std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, 2),
                                           std::make_shared<ActionData>(R(0, 1)));
    // The animation gets a raw pointer; the shared pointer above keeps the move alive until the
    // test ends, past the end of the walk.
    V(0, 1)->ShowPlaceNewArmiesAnimation(0, move.get(), -1);
    V(0, 1)->RefreshRegionView();
    V(0, 1)->RefreshRegionView();
    Run(0.5);
    // Half a second in, the two waiting refreshes have not touched the count, though the model
    // already holds 5.
    EXPECT_EQ(V(0, 1)->troops[0].View->Amount(), 3);
    ASSERT_TRUE(Settle());
    Step(2);
    EXPECT_EQ(V(0, 1)->troops[0].View->Amount(), 5);
    EXPECT_TRUE(V(0, 1)->upcomingTroops.empty());
}

TEST_F(Refresh, ASecondRefreshChangesNothing) {
    R(0, 1)->AddTroopsOfPlayerToRegion(0, 3);
    R(0, 1)->AddCitiesOfPlayerToRegion(1, 1);
    R(0, 1)->SetNumberOfCoinsInRegion(2);
    V(0, 1)->RefreshRegionView();
    // A second of running lets animations finish, so that the number of children is settled before
    // it is compared.
    Run(1);
    const std::size_t children = V(0, 1)->gameObject()->childCount();
    const auto* troops = V(0, 1)->troops[0].View.get();
    V(0, 1)->RefreshRegionView();
    Run(1);
    EXPECT_EQ(V(0, 1)->gameObject()->childCount(), children);
    // The same pointer shows that the army's view was kept, not destroyed and built again with
    // equal contents.
    EXPECT_EQ(V(0, 1)->troops[0].View.get(), troops);
    EXPECT_EQ(V(0, 1)->troops[0].View->amountText->text, "3");
}

}  // namespace
}  // namespace boardtest
