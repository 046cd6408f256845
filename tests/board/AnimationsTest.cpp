/*
 * Checks how long region views stay busy while armies walk, sail or die, and that the pieces end
 * up matching the model. The helper Move changes the model first, then starts the animation at the
 * source view and refreshes both views. Tests let the clock run with BusyFor, Run or Settle, some
 * undoing a move halfway, and several then compare all regions with ExpectViewsMatchModel. That
 * comparison holds only once everything has settled, with a few more steps for removed objects to
 * disappear.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/ShipView.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "rules/ActionData.h"
#include "rules/ActionInfo.h"
#include "rules/MoveInfo.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class Animations : public BoardFixture {
  protected:
    // Applies a move of armies to the model and asks the source view to show it, as the driver does.
    void Move(int player, Region* from, Region* to, int amount, bool overWater) {
        from->RemoveTroopsOfPlayerFromRegion(player, amount);
        to->AddTroopsOfPlayerToRegion(player, amount);
        // The view gets a bare pointer to this record, so the fixture keeps every move in a vector
        // for the whole test. ActionData takes the target first and the source second.
        moves.push_back(std::make_shared<MoveInfo>(
            player,
            std::make_shared<ActionInfo>(overWater ? ActionType::MoveArmiesOverWater : ActionType::MoveArmies,
                                         amount),
            std::make_shared<ActionData>(to, from, -1, false)));
        from->GetRegionView()->ShowMoveAnimation(player, moves.back().get());
        // The model already has the armies at the target, though their piece may still be on its
        // way; both refreshes run with the animation already started.
        from->GetRegionView()->RefreshRegionView();
        to->GetRegionView()->RefreshRegionView();
    }
    void Put(Region* region, int player, int amount) {
        region->AddTroopsOfPlayerToRegion(player, amount);
        region->GetRegionView()->RefreshRegionView();
    }
    ShipView* AnyShip() const {
        auto ships = engine::FindObjectsOfType<ShipView>();
        return ships.empty() ? nullptr : ships.front();
    }
    // Every region's pieces match the model: one piece per player with troops, showing the count.
    void ExpectViewsMatchModel() {
        for (Region* region : model->GetRegions()) {
            RegionView* view = region->GetRegionView();
            for (int p = 0; p < 3; ++p) {
                const int n = region->GetNumberOfTroopsOfPlayerInRegion(p);
                TroopsView* piece = view->troops[static_cast<std::size_t>(p)].View.get();
                EXPECT_EQ(piece != nullptr, n > 0) << region->name << " player " << p;
                if (piece != nullptr) {
                    EXPECT_EQ(piece->Amount(), n) << region->name << " player " << p;
                    // Full opacity shows that no fade was left unfinished.
                    EXPECT_EQ(piece->elementMainSprite->color.a, 1.0f) << region->name << " player " << p;
                }
                const int c = region->GetNumberOfCitiesOfPlayerInRegion(p);
                EXPECT_EQ(static_cast<bool>(view->citiesViews[static_cast<std::size_t>(p)]), c > 0)
                    << region->name;
                // -1 stands for no place taken. Only one direction is checked: a player with
                // neither troops nor cities must have given the place back.
                const bool placed = view->markerPositionIndexes[static_cast<std::size_t>(p)] != -1;
                if (n == 0 && c == 0) {
                    EXPECT_FALSE(placed) << region->name << " player " << p;
                }
            }
            EXPECT_TRUE(view->upcomingTroops.empty()) << region->name;
        }
        EXPECT_EQ(AnyShip(), nullptr);
    }
    std::vector<std::shared_ptr<MoveInfo>> moves;
};

TEST_F(Animations, BusyTimelinesOfEachKindOfMove) {
    struct Case {
        const char* what;
        double seconds;
    };
    // Walk into a region where the player has none: the target is busy for the 1.0 s walk, the source never.
    Put(R(0, 0), 0, 3);
    Move(0, R(0, 0), R(0, 1), 1, false);
    EXPECT_FALSE(V(0, 0)->isAnimationRunningInRegion());
    EXPECT_EQ(V(0, 0)->troops[0].View->Amount(), 2);
    const double walk = BusyFor(V(0, 1));
    EXPECT_NEAR(walk, 1.0, 0.05);
    ASSERT_TRUE(Settle());

    // Sail into a region where the player has none: fade in 0.8 s after the departure, over 0.4 s.
    Put(R(0, 2), 1, 2);
    Move(1, R(0, 2), R(1, 0), 1, true);
    EXPECT_NEAR(BusyFor(V(1, 0)), 1.2, 0.05);
    ASSERT_TRUE(Settle());

    // Sail into a region where the player has a piece: the ship's 1.2 s voyage.
    Move(1, R(0, 2), R(1, 0), 1, true);  // the last army sails out: the source fades 0.4 s
    EXPECT_NEAR(BusyFor(V(0, 2)), 0.4, 0.05);
    // Measuring the source has already used 0.4 s of the voyage, which started at the same moment,
    // so 0.8 s of the 1.2 s remain.
    EXPECT_NEAR(BusyFor(V(1, 0)), 1.2 - 0.4, 0.05);
    ASSERT_TRUE(Settle());
    Step(2);
    EXPECT_FALSE(V(0, 2)->troops[1].View);
    EXPECT_EQ(V(0, 2)->markerPositionIndexes[1], -1);

    // The sword: about 2 s.
    V(0, 0)->ShowDestroyArmiesAnimation(0);
    EXPECT_NEAR(BusyFor(V(0, 0)), 2.0, 0.05);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), SoundType::DestroyArmies), 1);
}

TEST_F(Animations, AnImmediateSeaUndoTurnsTheShipAroundIn1Point2TimesFSquared) {
    Put(R(0, 2), 0, 2);
    Move(0, R(0, 2), R(1, 0), 1, true);
    Run(0.5);
    ShipView* ship = AnyShip();
    ASSERT_NE(ship, nullptr);
    // Copied before the undo, which turns the ship around.
    const engine::Vector3 start = ship->StartPosition(), end = ship->TargetPosition();
    // f is the covered share of the route. A ship halfway, f = 0.5, is back after 1.2 * 0.25 = 0.3
    // s, not the 0.6 s that half the voyage's time would give.
    const float f = engine::Vector3::Distance(ship->transform().position(), start) /
                    engine::Vector3::Distance(end, start);
    Move(0, R(1, 0), R(0, 2), 1, true);                           // the undo, source and target swapped
    EXPECT_EQ(engine::FindObjectsOfType<ShipView>().size(), 1u);  // turned around, not a new ship
    const double back = BusyFor(V(0, 2));
    EXPECT_NEAR(back, 1.2 * f * f, 0.05);
    ASSERT_TRUE(Settle());
    Step(3);
    ExpectViewsMatchModel();
}

TEST_F(Animations, NoRegionStaysBusyWhenArmiesGoBackWhileTheirShipsSail) {
    for (int armies : {1, 2}) {
        SCOPED_TRACE(armies);
        Put(R(0, 2), 2, armies + 1);
        Move(2, R(0, 2), R(1, 0), armies, true);
        Run(0.3);
        Move(2, R(1, 0), R(0, 2), armies, true);
        Run(0.1);
        // A third move while the return is still under way; the end state is 2 armies at the
        // source and 1 across the water.
        if (armies == 2) Move(2, R(0, 2), R(1, 0), 1, true);
        // The limit of 3 s is below the 5 s after which a stuck record is ended by force, so a
        // stuck one fails here and isn't quietly cleared.
        ASSERT_TRUE(Settle(3)) << "a region stayed busy";
        Step(3);
        ExpectViewsMatchModel();
        R(0, 2)->RemoveAllTroopAndCities();
        R(1, 0)->RemoveAllTroopAndCities();
        RefreshAll();
        ASSERT_TRUE(Settle());
    }
}

TEST_F(Animations, ARecordBusyTooLongIsEndedWithAnErrorLine) {
    Put(R(0, 1), 0, 1);
    engine::LogCapture log;
    // Set by hand, with no animation behind it that would ever clear it; the 6 s given to Settle
    // outlast the 5 s limit counted from busySince.
    V(0, 1)->troops[0].animating = true;
    V(0, 1)->troops[0].busySince = engine::Time::time();
    EXPECT_TRUE(Settle(6));
    ASSERT_FALSE(log.Errors().empty());
    EXPECT_NE(log.Errors().front().find("busy over 5 s"), std::string::npos);
}

TEST_F(Animations, EveryMoveKindAndItsUndoSettleToTheModel) {
    Put(R(0, 0), 0, 4);
    Put(R(0, 2), 1, 3);
    Put(R(1, 0), 2, 2);
    // Recruit, with and without a piece already there.
    auto recruit = [&](int player, Region* region, int amount) {
        region->AddTroopsOfPlayerToRegion(player, amount);
        moves.push_back(std::make_shared<MoveInfo>(
            player, std::make_shared<ActionInfo>(ActionType::PlaceNewArmies, amount),
            std::make_shared<ActionData>(region)));
        region->GetRegionView()->ShowPlaceNewArmiesAnimation(player, moves.back().get(), -1);
        region->GetRegionView()->RefreshRegionView();
    };
    recruit(0, R(0, 0), 2);
    recruit(1, R(0, 0), 1);
    Move(0, R(0, 0), R(0, 1), 2, false);  // walk
    Move(0, R(0, 1), R(0, 2), 1, false);  // onward while still walking
    Move(1, R(0, 2), R(1, 0), 2, true);   // sail along a drawn route
    Move(2, R(1, 0), R(1, 2), 1, true);   // over water without a drawn route: walks
    // The sound follows the kind of move, not the way it is shown.
    EXPECT_EQ(sounds.back(), SoundType::SailArmies);
    R(0, 1)->AddCityOfPlayerToRegion(0, 1);
    V(0, 1)->ShowBuildCityAnimation(0);
    V(0, 1)->RefreshRegionView();
    V(0, 2)->ShowDestroyArmiesAnimation(1);
    // Of 3 armies 2 have sailed, so this takes the last one and the piece has to go.
    R(0, 2)->RemoveTroopsOfPlayerFromRegion(1, 1);
    V(0, 2)->RefreshRegionView();
    ASSERT_TRUE(Settle());
    Step(3);
    ExpectViewsMatchModel();
    // The undos, in reverse order.
    R(0, 2)->AddTroopsOfPlayerToRegion(1, 1);
    V(0, 2)->RefreshRegionView();
    R(0, 1)->RemoveCityOfPlayerFromRegion(0, 1);
    V(0, 1)->ShowDestroyCityAnimation(0);
    V(0, 1)->RefreshRegionView();
    // Order matters: R(0, 1) holds a single army of player 0 until the move from R(0, 2) brings
    // one back, and only then can 2 walk home. The recruits aren't undone, so R(0, 0) ends with 6
    // armies of player 0 and 1 of player 1.
    Move(2, R(1, 2), R(1, 0), 1, true);
    Move(1, R(1, 0), R(0, 2), 2, true);
    Move(0, R(0, 2), R(0, 1), 1, false);
    Move(0, R(0, 1), R(0, 0), 2, false);
    ASSERT_TRUE(Settle());
    Step(3);
    ExpectViewsMatchModel();
}

TEST_F(Animations, BadPlayersAndWrongViewsMoveNothing) {
    Put(R(0, 1), 0, 2);
    engine::LogCapture log;
    // Names a real source and target but is never applied to the model, so the count of 2 must
    // survive all seven calls.
    auto move = std::make_shared<MoveInfo>(7, std::make_shared<ActionInfo>(ActionType::MoveArmies, 1),
                                           std::make_shared<ActionData>(R(0, 2), R(0, 1), -1, false));
    V(0, 1)->ShowMoveAnimation(7, move.get());
    V(0, 1)->ShowMoveAnimation(1, move.get());  // no piece of player 1 here
    V(0, 2)->ShowMoveAnimation(0, move.get());  // not the source's view
    V(0, 1)->ShowDestroyArmiesAnimation(9);
    V(0, 1)->ShowDestroyArmiesAnimation(2);
    V(0, 1)->ShowArrowsAnimationToRegions(5, PlayerColor::Red, {R(0, 2)});
    V(0, 1)->ShowPlaceNewArmiesAnimation(-3, move.get(), -1);
    const std::vector<std::string> expected{
        "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.",
        "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.",
        "Wywołaj tę metodę na widoku regionu, z którego ma być przemieszczona jednostka.",
        "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.",
        "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.",
        "Nie znaleziono odpowiedniego obiektu jednostki do przesunięcia.",
    };
    auto errors = log.Errors();
    ASSERT_GE(errors.size(), expected.size());
    // Seven calls, six expected lines: the last call, for player -3, may log or stay silent, so
    // whatever follows the sixth line is cut off before comparing.
    errors.resize(expected.size());
    EXPECT_EQ(errors, expected);
    for (Region* region : model->GetRegions())
        EXPECT_FALSE(region->GetRegionView()->isAnimationRunningInRegion());
    EXPECT_EQ(V(0, 1)->troops[0].View->Amount(), 2);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(Animations, BuildingACityPlaysItsSoundEvenWithoutAPlayer) {
    V(0, 1)->ShowBuildCityAnimation(-1);
    // The whole list is compared, so the sound is heard exactly once and nothing else with it.
    EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::BuildCity});
}

}  // namespace
}  // namespace boardtest
