/*
 * Checks how focus moves between buttons by keys, pad, stick and mouse, and what submit and cancel
 * do to the focused one. The fixture lays out six buttons beside an EventSystem; a test queues raw
 * input, runs frames with Step and then reads the selection back by object name. The selection
 * carries over from one input to the next, so the order of lines within a test matters.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFixture.h"

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

namespace {

// Notes cancels it gets.
class CancelNote : public engine::Component, public ICancelHandler {
  public:
    // Has to be set before a cancel can arrive, as OnCancel writes through it unchecked.
    int* count = nullptr;
    void OnCancel() override { ++*count; }
};

// A 3 x 2 grid of buttons: a b c on top, d e f below, 200 apart.
class NavigationTest : public UiTest {
  protected:
    NavigationTest() {
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = MakeCanvas();
        const char* names = "abcdef";
        for (int i = 0; i < 6; ++i) {
            const std::string n(1, names[i]);
            // The column is i % 3 and the row i < 3: for i = 5 (f) that gives (200, -100) from the
            // canvas centre, or (840, 260) on the screen.
            Image* img =
                MakeImage(n, canvas, {-200.0f + 200.0f * static_cast<float>(i % 3), i < 3 ? 100.0f : -100.0f},
                          {100, 50});
            auto* b = img->gameObject()->AddComponent<Button>();
            // n is captured by value because it dies with the loop pass; clicks then spells the
            // clicked buttons in order.
            b->onClick.Subscribe([this, n](Button*) { clicks += n; });
            buttons[n] = b;
        }
        events->firstSelectedGameObject = buttons["e"]->gameObject();
    }
    // Down and up get a frame each, so a second call with the same key is a new press and not one
    // held on.
    void Key(KeyCode key) {
        engine.input().QueueKey(key, true);
        Step();
        engine.input().QueueKey(key, false);
        Step();
    }
    std::string Selected() const {
        GameObject* o = events->currentSelectedGameObject();
        return o != nullptr ? o->name() : "";
    }
    EventSystem* events = nullptr;
    // Look up existing letters only: operator[] adds a null entry for an unknown name.
    std::map<std::string, Button*> buttons;
    std::string clicks;
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestInTheirDirection) {
    Step();
    EXPECT_EQ(Selected(), "e");  // the first selected, on the first frame
    struct Case {
        KeyCode key;
        const char* then;
    } cases[] = {
        {KeyCode::LeftArrow, "d"},  {KeyCode::LeftArrow, "d"},  {KeyCode::UpArrow, "a"},
        {KeyCode::RightArrow, "b"}, {KeyCode::RightArrow, "c"}, {KeyCode::DownArrow, "f"},
    };
    // The rows form one walk, each starting where the last ended; the second left finds nothing
    // beyond d and stays there.
    for (const Case& c : cases) {
        Key(c.key);
        EXPECT_EQ(Selected(), c.then);
    }
    EXPECT_EQ(events->previousSelectedGameObject()->name(), "c");
    // The focus shows as hover does.
    EXPECT_EQ(buttons["f"]->currentState(), Button::State::Highlighted);
    EXPECT_EQ(buttons["c"]->currentState(), Button::State::Normal);
}

TEST_F(NavigationTest, PadAndStickMoveOncePerPush) {
    Step();
    engine.input().QueueControllerButton(0, ControllerButton::DpadUp, true);
    Step();
    EXPECT_EQ(Selected(), "b");
    // The D-pad is still down, but b and c are in the top row, so up has nowhere to go and leaves
    // the stick's moves alone.
    engine.input().QueueControllerAxis(0, ControllerAxis::LeftX, 0.9f);
    Step(3);  // held: one move
    EXPECT_EQ(Selected(), "c");
    // Near the centre again, so that the next deflection counts as a new push.
    engine.input().QueueControllerAxis(0, ControllerAxis::LeftX, 0.1f);
    Step();
    engine.input().QueueControllerAxis(0, ControllerAxis::LeftX, -0.8f);
    Step();
    EXPECT_EQ(Selected(), "b");
}

TEST_F(NavigationTest, AHeldDirectionRepeatsAfterTheDelay) {
    events->repeatDelay = 0.5f;
    events->repeatRate = 10;
    Step();
    buttons["d"]->Select();
    engine.input().QueueKey(KeyCode::RightArrow, true);
    Step();
    EXPECT_EQ(Selected(), "e") << "the press moves at once";
    Step(4);  // 0.4 s held
    EXPECT_EQ(Selected(), "e");
    Step(1, 0.2f);  // 0.6 s: past the delay
    EXPECT_EQ(Selected(), "f");
    engine.input().QueueKey(KeyCode::RightArrow, false);
    engine.input().QueueControllerButton(0, ControllerButton::DpadLeft, true);
    Step();
    EXPECT_EQ(Selected(), "e");
    // 0.6 s is past the delay again; d ends the row, so further repeats would not change the
    // result.
    Step(6);
    EXPECT_EQ(Selected(), "d") << "the pad repeats too";
    engine.input().QueueControllerButton(0, ControllerButton::DpadLeft, false);
    buttons["f"]->Select();
    Step(10);
    EXPECT_EQ(Selected(), "f") << "nothing held, nothing moves";
}

TEST_F(NavigationTest, SubmitClicksTheSelectedAndCancelReachesIt) {
    int cancels = 0;
    auto* note = buttons["e"]->gameObject()->AddComponent<CancelNote>();
    note->count = &cancels;
    Step();
    Key(KeyCode::Return);
    Key(KeyCode::KeypadEnter);
    engine.input().QueueControllerButton(0, ControllerButton::A, true);
    Step();
    EXPECT_EQ(clicks, "eee");
    Key(KeyCode::Escape);
    engine.input().QueueControllerButton(0, ControllerButton::B, true);
    Step();
    EXPECT_EQ(cancels, 2);
    // It keeps the focus, but a submit no longer clicks it.
    buttons["e"]->SetInteractable(false);
    Key(KeyCode::Return);
    EXPECT_EQ(clicks, "eee");
}

TEST_F(NavigationTest, ExplicitLinksOverrideTheLayoutAndSkipWhatCannotBeSelected) {
    Button* e = buttons["e"];
    // In this mode only the links given count: f lies right of e, yet right does nothing while
    // that link is unset.
    e->navigation.mode = Navigation::Mode::Explicit;
    e->navigation.left = buttons["c"];
    e->navigation.up = buttons["a"];
    buttons["a"]->SetInteractable(false);
    Step();
    Key(KeyCode::UpArrow);  // linked to a button that cannot take it
    EXPECT_EQ(Selected(), "e");
    Key(KeyCode::RightArrow);  // no link
    EXPECT_EQ(Selected(), "e");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "c");
    // Automatic navigation passes the non-interactable one by: from b, left of it is only d.
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "b");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "d");
    Key(KeyCode::LeftArrow);
    EXPECT_EQ(Selected(), "d");
}

TEST_F(NavigationTest, APressSelectsWhatItLandsOnOrNothing) {
    Step();
    engine.input().QueueMouseButton(0, true, {840, 260});
    Step();
    engine.input().QueueMouseButton(0, false, {840, 260});
    Step();
    EXPECT_EQ(Selected(), "f");
    // No button lies here, so the selection becomes null, while the previous one still names f.
    engine.input().QueueMouseButton(0, true, {20, 20});
    Step();
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(events->previousSelectedGameObject()->name(), "f");
}

}  // namespace
