/*
 * Plays mouse, wheel, keyboard and pad input into a scrolling list and checks where the content
 * ends up, which row gets the click or the focus, and what is visible. Input is queued on the
 * engine and takes effect in the next Step(), so a gesture is a series of queue and step pairs.
 * Results are mostly read through y(): 0 shows the top of the list, and 300, the content's 500
 * less the viewport's 200, shows its end. Pointer positions count upwards from the bottom of the
 * screen, while pixels are read from the top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollFocus.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::ControllerButton;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

namespace {

// A 300 x 200 viewport at the screen centre (x 490..790, y 260..460) over a column of ten 50-high rows.
class ScrollViewTest : public UiTest {
  protected:
    ScrollViewTest() {
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = MakeCanvas();
        Image* view = MakeImage("view", canvas, {0, 0}, {300, 200});
        // Blue here and red on the rows, so the red channel alone tells whether a row was drawn at
        // a pixel.
        view->color = engine::Color(0, 0, 1, 1);
        view->gameObject()->AddComponent<RectMask>();
        GameObject* c = MakeNode("content", view->gameObject());
        // Anchored and pivoted at the top left, so the content's y is the distance scrolled: at
        // 50, row 1 is at the top of the viewport.
        Rt(c)->Place({0, 1}, {0, 1}, {0, 0}, {300, 500});
        for (int i = 0; i < 10; ++i) {
            GameObject* row = MakeNode("row" + std::to_string(i), c);
            Rt(row)->Place({0, 1}, {0, 1}, {0, -50.0f * static_cast<float>(i)}, {300, 50});
            row->AddComponent<Image>()->color = engine::Color(1, 0, 0, 1);
            auto* b = row->AddComponent<Button>();
            // The index is captured by value because the handler runs long after the loop variable
            // is gone.
            b->onClick.Subscribe([this, i](Button*) { clicks.push_back(i); });
        }
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = Rt(c);
        scroll->horizontal = false;
        content = Rt(c);
    }
    float y() const { return content->anchoredPosition().y; }
    // Press, moves and release each get their own frame of 1/60 s, which makes steps + 2 frames
    // and gives the view a speed to measure. For example, 100 units in 4 steps are 25 a frame, or
    // 1500 a second.
    void Drag(Vector2 from, Vector2 to, int steps) {
        engine.input().QueueMouseMove(from);
        engine.input().QueueMouseButton(0, true, from);
        Step(1, 1 / 60.0f);
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            engine.input().QueueMouseMove(from + (to - from) * t);
            Step(1, 1 / 60.0f);
        }
        engine.input().QueueMouseButton(0, false, to);
        Step(1, 1 / 60.0f);
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> clicks;
};

TEST_F(ScrollViewTest, ADragOnARowScrollsAndAClickStillClicks) {
    Step();
    Drag({640, 300}, {640, 400}, 5);
    EXPECT_TRUE(clicks.empty());
    EXPECT_GT(y(), 90);
    // Ends the coasting left over from the drag; otherwise the content would move on during the
    // click and the noted position would not hold.
    scroll->StopMovement();
    const float before = y();
    // The pointer is 5 below the viewport's top edge at 460, so it points at content depth y + 5.
    // Scrolled by 100 that is 105, and 105 / 50 gives row 2.
    engine.input().QueueMouseMove({640, 455});
    engine.input().QueueMouseButton(0, true, {640, 455});
    Step();
    engine.input().QueueMouseButton(0, false, {642, 452});  // under the drag threshold
    Step();
    EXPECT_FLOAT_EQ(y(), before);
    // The top row now shows row 2 at the top (content moved up by about 100).
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], static_cast<int>((before + 5) / 50));
}

TEST_F(ScrollViewTest, InertiaCoastsAndDecays) {
    scroll->movementType = ScrollRect::MovementType::Unrestricted;  // no edge to stop at
    Step();
    Drag({640, 280}, {640, 380}, 4);
    const float v0 = scroll->velocity().y;
    EXPECT_GT(v0, 100);
    const float p0 = y();
    Step(1, 1 / 60.0f);
    EXPECT_GT(y(), p0);  // still moving after the release
    // One second later the speed is the deceleration rate of what it was.
    const float v1 = scroll->velocity().y;
    Step(60, 1 / 60.0f);
    // Sixty frames of 1/60 s make up the second. The tolerance is 2 percent of the starting speed
    // v1, not of the slowed one.
    EXPECT_NEAR(scroll->velocity().y, v1 * scroll->decelerationRate, v1 * 0.02f);
    Step(600, 1 / 60.0f);
    // Shrinking by a factor only brings a speed near zero, so an exact 0 asks for the slow end of
    // the coast to be cut off.
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollViewTest, PastTheEdgeByMovementType) {
    struct Case {
        ScrollRect::MovementType type;
        float during, after;  // content y while pulled 100 down past the top, and a second later
    } cases[] = {
        {ScrollRect::MovementType::Elastic, -ScrollRect::RubberDelta(100, 200), 0},
        {ScrollRect::MovementType::Clamped, 0, 0},
        {ScrollRect::MovementType::Unrestricted, -100, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        scroll->movementType = c.type;
        // Without inertia the release passes on no speed, so what happens in the following second
        // comes from the movement type alone.
        scroll->inertia = false;
        // Each case starts from the top, wherever the one before it left the content.
        content->SetAnchoredPosition({0, 0});
        Step();
        engine.input().QueueMouseMove({640, 400});
        engine.input().QueueMouseButton(0, true, {640, 400});
        Step(1, 1 / 60.0f);
        // The pull comes in a single frame: the pointer drops by 100, and content that follows
        // freely lands at -100. The elastic view gives way by only RubberDelta(100, 200), where
        // 200 is the viewport's height.
        engine.input().QueueMouseMove({640, 300});
        Step(1, 1 / 60.0f);
        EXPECT_NEAR(y(), c.during, 0.01f);
        engine.input().QueueMouseButton(0, false, {640, 300});
        Step(60, 1 / 60.0f);
        EXPECT_NEAR(y(), c.after, 0.5f);
    }
}

TEST_F(ScrollViewTest, WheelScrollsWithinTheBounds) {
    scroll->movementType = ScrollRect::MovementType::Elastic;
    Step();
    // The cases build on each other. One notch moves the content by 30, so -1 gives 30, -2 adds 60
    // to make 90, and +1 goes back to 60. The two large turns stop at 0 and 300 although the view
    // is elastic.
    struct Case {
        float wheel, y;
    } cases[] = {{-1, 30}, {-2, 90}, {+1, 60}, {+10, 0}, {-100, 300}};
    for (const Case& c : cases) {
        engine.input().QueueMouseMove({640, 360});
        engine.input().QueueWheel({0, c.wheel});
        Step();
        EXPECT_NEAR(y(), c.y, 0.01f) << c.wheel;
    }
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-5);  // at the bottom
    // Normalised 1 is the top of the list and 0 the bottom, so it runs against y().
    scroll->SetNormalizedPosition({0, 1});
    EXPECT_NEAR(y(), 0, 0.01f);
    Step();
    // The axis holds the turn of one frame only. Nothing was queued for this step, so it reads 0
    // again, and the 2 queued next comes through unscaled.
    EXPECT_FLOAT_EQ(engine.input().GetAxis("Mouse ScrollWheel"), 0);
    engine.input().QueueWheel({0, 2});
    Step();
    EXPECT_FLOAT_EQ(engine.input().GetAxis("Mouse ScrollWheel"), 2);
}

TEST_F(ScrollViewTest, RowsOutsideTheViewportAreClippedForRaycastsAndDrawing) {
    Step();
    // Row 5 lies at y 160..210 on screen: below the viewport.
    EXPECT_TRUE(engine.ui().Raycast({640, 200}).empty());
    auto hits = engine.ui().Raycast({640, 450});
    ASSERT_FALSE(hits.empty());
    // The view lies under the row at this point too, so the row has to come first among the hits.
    EXPECT_EQ(hits.front().graphic->gameObject()->name(), "row0");
    // Window pixels, origin top left.
    EXPECT_GT(engine.graphics().ReadPixel(640, 720 - 450).r, 0.9f);
    EXPECT_LT(engine.graphics().ReadPixel(640, 720 - 200).r, 0.1f);
    // Row 4 spans 210 to 260, right under the viewport's lower edge, so a point at 255 catches
    // clipping that is off by a few units.
    EXPECT_LT(engine.graphics().ReadPixel(640, 720 - 255).r, 0.1f);
}

// The view holding the focus scrolls by arrow, pad, page and end keys; at its ends the arrows along it
// reach the last row's button on the page but never the button above the view, and only across it does the
// focus leave for the button at its left.
TEST_F(ScrollViewTest, AFocusedViewScrollsByKeysAndPadAndLeavesOnlyAtItsEnds) {
    GameObject* canvas = scroll->gameObject()->transform().parent()->gameObject();
    // One enabled button is left inside the page, at content depth 450 to 500, which comes into
    // sight only near the end of the scroll.
    for (std::size_t i = 0; i + 1 < content->gameObject()->childCount(); ++i)
        content->gameObject()->GetChild(i)->GetComponent<Button>()->SetEnabled(false);  // but row 9
    Button* left = MakeImage("left", canvas, {-400, 0}, {100, 50})->gameObject()->AddComponent<Button>();
    Button* above = MakeImage("above", canvas, {0, 250}, {100, 50})->gameObject()->AddComponent<Button>();
    auto* focus = scroll->gameObject()->AddComponent<ScrollFocus>();
    auto* events = EventSystem::current();
    Step();
    focus->Select();

    auto key = [&](KeyCode k) {
        // Down and up fall in separate frames, so calling this twice with one key makes two
        // presses.
        engine.input().QueueKey(k, true);
        Step();
        engine.input().QueueKey(k, false);
        Step();
    };
    auto pad = [&](ControllerButton b) {
        engine.input().QueueControllerButton(0, b, true);
        Step();
        engine.input().QueueControllerButton(0, b, false);
        Step();
    };
    // The cases run on from each other. An arrow or d-pad press moves 90 and a page 170: 0, 90,
    // 260, then 350 held at 300. After End, page up gives 130, d-pad up 40, and the next 90 stops
    // at 0.
    struct Case {
        const char* what;
        std::function<void()> act;
        float y;
        const char* selected;
    } cases[] = {
        {"down arrow", [&] { key(KeyCode::DownArrow); }, 90, "view"},
        {"page down", [&] { key(KeyCode::PageDown); }, 260, "view"},
        {"d-pad down to the end", [&] { pad(ControllerButton::DpadDown); }, 300, "view"},
        {"down at the end reaches the page's button", [&] { key(KeyCode::DownArrow); }, 300, "row9"},
        {"and up from it the view", [&] { key(KeyCode::UpArrow); }, 300, "view"},
        {"home", [&] { key(KeyCode::Home); }, 0, "view"},
        {"end", [&] { key(KeyCode::End); }, 300, "view"},
        {"page up", [&] { key(KeyCode::PageUp); }, 130, "view"},
        {"d-pad up", [&] { pad(ControllerButton::DpadUp); }, 40, "view"},
        {"up to the top", [&] { key(KeyCode::UpArrow); }, 0, "view"},
        {"up at the top stays", [&] { key(KeyCode::UpArrow); }, 0, "view"},
        {"and the d-pad too", [&] { pad(ControllerButton::DpadUp); }, 0, "view"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_NEAR(y(), c.y, 0.01f) << c.what;
        GameObject* o = events->currentSelectedGameObject();
        // With nothing selected the name reads as empty, so such a case fails with its label
        // instead of following a null pointer.
        EXPECT_EQ(o != nullptr ? o->name() : "", c.selected) << c.what;
    }
    EXPECT_FALSE(above->isSelected());
    key(KeyCode::LeftArrow);
    EXPECT_TRUE(left->isSelected()) << "across its axis the focus moves as ever";
    EXPECT_NEAR(y(), 0, 0.01f);
}

}  // namespace
