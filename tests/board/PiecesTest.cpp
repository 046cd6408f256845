/*
 * Exercises the single pieces of the board: armies, cities, ships, chests, move arrows and glows.
 * Pieces come from templates through Make, from their own static creators or from the region
 * views; the fixture's Run and Step then pass time, and the tests read the public fields. Checks
 * often sit just before and just after a moment of change, which pins the duration between them.
 * Pure formulas such as the alpha cross-fade, the sword's angle and the arrow ramp are checked
 * from tables without the board. Where a piece ends its own life, an engine::Ref tells whether it
 * is still there.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/CityView.h"
#include "board/Glow.h"
#include "board/MoveArrow.h"
#include "board/ShipView.h"
#include "board/TroopsView.h"
#include "engine/ParticleSystem.h"
#include "engine/PolygonCollider2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/TextRenderer.h"
#include "engine/Texture.h"
#include "engine/Tweener.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class Pieces : public BoardFixture {
  protected:
    // Gives null both when the template cannot be instantiated and when the object has no T, so a
    // test that asserts on the result covers both.
    template <typename T>
    T* Make(const char* path) {
        engine::GameObject* object = engine::Instantiate(path);
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }
};

TEST_F(Pieces, TheLabelSwapsHalfwayThroughItsFadeAndOnlyWhenTheCountChanges) {
    auto* troops = Make<TroopsView>("Troops/Troops");
    ASSERT_NE(troops, nullptr);
    // With false the text changes at once, without a frame passing; with true it goes through the
    // fade.
    troops->SetAmount(3, false);
    EXPECT_EQ(troops->amountText->text, "3");
    Step();
    troops->SetAmount(3, true);
    Run(0.1);
    EXPECT_EQ(troops->amountText->color.a, 1.0f);  // the same count starts nothing
    troops->SetAmount(4, true);
    // The swap has to fall between 0.2 and 0.3 seconds: at 0.2 the old text is still there,
    // already below half alpha, and by 0.6 the new one is fully visible.
    Run(0.2);
    EXPECT_EQ(troops->amountText->text, "3");
    EXPECT_LT(troops->amountText->color.a, 0.5f);
    Run(0.1);
    EXPECT_EQ(troops->amountText->text, "4");
    Run(0.3);
    EXPECT_EQ(troops->amountText->color.a, 1.0f);
}

TEST_F(Pieces, AVariantGetsLikelierByOneHundredthPerIdleRun) {
    auto* troops = Make<TroopsView>("Troops/Troops");
    troops->SetOwnerPlayerColor(PlayerColor::Blue);
    // Starting on frame 0 makes 23 frame times one whole idle run.
    troops->currentFrameId = 0;
    // Never below the chance: n idle runs leave it at 0.07 + 0.01 n.
    TroopsView::randomValue = [] { return 0.999f; };
    for (int n = 1; n <= 5; ++n) {
        // The extra 1e-4 keeps rounding from leaving the sum just short of the last frame. The
        // draw of 0.999 stays above the chance, which reaches 0.12 after five runs.
        troops->AdvanceFrames(23 * TroopsView::deltaTimeBetweenFrames + 1e-4f);
        EXPECT_EQ(troops->currentAnimationId, 0);
        EXPECT_NEAR(troops->chanceForNewAnimation, 0.07f + 0.01f * n, 1e-5) << n;
    }
    // A draw below the chance starts a variant and resets it; the variant returns to idle after it.
    TroopsView::randomValue = [] { return 0.0f; };
    // A draw of 0 is below the 0.12 built up so far, so the end of this idle run starts variant 1
    // and puts the chance back to 0.07.
    troops->AdvanceFrames(23 * TroopsView::deltaTimeBetweenFrames + 1e-4f);
    EXPECT_EQ(troops->currentAnimationId, 1);
    EXPECT_NEAR(troops->chanceForNewAnimation, 0.07f, 1e-6);
    // 46 frame times play the variant through and land on the first idle frame, as the sprite's
    // name confirms.
    troops->AdvanceFrames(46 * TroopsView::deltaTimeBetweenFrames + 1e-4f);
    EXPECT_EQ(troops->currentAnimationId, 0);
    ASSERT_TRUE(troops->elementMainSprite->sprite);
    EXPECT_EQ(troops->elementMainSprite->sprite->name, "soldier_3_0_0000");
}

TEST_F(Pieces, APieceWithoutAColourDrawsTheFirstRowAndTheCounterWraps) {
    auto* troops = Make<TroopsView>("Troops/Troops");
    troops->SetOwnerPlayerColor(PlayerColor::NoColor);
    // NoColor still gives a usable index, so there is a row to take the sprite from.
    EXPECT_EQ(troops->currentPlayerId, 0);
    troops->currentFrameId = 30;  // past the end of the idle animation
    // One and a half frame times make a single advance, so the 0 comes from the wrap and not from
    // several steps.
    troops->AdvanceFrames(TroopsView::deltaTimeBetweenFrames * 1.5f);
    EXPECT_EQ(troops->currentFrameId, 0);
    ASSERT_TRUE(troops->elementMainSprite->sprite);
    EXPECT_EQ(troops->elementMainSprite->sprite->name, "soldier_1_0_0000");
}

TEST(TroopsMaterials, AlphasCrossFadeWithTheCameraSize) {
    struct Case {
        float size, full, miniature;
    };
    // The full alpha falls in a straight line from 1 at size 11 to 0.15 at 16: at 13.5 it is 1 -
    // 0.85 * 0.5 = 0.575. The miniature's rises half a unit ahead, 0.15 + 0.85 * (13.5 - 10.5) / 5
    // = 0.66, and is capped at 1. It is still 0.15 at 10.9, so it jumps to 0.235 at 11.
    const Case cases[] = {{5, 1, 0.15f},      {10.9f, 1, 0.15f}, {11, 1, 0.235f}, {13.5f, 0.575f, 0.66f},
                          {15.9f, 0.167f, 1}, {16, 0.15f, 1},    {30, 0.15f, 1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(TroopsMaterialsAdjuster::FullAlphaForSize(c.size), c.full, 1e-3) << c.size;
        EXPECT_NEAR(TroopsMaterialsAdjuster::MiniatureAlphaForSize(c.size), c.miniature, 1e-3) << c.size;
    }
}

TEST_F(Pieces, ACityRisesIn1Point2SecondsAndItsFlagGrows1Point4SecondsLonger) {
    // The model gets the city before the view animates it, so the refresh during the build finds
    // it there.
    R(0, 1)->AddCitiesOfPlayerToRegion(1, 1);
    V(0, 1)->ShowBuildCityAnimation(1);
    CityView* city = V(0, 1)->citiesViews[1].get();
    ASSERT_NE(city, nullptr);
    EXPECT_TRUE(city->animationRunning);
    EXPECT_LT(city->elementMainSprite->transform().localScale().x, 0.5f);
    V(0, 1)->RefreshRegionView();  // a refresh during the build does not jump to full size
    EXPECT_LT(city->elementMainSprite->transform().localScale().x, 0.5f);
    // 1.15 and then 1.25 seconds enclose the end of the build at 1.2. The flag needs 1.4 more,
    // until 2.6, and is checked at 2.7.
    Run(1.15);
    EXPECT_TRUE(city->animationRunning);
    Run(0.1);
    EXPECT_FALSE(city->animationRunning);
    EXPECT_LT(city->flag->transform().localScale().x, 0.999f);
    Run(1.45);
    EXPECT_NEAR(city->flag->transform().localScale().x, 1.0f, 1e-5);
    // Comparing the whole list also proves that the refresh during the build adds no second sound.
    EXPECT_EQ(sounds, std::vector<SoundType>{SoundType::BuildCity});
}

// Each piece animation that the pieces' templates give an effect bursts it: a struck army's sparks, a new
// city's dust, a chest's coins; none plays before.
TEST_F(Pieces, StruckArmiesNewCitiesAndBurstChestsPlayTheirParticles) {
    auto* troops = Make<TroopsView>("Troops/Troops");
    auto* city = Make<CityView>("Cities/City");
    auto* chest = Make<CoinsChest>("Animation Prefabs/Coins Chest");
    ASSERT_TRUE(troops && city && chest);
    ASSERT_EQ(troops->particleSystems.size(), 1u);
    ASSERT_EQ(city->cityBuildParticleSystems.size(), 1u);
    ASSERT_NE(chest->coinsParticleSystems, nullptr);
    // The starts are stored as functions so that a burst begins in its own turn of the loop, after
    // its count has been seen at zero.
    const std::vector<std::pair<engine::ParticleSystem*, std::function<void()>>> cases{
        {troops->particleSystems[0], [&] { troops->ShowDestroyTroopAnimation({}); }},
        {city->cityBuildParticleSystems[0], [&] { city->ShowBuildCityAnimation(); }},
        {chest->coinsParticleSystems, [&] { chest->ShowCoinsExplosionAnimation(); }},
    };
    for (const auto& [burst, start] : cases) {
        // Half a second passes first, so an effect that plays by itself on creation would show up
        // as a count above zero.
        Run(0.5);
        EXPECT_EQ(burst->particleCount(), 0) << burst->gameObject()->name();
        start();
        Run(0.3);
        EXPECT_GT(burst->particleCount(), 5) << burst->gameObject()->name();
        Run(1.5);
        EXPECT_EQ(burst->particleCount(), 0) << burst->gameObject()->name() << " burns out";
    }
}

TEST(SwordSwingAngle, RaisedThenBroughtDownAndHeld) {
    // The raise is even, 17.5 at half of 0.12 seconds. The blow is not: at 0.21, half way to 0.30,
    // three quarters of the 105 degrees are done, 35 - 78.75 = -43.75, as in a quadratic ease-out.
    const std::vector<std::pair<float, float>> cases{{0, 0},           {0.06f, 17.5f}, {0.12f, 35},
                                                     {0.21f, -43.75f}, {0.30f, -70},   {1.5f, -70}};
    for (const auto& [seconds, degrees] : cases)
        EXPECT_NEAR(SwordSwing::AngleAt(seconds), degrees, 1e-3f) << seconds;
}

TEST_F(Pieces, TheStrikingSwordSwingsAndCityFlagsWaveOutOfStep) {
    auto* troops = Make<TroopsView>("Troops/Troops");
    ASSERT_NE(troops, nullptr);
    troops->ShowDestroyTroopAnimation({});
    // At 0.05 seconds the sword is still being raised, hence the positive angle; 0.4 later, at
    // 0.45, the blow has ended and the angle is held.
    Run(0.05);
    engine::GameObject* sword = nullptr;
    for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>())
        if (r->gameObject()->name() == "Sword") sword = r->gameObject();
    ASSERT_NE(sword, nullptr);
    const float raised = sword->transform().localRotation();
    Run(0.4);
    EXPECT_GT(raised, 0);
    EXPECT_NEAR(sword->transform().localRotation(), SwordSwing::struckAngle, 1e-3f);

    std::vector<CityView*> cities;
    // Four cities rather than two, because two random starts could easily fall on the same frame.
    for (int i = 0; i < 4; ++i) cities.push_back(Make<CityView>("Cities/City"));
    Step();
    std::set<std::string> frames;
    for (CityView* c : cities) frames.insert(c->flag->spriteRenderer->sprite->name);
    EXPECT_GT(frames.size(), 1u) << "the flags start at random points of the wave";
    const std::string before = cities[0]->flag->spriteRenderer->sprite->name;
    Run(0.25);
    EXPECT_NE(cities[0]->flag->spriteRenderer->sprite->name, before) << "it waves";
}

TEST_F(Pieces, AShipSailingLeftIsMirroredAndArrivesOnce) {
    struct Case {
        float endX;
        float scaleSign;
    };
    for (const Case c : {Case{-4, -1}, Case{4, 1}}) {
        int arrivals = 0;
        ShipView* ship = ShipView::AnimateShipBetweenPositions(PlayerColor::Red, 0, {0, 0, 0}, {c.endX, 0, 0},
                                                               [&](ShipView*) { ++arrivals; });
        ASSERT_NE(ship, nullptr);
        // The ship is destroyed after it arrives, so the raw pointer must not be used past that
        // point; the Ref turns false instead.
        engine::Ref<ShipView> ref(ship);
        Run(0.6);
        // Only the sign is compared, since mirroring flips x and the size of the scale is not the
        // matter here.
        EXPECT_EQ(ship->transform().localScale().x > 0 ? 1.0f : -1.0f, c.scaleSign);
        // No arrival at 1.15 seconds and one at 1.25 enclose the end of the voyage; by 1.45 the
        // ship is gone and the count has not grown.
        Run(0.55);
        EXPECT_EQ(arrivals, 0);
        Run(0.1);
        EXPECT_EQ(arrivals, 1);
        Run(0.2);
        EXPECT_FALSE(ref);
        EXPECT_EQ(arrivals, 1);
    }
}

TEST_F(Pieces, ANewVoyageReplacesTheOneUnderWay) {
    int arrivals = 0;
    ShipView* ship = ShipView::AnimateShipBetweenPositions(PlayerColor::Red, 0, {0, 0, 0}, {4, 0, 0},
                                                           [&](ShipView*) { ++arrivals; });
    Run(0.5);
    ship->MakeAnimationBetweenPosition(ship->transform().position(), {0, 0, 0}, 0.5f);
    // By now 1.4 seconds have passed, enough for the first voyage to have ended too, so a count of
    // 1 means that one of the two stayed silent.
    Run(0.9);
    EXPECT_EQ(arrivals, 1);
}

TEST(MoveArrowPath, ArrowsEveryZeroPoint45AndTheBendAbove) {
    struct Case {
        engine::Vector3 from, to;
    };
    for (const Case c : {Case{{0, 0, 0}, {3, 0, 0}}, Case{{3, 0, 0}, {0, 0, 0}}}) {
        // Going right, above is left of travel; going left it is right of travel. The side
        // therefore has to change with the direction for both cases to bend upwards.
        const auto path = MoveArrow::BentPath(c.from, c.to);
        EXPECT_NEAR(path[1].y, 0.27f, 1e-5);  // above the straight line either way
        EXPECT_NEAR(path[1].x, 1.5f, 1e-5);
    }
    const auto up = MoveArrow::BentPath({0, 0, 0}, {0, 10, 0});
    EXPECT_LT(up[1].x, 0);  // straight up: to the left of travel
    // The bend does not grow in proportion to the distance: 3 units give 0.27, 10 units give 0.5.
    EXPECT_NEAR(std::abs(up[1].x), 0.5f, 1e-5);
}

TEST_F(Pieces, ChainsHoldFloorOfLengthOverZeroPoint45ArrowsEvenlySpaced) {
    struct Case {
        engine::Vector3 to;
    };
    for (const Case c : {Case{{0.3f, 0, 0}}, Case{{0.9f, 0, 0}}, Case{{4, 2, 0}}}) {
        const auto path = MoveArrow::BentPath({0, 0, 0}, c.to);
        // The count follows the length of the bent path, not the straight distance between the
        // ends.
        const float length = engine::Spline::PathLength({path.begin(), path.end()});
        const auto arrows = MoveArrow::CreateMoveArrows({0, 0, 0}, c.to, 1.2f, PlayerColor::Green);
        // A path shorter than 0.45 expects an empty chain, and the loop below then checks nothing.
        // With two arrows the shares of the way are 0 and 0.5.
        ASSERT_EQ(static_cast<int>(arrows.size()), static_cast<int>(std::floor(length / 0.45f))) << c.to.x;
        for (std::size_t i = 0; i < arrows.size(); ++i)
            EXPECT_NEAR(arrows[i]->PercentOfMove(), static_cast<float>(i) / static_cast<float>(arrows.size()),
                        1e-5);
        // Ends this chain before the next case builds its own.
        MoveArrow::StopAnimations(arrows);
    }
}

TEST(MoveArrowRamp, ValueForPercent) {
    struct Case {
        float p, expected;
    };
    // The value climbs until 0.2, holds until 0.75 and falls to the end: 0.1 / 0.2 = 0.5 on the
    // way up, (1 - 0.875) / 0.25 = 0.5 on the way down.
    for (const Case c : {Case{0.1f, 0.5f}, Case{0.5f, 1}, Case{0.875f, 0.5f}, Case{1, 0}, Case{0, 0}})
        EXPECT_NEAR(MoveArrow::getValueForPercent(c.p, 0.2f, 0.75f, 0, 1), c.expected, 1e-5) << c.p;
    // With a lower bound of 0.25, half of the climb gives 0.25 + 0.75 * 0.5 = 0.625.
    EXPECT_NEAR(MoveArrow::getValueForPercent(0.1f, 0.2f, 0.75f, 0.25f, 1), 0.625f, 1e-5);
}

TEST_F(Pieces, AStopWhileFadingInFadesOutFromWhereItIs) {
    auto arrows = MoveArrow::CreateMoveArrows({0, 0, 0}, {3, 0, 0}, 1.2f, PlayerColor::Blue);
    ASSERT_FALSE(arrows.empty());
    engine::Ref<MoveArrow> arrow(arrows.front());
    Run(0.2);
    const float before = arrow->alphaScale;
    // 0.4 after 0.2 seconds means the fade in takes about half a second. A fade out that began
    // from full alpha would jump above this value in the next step.
    EXPECT_NEAR(before, 0.4f, 0.05f);
    MoveArrow::StopAnimations(arrows);
    Step();
    EXPECT_LT(arrow->alphaScale, before);
    Run(0.3);
    EXPECT_FALSE(arrow);
}

TEST_F(Pieces, AContinentGlowStartsAFifthOfASecondLaterThanARegionGlow) {
    Continent* continent = model->GetContinents().front();
    ContinentView* continentView = continent->GetContinentView();
    ASSERT_NE(continentView, nullptr);
    V(0, 0)->SetGlow(true, engine::Color(1, 0, 0, 1));
    continentView->SetGlow(true, engine::Color(1, 0, 0, 1));
    Run(0.1);
    EXPECT_GT(V(0, 0)->glow->color.a, 0.1f);
    // The colour is set at once and only the alpha waits, so red is already 1 while the glow is
    // still invisible.
    EXPECT_EQ(continentView->glow->color.a, 0.0f);
    EXPECT_EQ(continentView->glow->color.r, 1.0f);
    Run(0.6);
    EXPECT_EQ(V(0, 0)->glow->color.a, 1.0f);
    EXPECT_GT(continentView->glow->color.a, 0.8f);
    // Fading out keeps the colour: no shift towards another one on the way.
    V(0, 0)->SetGlow(false, engine::Color::White());
    // The call passes white, so any mixing towards it would lift green above 0.
    Run(0.25);
    EXPECT_EQ(V(0, 0)->glow->color.r, 1.0f);
    EXPECT_EQ(V(0, 0)->glow->color.g, 0.0f);
    EXPECT_LT(V(0, 0)->glow->color.a, 0.8f);
}

TEST_F(Pieces, TheBakedGlowOfATwoByTwoSquareIsBrightestInsideItsEdge) {
    // The outline belongs to the parent and the glow sits on a child without a collider, so the
    // bake has to take the shape from above it.
    engine::GameObject* square = engine::GameObject::Create("Square");
    square->AddComponent<engine::PolygonCollider2D>()->SetPaths({{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
    engine::GameObject* glowObject = engine::GameObject::Create("Glow", square);
    glowObject->AddComponent<engine::SpriteRenderer>();
    auto* glow = glowObject->AddComponent<Glow>();
    const auto sprite = glow->generateGlowTexture();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture->width(), 512);
    EXPECT_EQ(sprite->pixelsPerUnit, 50);
    SDL_Surface* surface = sprite->texture->surface();
    auto alphaAt = [&](int a, int b) {
        // Surface rows run from the top down while b counts from the bottom, so b = 0 reads row
        // 511. The pitch is in bytes, which is why the row is found with a byte pointer before the
        // cast to 32-bit pixels.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + (511 - b) * surface->pitch;
        Uint8 r, g, bl, al;
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[a], surface->format, &r, &g, &bl, &al);
        return static_cast<int>(al);
    };
    // The expected alpha inside is 127.5 * (1 - d), with d the distance to the edge: 45 pixels out
    // is x = 0.9, d = 0.1 and alpha 115; 25 pixels out gives 64. The centre, with d = 1, and
    // points outside give 0.
    struct Case {
        int a, b, alpha;
    };
    // (a - 256) / 50 units from the centre: d = 1 - |x| on the middle row; a corner pixel lies 0.02 inside.
    for (const Case c : {Case{256, 256, 0}, Case{256 + 45, 256, 115}, Case{256 + 25, 256, 64},
                         Case{256 + 55, 256, 0}, Case{256 - 49, 256 - 49, 125}})
        EXPECT_NEAR(alphaAt(c.a, c.b), c.alpha, 2) << c.a << "," << c.b;
}

}  // namespace
}  // namespace boardtest
