/*
 * Starts TweenUI routines on a runner component and steps the engine to see where the animated
 * value, the routine and its helper end up. A routine that has something to animate adds a
 * receiver component to the target object, lets a tween drive the value through it, and removes it
 * on completion. The routine ends one frame after its tween, so frame counts here are the duration
 * in sixteenths plus one. Several tests set two requests against each other on one object, where
 * the later one must win without disturbing unrelated tweens.
 */
#include <gtest/gtest.h>

#include "engine/SpriteRenderer.h"
#include "engine/Tweener.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiFixture.h"
#include "frame/ui/TweenUI.h"

using engine::Color;
using engine::GameObject;
using engine::RoutineHandle;
using engine::Vector2;

namespace {

// Has no behaviour of its own; it is there to host the routines.
class Runner : public engine::Component {};

// Frames of 1/16 s, so that sums of them are exact.
constexpr float kDt = 1.0f / 16;

class TweenUITest : public UiTest {
  protected:
    TweenUITest() {
        canvas = MakeCanvas();
        runner = canvas->AddComponent<Runner>();
    }
    // Fixes the frame length, so a count of frames is an exact time: 8 are 0.5 s.
    void Frames(int n) { Step(n, kDt); }

    GameObject* canvas;
    Runner* runner;
};

// The alpha is already at the target, so the routine finishes inside StartRoutine, before any
// frame is stepped.
TEST_F(TweenUITest, AValueInPlaceMakesNoReceiverAndNoWait) {
    GameObject* o = MakeNode("Group", canvas);
    auto* group = o->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0.5f;
    RoutineHandle h = runner->StartRoutine(TweenUI::FadeCanvasGroupToAlpha(group, 0.5f, 1.0f, runner));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(o->GetComponent<TweenUICanvasGroupAlphaAnimator>(), nullptr);
    EXPECT_EQ(engine.tweens().CountOn(o), 0);
}

TEST_F(TweenUITest, AFadeEndsAtItsValueAndTakesItsReceiverAway) {
    GameObject* o = MakeNode("Group", canvas);
    auto* group = o->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 0;
    RoutineHandle h =
        runner->StartRoutine(TweenUI::FadeInCanvasGroup(group, 0.5f, runner, engine::Ease::Linear));
    // The receiver is in place as soon as StartRoutine returns, since the routine runs up to its
    // first wait at once.
    EXPECT_NE(o->GetComponent<TweenUICanvasGroupAlphaAnimator>(), nullptr);
    Frames(4);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    // The eighth frame completes the 0.5 s: alpha is at 1, yet the routine still runs. It ends in
    // the following frame, by which time the receiver is gone as well.
    Frames(4);
    EXPECT_TRUE(h.IsRunning());
    EXPECT_FLOAT_EQ(group->alpha, 1);
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(o->GetComponent<TweenUICanvasGroupAlphaAnimator>(), nullptr);
}

// Both routines are started before any frame runs, with the same sprite and duration. Both must
// finish, so a caller waiting on the first is not left hanging, and the colour is that of the
// second.
TEST_F(TweenUITest, TwoColourRequestsForOneSpriteInAFrameEndAtTheSecond) {
    GameObject* o = GameObject::Create("Sprite");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->color = Color::White();
    const Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
    RoutineHandle first = runner->StartRoutine(TweenUI::ChangeSpriteColorToColor(sprite, red, 0.5f, runner));
    RoutineHandle second =
        runner->StartRoutine(TweenUI::ChangeSpriteColorToColor(sprite, blue, 0.5f, runner));
    Frames(20);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(sprite->color, blue);
    EXPECT_EQ(o->GetComponents<TweenSpriteColorAnimator>().size(), 0u);
    // The shared map keeps one entry per sprite with the colour last asked for, and the entry
    // outlives the tween. It goes only when the renderer is destroyed.
    ASSERT_EQ(TweenUI::spritesToChangeColor().count(sprite), 1u);
    EXPECT_EQ(TweenUI::spritesToChangeColor().at(sprite).color, blue);

    engine::Destroy(o);
    Frames(1);
    // The pointer serves only as a lookup key here; the renderer behind it is gone.
    EXPECT_EQ(TweenUI::spritesToChangeColor().count(sprite), 0u) << "a destroyed renderer's entry goes";
}

TEST_F(TweenUITest, ASecondSizeRequestStopsTheFirstWhereItStandsAFrameLater) {
    GameObject* o = MakeNode("Element", canvas);
    auto* element = o->AddComponent<engine::ui::LayoutElement>();
    element->SetPreferredWidth(0);
    element->SetPreferredHeight(0);
    runner->StartRoutine(
        TweenUI::ChangeLayoutElementPreferredSizeToSize(element, {160, 80}, 1.0f, engine::Ease::Linear));
    Frames(4);  // a quarter of the way
    // A quarter of the way to 160 x 80 is 40 x 20, and these are the values the second request has
    // to start from.
    ASSERT_NEAR(element->preferredWidth(), 40, 1e-3);
    RoutineHandle second = runner->StartRoutine(
        TweenUI::ChangeLayoutElementPreferredSizeToSize(element, {0, 200}, 1.0f, engine::Ease::Linear));
    // In this frame neither tween moves the size: the first is being stopped and the second has
    // yet to begin.
    Frames(1);  // the first is stopped at the end of this frame
    EXPECT_NEAR(element->preferredWidth(), 40, 1e-3);
    EXPECT_NEAR(element->preferredHeight(), 20, 1e-3);
    Frames(1);
    EXPECT_EQ(o->GetComponents<TweenUILayoutElementPrefferedSizeAnimator>().size(), 1u);
    // Half of the way from 40 to 0 is 20, and from 20 to 200 is 110. Had the second started from
    // zero, the height would be near 100.
    Frames(8);  // half of the second: from where the first stood
    EXPECT_NEAR(element->preferredWidth(), 20, 0.5);
    EXPECT_NEAR(element->preferredHeight(), 110, 0.5);
    Frames(12);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_NEAR(element->preferredWidth(), 0, 1e-4);
    EXPECT_NEAR(element->preferredHeight(), 200, 1e-4);
}

// The last running frame is delay plus duration in sixteenths: 0.2 + 0.8 s gives 16, and 0.75 s
// without delay gives 12. In that frame the colour has arrived while the routine is still alive.
struct DelayCase {
    float delay, duration;
    int lastRunningFrame;  // frames of 1/16 s after the start
};

class TweenDelayTest : public TweenUITest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(TweenDelayTest, TheRoutineEndsTheDelayAndDurationPlusAFrameAfterTheStart) {
    const DelayCase c = GetParam();
    GameObject* o = GameObject::Create("Sprite");
    auto* sprite = o->AddComponent<engine::SpriteRenderer>();
    sprite->color = Color::White();
    const Color black(0, 0, 0, 1);
    RoutineHandle h =
        runner->StartRoutine(TweenUI::ChangeSpriteColorToColor(sprite, black, c.duration, runner, c.delay));
    if (c.delay > 0) {
        Frames(3);  // 0.1875 s: the delay still holds
        EXPECT_EQ(sprite->color, Color::White());
        // The three frames already spent in the delay are taken off, so both branches stop at the
        // same point, the last running frame.
        Frames(c.lastRunningFrame - 3);
    } else {
        Frames(1);
        EXPECT_NE(sprite->color, Color::White()) << "no delay: it moves in the first frame";
        Frames(c.lastRunningFrame - 1);
    }
    EXPECT_TRUE(h.IsRunning());
    EXPECT_EQ(sprite->color, black) << "the tween itself is done";
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Delays, TweenDelayTest,
                         ::testing::Values(DelayCase{0.2f, 0.8f, 16}, DelayCase{0, 0.75f, 12}));

TEST_F(TweenUITest, AMoveToTheCurrentPositionEndsAfterAFrameHavingStoppedMoves) {
    GameObject* o = MakeNode("Element", canvas);
    Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 50});
    // A rival move started straight on the engine, which the routine has to cancel although it has
    // no distance of its own to cover.
    engine.tweens().MoveToLocal(o, {300, 300, 0}, 2.0f);
    RoutineHandle h =
        runner->StartRoutine(TweenUI::MoveRectTransformToLocalPosition(Rt(o), Rt(o)->localPosition(), 1.0f));
    // Unlike the fade whose value is in place, this routine does take a frame. The position then
    // still reads (10, 20), so the rival move has not shifted the element.
    Frames(1);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(engine.tweens().CountOn(o), 0);
    EXPECT_EQ(Rt(o)->anchoredPosition(), (Vector2{10, 20}));
}

TEST_F(TweenUITest, AMoveToAnAnchoredPositionArrivesThere) {
    GameObject* o = MakeNode("Element", canvas);
    Rt(o)->Place({0, 0}, {0.5f, 0.5f}, {10, 20}, {50, 50});
    RoutineHandle h =
        runner->StartRoutine(TweenUI::MoveRectTransformToAnchoredPosition(Rt(o), {200, 40}, 0.5f, runner));
    // The 0.5 s need eight frames and the routine one more; twelve leave a margin.
    Frames(12);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_NEAR(Rt(o)->anchoredPosition().x, 200, 1e-3);
    EXPECT_NEAR(Rt(o)->anchoredPosition().y, 40, 1e-3);
}

// Two receivers of different types sit on one object. The fade is over after 4 frames and its
// completion must not take the image's receiver, whose tween needs 16; the 6 + 12 frames cover
// both.
TEST_F(TweenUITest, ACompletionRemovesOnlyItsOwnReceiver) {
    GameObject* o = MakeNode("Element", canvas);
    auto* group = o->AddComponent<engine::ui::CanvasGroup>();
    auto* image = o->AddComponent<engine::ui::Image>();
    group->alpha = 0;
    image->color = Color::White();
    runner->StartRoutine(TweenUI::FadeInCanvasGroup(group, 0.25f, runner, engine::Ease::Linear));
    runner->StartRoutine(
        TweenUI::ChangeImageColorToColor(image, Color(0, 0, 0, 1), 1.0f, engine::Ease::Linear));
    Frames(6);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_NE(o->GetComponent<TweenUIColorAnimator>(), nullptr) << "the image's receiver stays";
    Frames(12);
    EXPECT_EQ(image->color, Color(0, 0, 0, 1)) << "and its tween ran to the end";
}

TEST_F(TweenUITest, ARoutineOnAGoneElementDoesNothing) {
    GameObject* o = MakeNode("Element", canvas);
    auto* image = o->AddComponent<engine::ui::Image>();
    // The reference is taken while the image exists, so after the destruction the routine gets a
    // reference to something gone, not a null from the start. It has to end at once, without
    // waiting for a frame.
    engine::Ref<engine::ui::Image> gone(image);
    engine::Destroy(o);
    Frames(1);
    RoutineHandle h = runner->StartRoutine(TweenUI::FadeOutImage(gone, 0.5f));
    EXPECT_FALSE(h.IsRunning());
}

}  // namespace
