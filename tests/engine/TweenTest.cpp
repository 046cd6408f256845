/*
 * Drives the engine's tweener by stepping frames of chosen length and checks the values, positions
 * and callbacks that come out. A tween is started on a game object, each step advances the clock
 * by known seconds, and the expected number follows from the elapsed time and the ease. The later
 * tests cover how tweens end early, by a stop, a cancel or the loss of their object, and the
 * spline functions, which need no stepping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIAlphaAnimation.h"

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::TweenKind;
using engine::TweenOptions;
using engine::Vector2;
using engine::Vector3;

namespace {

class TweenTest : public EngineTest {
  protected:
    // Bound to the engine of the base fixture, which is built before these members, so the tweener
    // and the target exist when a test body starts.
    engine::Tweener& tweens = engine.tweens();
    GameObject* object = GameObject::Create("target");

    static TweenOptions Opt(Ease ease, float delay = 0, std::string name = {}) {
        return TweenOptions{ease, delay, std::move(name)};
    }
};

TEST_F(TweenTest, ValueTweenWaitsForItsDelayEndsExactlyAndCompletesOnce) {
    std::vector<float> values;
    int completions = 0;
    tweens.ValueFloat(
        object, 2, 12, 0.5f, [&](float v) { values.push_back(v); }, [&] { ++completions; },
        Opt(Ease::Linear, 0.2f));
    // The clock runs 0.1, 0.3, then 0.75 s. At 0.3 s the tween is 0.1 s into 0.5 s, so the value
    // is 2 + 10 * 0.2 = 4. The last step overshoots the end at 0.7 s and must give 12, not an
    // extrapolated value.
    Step(1, 0.1f);
    EXPECT_TRUE(values.empty()) << "0.1 s of a 0.2 s delay";
    Step(1, 0.2f);  // 0.3 s: 0.1 s into the tween
    ASSERT_EQ(values.size(), 1u);
    EXPECT_NEAR(values.back(), 4, 1e-4);
    Step(1, 0.45f);  // 0.75 s: past the delay and the duration
    EXPECT_EQ(values.back(), 12) << "exactly the end value";
    EXPECT_EQ(completions, 1);
    Step(3, 0.1f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(values.size(), 2u) << "nothing after the end";
}

TEST_F(TweenTest, ColourAndVectorTweensUseTheDefaultEase) {
    Color colour;
    Vector2 vector;
    tweens.ValueColor(object, Color(0, 0, 0, 0), Color(1, 0.5f, 0, 1), 1, [&](Color c) { colour = c; });
    tweens.ValueVector2(object, {0, 0}, {10, -10}, 1, [&](Vector2 v) { vector = v; });
    Step(1, 0.5f);  // half way
    // No options were passed above, so matching this curve is what pins the default ease. Each
    // channel scales with its own span: green runs to 0.5, hence half of e.
    const float e = engine::Evaluate(Ease::OutExpo, 0.5f);
    EXPECT_NEAR(colour.r, e, 1e-5);
    EXPECT_NEAR(colour.g, 0.5f * e, 1e-5);
    EXPECT_NEAR(vector.y, -10 * e, 1e-4);
    Step(1, 0.5f);
    EXPECT_EQ(colour, Color(1, 0.5f, 0, 1));
    EXPECT_EQ(vector, (Vector2{10, -10}));
}

TEST_F(TweenTest, ZeroDurationEndsAtOnceAtItsTarget) {
    // NaN compares false with everything, so a plain "not above zero" test has to be written to
    // catch it too. No frame is stepped here: both callbacks must have run before ValueFloat
    // returns.
    for (float duration : {0.0f, -1.0f, NAN}) {
        float value = 0;
        int completions = 0;
        const auto id = tweens.ValueFloat(
            object, 1, 5, duration, [&](float v) { value = v; }, [&] { ++completions; });
        EXPECT_EQ(value, 5);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(tweens.IsRunning(id));
    }
}

TEST_F(TweenTest, MoveAndScaleReachTheirTargets) {
    object->transform().SetLocalPosition({1, 1, 0});
    tweens.MoveToLocal(object, {5, -3, 0}, 1, Opt(Ease::Linear));
    tweens.ScaleTo(object, {2, 2, 2}, 1, Opt(Ease::InQuad));
    // Half way, the linear move is at 1 + 4 * 0.5 = 3, while the quadratic ease gives 0.25 and so
    // a scale of 1 + 0.25. The next step passes the end, where the targets must be met exactly.
    Step(1, 0.5f);
    EXPECT_NEAR(object->transform().localPosition().x, 3, 1e-4);
    EXPECT_NEAR(object->transform().localScale().x, 1.25f, 1e-4);
    Step(1, 0.6f);
    EXPECT_EQ(object->transform().localPosition(), (Vector3{5, -3, 0}));
    EXPECT_EQ(object->transform().localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweenTest, StopByNameAndByKindLeavesTheRest) {
    float a = 0, b = 0;
    int completions = 0;
    tweens.ValueFloat(
        object, 0, 1, 1, [&](float v) { a = v; }, [&] { ++completions; }, Opt(Ease::Linear, 0, "a"));
    tweens.ValueFloat(
        object, 0, 1, 1, [&](float v) { b = v; }, {}, Opt(Ease::Linear, 0, "b"));
    tweens.MoveToLocal(object, {9, 9, 0}, 1);
    tweens.RotateForever(object, 1, 1, Opt(Ease::Linear));
    // A second object carries a tween with the same name "a", so the count of 1 from Stop below
    // shows that names are matched per object.
    GameObject* other = GameObject::Create("other");
    tweens.ValueFloat(other, 0, 1, 1, {}, {}, Opt(Ease::Linear, 0, "a"));
    Step(1, 0.1f);
    Step(1, 0.5f);
    EXPECT_EQ(tweens.Stop(object, "a"), 1);
    EXPECT_EQ(tweens.Stop(object, TweenKind::Move), 1);
    EXPECT_EQ(tweens.Stop(object, TweenKind::Rotate), 1);
    const float stoppedAt = a;
    const Vector3 movedTo = object->transform().localPosition();
    // This takes the clock to 1.6 s, past the end of each one-second tween, so whatever was not
    // stopped has finished and whatever was stopped would show any further movement.
    Step(1, 1);
    EXPECT_EQ(a, stoppedAt) << "stopped where it stood";
    EXPECT_EQ(completions, 0) << "a stopped tween does not complete";
    EXPECT_EQ(b, 1);
    EXPECT_EQ(object->transform().localPosition(), movedTo);
    EXPECT_EQ(tweens.CountOn(other), 0) << "the other object's tween ran to its end";
}

TEST_F(TweenTest, EndlessRotationLoopsByWholeTurns) {
    object->transform().SetLocalRotation(30);
    tweens.RotateForever(object, 1, 2, Opt(Ease::Linear));
    struct Case {
        float dt, expected;
    };
    // The steps add up rather than start afresh. One turn takes 2 s, or 180 degrees a second: 30 +
    // 90 = 120, then 300, then 480 wrapped to 120, and a whole turn more lands on 120 again.
    for (Case c : {Case{0.5f, 120}, Case{1.0f, 300}, Case{1.0f, 120}, Case{2.0f, 120}}) {
        Step(1, c.dt);
        EXPECT_NEAR(object->transform().localRotation(), c.expected, 1e-3);
    }
    EXPECT_EQ(tweens.CountOn(object), 1) << "still running";
}

TEST_F(TweenTest, ATweenWhoseObjectIsGoneIsDroppedUncalled) {
    int calls = 0;
    tweens.ValueFloat(
        object, 0, 1, 1, [&](float) { ++calls; }, [&] { ++calls; });
    Step(1, 0.1f);
    Step(1, 0.1f);
    engine::Destroy(object);
    Step(1, 0.1f);  // the object goes at the end of this frame
    // Counted only after the frame that removes the object, since a call during that frame is
    // allowed. The 2 s step then passes the tween's end, so neither the value nor the completion
    // callback may run.
    const int before = calls;
    Step(1, 2);
    EXPECT_EQ(calls, before);
    EXPECT_EQ(tweens.size(), 0u);
}

TEST_F(TweenTest, SplinePassesThroughItsPointsAndMeasuresItsLength) {
    const std::vector<Vector3> line{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_NEAR(engine::Spline::PathLength(line), 3, 1e-3) << "evenly spaced points on a line";
    const std::vector<Vector3> bend{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    struct Case {
        float t;
        Vector3 expected;
    };
    // The quarter point is the middle of the first segment. It matches a Catmull-Rom curve whose
    // missing first neighbour is the start mirrored to (-2, 0): x is (2 + 18 - 2) / 16 = 1.125 and
    // y is -2 / 16 = -0.125.
    for (Case c :
         {Case{0, {0, 0, 0}}, Case{0.5f, {2, 0, 0}}, Case{1, {2, 2, 0}}, Case{0.25f, {1.125f, -0.125f, 0}}}) {
        const Vector3 p = engine::Spline::PointOnPath(bend, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.t;
    }
    const float length = engine::Spline::PathLength(bend);
    EXPECT_GT(length, 3.9f);
    EXPECT_LT(length, 4.5f) << "a little more than the polyline's 4 around the bend";
    EXPECT_EQ(engine::Spline::PathLength({{1, 1, 0}}), 0);
    EXPECT_EQ(engine::Spline::PointOnPath({}, 0.5f), (Vector3{}));
}

TEST_F(TweenTest, AlphaHelperAnimatesFromWhereItStandsAndCancels) {
    object->AddComponent<engine::ui::CanvasGroup>();
    auto* fade = object->AddComponent<engine::ui::UIAlphaAnimation>();
    fade->ease = Ease::Linear;
    int done = 0;
    // SetAlpha inside the step function names the target, and the fade runs there from the current
    // alpha: a quarter of the way from 1 to 0 is 0.75.
    fade->Animate(
        1, [&] { fade->SetAlpha(0); }, [&] { ++done; });
    EXPECT_EQ(fade->alpha(), 1) << "the step only sets the target";
    Step(1, 0.25f);
    EXPECT_NEAR(fade->alpha(), 0.75f, 1e-4);
    EXPECT_TRUE(fade->animating());
    fade->Cancel();
    Step(1, 1);
    EXPECT_NEAR(fade->alpha(), 0.75f, 1e-4);
    EXPECT_EQ(done, 0);
    // Starts from the 0.75 that the cancel left behind. The done count reaches 1 from this run
    // alone, as the cancelled one never reports.
    fade->Animate(
        0.5f, [&] { fade->SetAlpha(1); }, [&] { ++done; });
    Step(1, 0.1f);
    Step(1, 0.6f);
    EXPECT_EQ(fade->alpha(), 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(fade->animating());
}

}  // namespace
