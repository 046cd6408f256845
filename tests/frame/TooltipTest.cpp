/*
 * Drives one Tooltip through its states by calling the triggers' pointer handlers directly and
 * stepping the engine. Entering a trigger takes the tooltip from None to Waiting, then FadeingIn
 * and FullVisible; leaving it goes back to None, through Dismissing if it was already showing. The
 * triggers are given no pointer to the tooltip, which is the single Tooltip::Instance. Frames last
 * 1/16 s, and the tests rely on that when they count them against the 0.9 s wait and the 0.4 s
 * fade.
 */
#include <gtest/gtest.h>

#include <string>

#include "PopUpFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/Tooltip.h"

using engine::GameObject;
using engine::Vector2;

namespace {

class TooltipTest : public PopUpTest {
  protected:
    TooltipTest() {
        GameObject* o = MakeNode("Tooltip", canvas);
        Rt(o)->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 40});
        group = o->AddComponent<engine::ui::CanvasGroup>();
        // The tooltip starts hidden, so any alpha above 0 in a test comes from its own fade.
        group->alpha = 0;
        tooltip = o->AddComponent<Tooltip>();
        tooltip->tooltipCanvasGroup = group;
        tooltip->label = MakeNode("Label", o)->AddComponent<engine::ui::Text>();
        Frames(1);
    }
    // An element of 100 x 50 with its centre at a screen point.
    TooltipTrigger* Trigger(const std::string& key, Vector2 centre, Pivot side = Pivot::Up) {
        GameObject* o = MakeNode(key, canvas);
        // Anchoring at the canvas corner with a centred pivot makes the anchored position equal to
        // the screen point of the element's centre.
        Rt(o)->Place({0, 0}, {0.5f, 0.5f}, centre, {100, 50});
        auto* trigger = o->AddComponent<TooltipTrigger>();
        trigger->localizationKey = key;
        trigger->tooltipPinnedPivot = side;
        return trigger;
    }
    void Enter(TooltipTrigger* t) { t->OnPointerEnter(pointer); }
    void Exit(TooltipTrigger* t) { t->OnPointerExit(pointer); }
    // Gives up after 100 frames, 6.25 s, so a state that never comes fails and does not hang. The
    // ASSERT leaves only this helper; the calling test goes on.
    void RunUntil(TooltipState state) {
        for (int i = 0; i < 100 && tooltip->state() != state; ++i) Frames(1);
        ASSERT_EQ(tooltip->state(), state);
    }
    engine::Rect ScreenRect() {
        // Corners 0 and 2 are opposite, lower left and upper right, so their difference is the
        // size.
        Vector2 c[4];
        Rt(tooltip)->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }

    engine::ui::CanvasGroup* group;
    Tooltip* tooltip;
    engine::ui::PointerEventData pointer;
};

// Leaving during the wait returns to None at once, with no fade. The two further seconds show that
// the wait was cancelled and not merely paused.
TEST_F(TooltipTest, HalfASecondsRestShowsNothing) {
    TooltipTrigger* t = Trigger("Hint", {400, 300});
    Frames(1);
    Enter(t);
    EXPECT_EQ(tooltip->state(), TooltipState::Waiting);
    Seconds(0.5f);
    Exit(t);
    EXPECT_EQ(tooltip->state(), TooltipState::None);
    Seconds(2.0f);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(TooltipTest, AfterNineTenthsOfASecondItFadesInOverFourTenths) {
    TooltipTrigger* t = Trigger("Hint", {400, 300});
    Frames(1);
    Enter(t);
    // 14/16 s is still short of 0.9 s and the 15th frame passes it. The overshoot of 0.0375 s is
    // not credited to the fade: four frames later alpha is 0.25 / 0.4 = 0.625. Three more make
    // 0.4375 s, past the end, and alpha stops at exactly 1.
    Frames(14);  // 0.875 s
    EXPECT_EQ(tooltip->state(), TooltipState::Waiting);
    EXPECT_EQ(group->alpha, 0);
    Frames(1);  // 0.9375 s
    EXPECT_EQ(tooltip->state(), TooltipState::FadeingIn);
    Frames(4);  // a quarter of a second of fade
    EXPECT_NEAR(group->alpha, 0.625f, 1e-4);
    Frames(3);
    EXPECT_EQ(tooltip->state(), TooltipState::FullVisible);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(tooltip->label->text, "Hint");
}

TEST_F(TooltipTest, LeavingAtHalfAlphaFadesOutInAFifthOfASecond) {
    TooltipTrigger* t = Trigger("Hint", {400, 300});
    Frames(1);
    Enter(t);
    RunUntil(TooltipState::FadeingIn);
    // Steps of 0.1 s land on half alpha exactly, 0.2 of 0.4 s, which frames of 1/16 s would miss.
    // The way out runs at the same speed, 0.25 per step, so from 0.5 it takes two steps and not
    // the full 0.4 s.
    Step(2, 0.1f);
    ASSERT_NEAR(group->alpha, 0.5f, 1e-5);
    Exit(t);
    EXPECT_EQ(tooltip->state(), TooltipState::Dismissing);
    Step(1, 0.1f);
    EXPECT_NEAR(group->alpha, 0.25f, 1e-5);
    Step(1, 0.1f);
    EXPECT_EQ(tooltip->state(), TooltipState::None);
    EXPECT_EQ(group->alpha, 0);
}

TEST_F(TooltipTest, EnteringAnotherTriggerWhileDismissingFadesBackInThereWithoutWaiting) {
    TooltipTrigger* a = Trigger("First", {400, 300});
    TooltipTrigger* b = Trigger("Second", {800, 300});
    Frames(1);
    Enter(a);
    RunUntil(TooltipState::FullVisible);
    Exit(a);
    Frames(2);
    // Kept to show that the new fade goes up from where the old one stood and does not restart at
    // 0.
    const float alpha = group->alpha;
    ASSERT_GT(alpha, 0);
    ASSERT_LT(alpha, 1);
    Enter(b);
    EXPECT_EQ(tooltip->state(), TooltipState::FadeingIn);
    EXPECT_EQ(tooltip->label->text, "Second");
    EXPECT_NEAR(Tooltip::ScreenPosition(*Rt(tooltip)).x, 800, 1e-3);
    Frames(1);
    EXPECT_GT(group->alpha, alpha);
}

TEST_F(TooltipTest, EnteringAnotherTriggerWhileFullyVisibleMovesItAtOnce) {
    TooltipTrigger* a = Trigger("First", {400, 300});
    TooltipTrigger* b = Trigger("Second", {800, 200});
    Frames(1);
    Enter(a);
    RunUntil(TooltipState::FullVisible);
    Enter(b);
    EXPECT_EQ(tooltip->state(), TooltipState::FullVisible);
    EXPECT_EQ(group->alpha, 1);
    EXPECT_EQ(tooltip->label->text, "Second");
    // 200 plus half the height of 50 is 225.
    EXPECT_NEAR(Tooltip::ScreenPosition(*Rt(tooltip)).y, 225, 1e-3) << "the top edge of the second";
}

// The anchor is the middle of the chosen edge, and the pivot is the tooltip's own point placed
// there. For Up that is y = 300 + 25 = 325 with pivot (0.5, 0), so the tooltip's bottom edge rests
// on the element's top edge.
struct PivotCase {
    Pivot side;
    Vector2 anchor;  // for an element of 100 x 50 centred at (400, 300)
    Vector2 pivot;
};

class TooltipPivotTest : public TooltipTest, public ::testing::WithParamInterface<PivotCase> {};

TEST_P(TooltipPivotTest, TheTooltipStandsAtItsSideOfTheElement) {
    const PivotCase c = GetParam();
    TooltipTrigger* t = Trigger("Hint", {400, 300}, c.side);
    Frames(1);
    Enter(t);
    // No frame passes after Enter: text side, pivot and place are settled on entering, while the
    // tooltip is still waiting and invisible.
    EXPECT_EQ(Rt(tooltip)->pivot(), c.pivot);
    const Vector2 at = Tooltip::ScreenPosition(*Rt(tooltip));
    EXPECT_NEAR(at.x, c.anchor.x, 1e-3);
    EXPECT_NEAR(at.y, c.anchor.y, 1e-3);
}

// The last case is a value outside the four sides; it puts the tooltip's centre on the element's
// centre.
INSTANTIATE_TEST_SUITE_P(Sides, TooltipPivotTest,
                         ::testing::Values(PivotCase{Pivot::Up, {400, 325}, {0.5f, 0}},
                                           PivotCase{Pivot::Right, {450, 300}, {0, 0.5f}},
                                           PivotCase{Pivot::Bottom, {400, 275}, {0.5f, 1}},
                                           PivotCase{Pivot::Left, {350, 300}, {1, 0.5f}},
                                           PivotCase{static_cast<Pivot>(7), {400, 300}, {0.5f, 0.5f}}));

TEST_F(TooltipTest, TheCanvasEdgeKeepsItInside) {
    // The tooltip is 200 x 40. Centred on x = 1260 it would reach 1360, so it moves 80 to the
    // left. Below the corner element it would span -80 to 120 across and -45 to -5 in height, so
    // it is pushed in on both axes.
    TooltipTrigger* right = Trigger("Right", {1260, 300}, Pivot::Up);
    TooltipTrigger* corner = Trigger("Corner", {20, 20}, Pivot::Bottom);
    Frames(1);
    Enter(right);
    Frames(1);
    EXPECT_NEAR(ScreenRect().xMax(), 1280, 1e-3) << "moved left to meet the edge";
    EXPECT_NEAR(ScreenRect().y, 325, 1e-3) << "and not vertically";
    Exit(right);
    Enter(corner);
    Frames(1);
    EXPECT_NEAR(ScreenRect().x, 0, 1e-3);
    EXPECT_NEAR(ScreenRect().y, 0, 1e-3);
}

TEST_F(TooltipTest, ItFollowsItsElementUntilTheElementIsGone) {
    TooltipTrigger* t = Trigger("Hint", {400, 300});
    Frames(1);
    Enter(t);
    const Vector2 before = Tooltip::ScreenPosition(*Rt(tooltip));
    Rt(t)->SetAnchoredPosition({430, 280});
    Frames(1);
    const Vector2 after = Tooltip::ScreenPosition(*Rt(tooltip));
    EXPECT_NEAR(after.x - before.x, 30, 1e-3);
    EXPECT_NEAR(after.y - before.y, -20, 1e-3);
    engine::Destroy(t->gameObject());
    Frames(2);
    // With the element gone the tooltip keeps its last place; the comparison is exact because
    // nothing may move it any more.
    EXPECT_EQ(Tooltip::ScreenPosition(*Rt(tooltip)), after);
}

TEST_F(TooltipTest, ClickingTheElementsButtonDismissesAndSetKeyAppliesNextTime) {
    TooltipTrigger* t = Trigger("Old", {400, 300});
    auto* button = t->gameObject()->AddComponent<engine::ui::Button>();
    Frames(1);
    Enter(t);
    RunUntil(TooltipState::FullVisible);
    t->SetLocalizationKey("New");
    // The label is filled on entering, so a key changed while the tooltip shows waits for the next
    // Enter.
    EXPECT_EQ(tooltip->label->text, "Old");
    button->OnPointerClick(pointer);
    EXPECT_EQ(tooltip->state(), TooltipState::Dismissing);
    RunUntil(TooltipState::None);
    Enter(t);
    EXPECT_EQ(tooltip->label->text, "New");
}

TEST_F(TooltipTest, ASecondTooltipDestroysItselfAndTheFirstStaysTheInstance) {
    GameObject* o = MakeNode("Second", canvas);
    o->AddComponent<Tooltip>();
    EXPECT_EQ(Tooltip::Instance(), tooltip);
    // The surplus tooltip takes its whole object with it, and the removal is looked for only after
    // a frame has run.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(Tooltip::Instance(), tooltip);
    engine::Destroy(tooltip->gameObject());
    Frames(1);
    // The instance is cleared together with its object, so no stale pointer is handed out.
    EXPECT_EQ(Tooltip::Instance(), nullptr);
}

}  // namespace
