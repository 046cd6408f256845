/*
 * Drives the scroll helpers frame by frame on a small vertical view and checks the scroll
 * position, velocity and flags they leave behind. Each test builds its view with MakeView, adds
 * one behaviour to the view's object and steps at 60 frames a second. Normalized position 1 is the
 * top and 0 the bottom, so automatic scrolling lowers the value.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "frame/ui/ScrollBehaviours.h"

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

namespace {

// A 300 x 200 vertical view at the screen centre over content of a given height.
class ScrollBehavioursTest : public UiTest {
  protected:
    ScrollBehavioursTest() { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // Also points the fixture's content at the new view's content, replacing that of an earlier
    // call.
    ScrollRect* MakeView(float contentHeight) {
        Image* view = MakeImage("view", MakeCanvas(), {0, 0}, {300, 200});
        GameObject* c = MakeNode("content", view->gameObject());
        Rt(c)->Place({0, 1}, {0, 1}, {0, 0}, {300, contentHeight});
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = Rt(c);
        scroll->horizontal = false;
        content = Rt(c);
        return scroll;
    }
    void Frames(int n) { Step(n, 1 / 60.0f); }

    RectTransform* content = nullptr;
};

TEST_F(ScrollBehavioursTest, AutoScrollAtHalfSpeedTakesTwoSecondsFromTopToBottom) {
    ScrollRect* scroll = MakeView(500);
    auto* auto_ = scroll->gameObject()->AddComponent<ScrollRectAutoScroll>();
    auto_->scrollSpeed = 0.5f;
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1) << "enabling puts it at the top";
    Frames(60);
    EXPECT_NEAR(scroll->normalizedPosition().y, 0.5f, 0.02f);
    // At 0.5 a second, 60 + 54 frames are 1.9 seconds and leave about 0.05 to go; the next 10
    // frames pass the two-second mark, where the position must stop at exactly 0.
    Frames(54);
    EXPECT_GT(scroll->normalizedPosition().y, 0);
    Frames(10);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0);
}

TEST_F(ScrollBehavioursTest, APressStopsTheAutoScrollUntilTheNextEnabling) {
    ScrollRect* scroll = MakeView(500);
    auto* auto_ = scroll->gameObject()->AddComponent<ScrollRectAutoScroll>();
    Frames(10);
    // The point is outside the view, which covers 490 to 790 across, so a press need not hit the
    // view to stop the scrolling.
    engine.input().QueueMouseButton(0, true, {100, 100});
    Frames(1);
    engine.input().QueueMouseButton(0, false, {100, 100});
    Frames(1);
    EXPECT_FALSE(auto_->scrollActive);
    const float stopped = scroll->normalizedPosition().y;
    Frames(30);
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, stopped) << "it never resumes by itself";

    auto_->SetEnabled(false);
    Frames(1);
    auto_->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(auto_->scrollActive);
    // Scrolling only lowers the value, so a higher one shows that enabling went back to the top
    // first.
    EXPECT_GT(scroll->normalizedPosition().y, stopped);
}

TEST_F(ScrollBehavioursTest, ContentThatFitsIsPinnedAtItsOriginEveryFrame) {
    struct Case {
        float contentHeight;
        bool clamped;
    };
    // The view is 200 high: content of exactly that height still counts as fitting, and one unit
    // more does not.
    for (const Case& c : {Case{200, true}, Case{150, true}, Case{201, false}}) {
        ScrollRect* scroll = MakeView(c.contentHeight);
        auto* element = content->gameObject()->AddComponent<LayoutElement>();
        auto* fit = scroll->gameObject()->AddComponent<ScrollClampedWhenFit>();
        // An offset and a speed for the behaviour to undo; without them the zero checks below
        // would prove nothing.
        content->SetAnchoredPosition({0, 40});
        scroll->SetVelocity({0, 500});
        Frames(1);
        EXPECT_EQ(fit->clamped, c.clamped) << c.contentHeight;
        EXPECT_FLOAT_EQ(element->minHeight(), 200) << "the content is never smaller than the view";
        if (c.clamped) {
            EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0) << c.contentHeight;
            EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
        }
        engine::Destroy(scroll->gameObject());
        Frames(1);
    }
}

TEST_F(ScrollBehavioursTest, WheelSensitivityStaysOffWindows) {
    ScrollRect* scroll = MakeView(500);
    const float before = scroll->scrollSensitivity;
    scroll->gameObject()->AddComponent<IncreaseScrollSensitivityOnWindows>();
    Frames(2);
    // This expectation ties the test to a host other than Windows.
    EXPECT_FALSE(IncreaseScrollSensitivityOnWindows::RunsOnWindows());
    EXPECT_FLOAT_EQ(scroll->scrollSensitivity, before);
}

}  // namespace
