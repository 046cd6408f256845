/*
 * Drives toggles, sliders and dropdowns through the engine's input queue, as a mouse or keyboard
 * would, and checks their values, events and focus. The base fixture creates an event system and a
 * root canvas; the slider and dropdown fixtures add one widget each. Positions are canvas offsets
 * from the centre, while clicks are given in screen points, so (0, 0) on the canvas is (640, 360)
 * for the mouse. Queued input takes effect when the engine steps, hence the steps between actions
 * and checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Input.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;

namespace {

class WidgetTest : public UiTest {
  protected:
    WidgetTest() {
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas();
    }
    // Presses and releases in separate frames, so the widget sees a button go down in one step and
    // up in the next. On return the click has been handled in full.
    void Click(Vector2 at) {
        engine.input().QueueMouseMove(at);
        engine.input().QueueMouseButton(0, true, at);
        Step();
        engine.input().QueueMouseButton(0, false, at);
        Step();
    }
    // Like Click, one frame down and one frame up. The key goes to whatever the event system has
    // selected, so a test selects its widget first.
    void Press(KeyCode key) {
        engine.input().QueueKey(key, true);
        Step();
        engine.input().QueueKey(key, false);
        Step();
    }
    // A toggle at a point of the screen (the centre is 640, 360).
    Toggle* MakeToggle(const std::string& name, Vector2 position, ToggleGroup* group) {
        Image* box = MakeImage(name, canvas, position, {40, 40});
        auto* t = box->gameObject()->AddComponent<Toggle>();
        Image* check = MakeImage(name + " check", box->gameObject(), {0, 0}, {20, 20});
        // The check lies over the middle of the box; without this it could take the clicks meant
        // for the toggle.
        check->raycastTarget = false;
        t->graphic = check;
        t->SetGroup(group);
        return t;
    }

    EventSystem* events = nullptr;
    GameObject* canvas = nullptr;
};

TEST_F(WidgetTest, ToggleGroupKeepsOneOnUnlessSwitchOffIsAllowed) {
    for (bool allowOff : {false, true}) {
        SCOPED_TRACE(allowOff);
        auto* group = GameObject::Create("group")->AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowOff;
        Toggle* a = MakeToggle("a", {-100, 0}, group);
        Toggle* b = MakeToggle("b", {100, 0}, group);
        int changes = 0;
        // Counts the second toggle's changes alone: one when it is switched on, and one more when
        // the repeated click is allowed to switch it off.
        b->onValueChanged.Subscribe([&](bool) { ++changes; });
        Step();
        Click({540, 360});
        EXPECT_TRUE(a->isOn());
        Click({740, 360});
        EXPECT_FALSE(a->isOn());
        EXPECT_TRUE(b->isOn());
        EXPECT_FALSE(a->graphic->gameObject()->activeSelf());
        EXPECT_TRUE(b->graphic->gameObject()->activeSelf());
        Click({740, 360});  // the one that is on, again
        EXPECT_EQ(b->isOn(), !allowOff);
        EXPECT_EQ(changes, allowOff ? 2 : 1);
        EXPECT_EQ(group->AnyTogglesOn(), !allowOff);
        // The next pass puts new toggles at the same two points, so the old ones must be gone
        // before it clicks there.
        engine::Destroy(a->gameObject());
        engine::Destroy(b->gameObject());
        Step();
    }
}

TEST_F(WidgetTest, SubmitFlipsTheSelectedToggleAndNotAnInteractableOne) {
    Toggle* t = MakeToggle("t", {0, 0}, nullptr);
    Step();
    t->Select();
    Press(KeyCode::Return);
    EXPECT_TRUE(t->isOn());
    // From here both ways of flipping the toggle, a key and a click, have to leave it on.
    t->interactable = false;
    Press(KeyCode::KeypadEnter);
    Click({640, 360});
    EXPECT_TRUE(t->isOn());
}

// A slider 200 units wide over the range 0 to 10, so 20 pixels of the track are worth 1.
class SliderTest : public WidgetTest {
  protected:
    SliderTest() {
        Image* track = MakeImage("slider", canvas, {0, 0}, {200, 20});
        // The fill is given no placement of its own: the slider moves its anchors, and a test
        // reads the right one to see the filled share.
        GameObject* fill = MakeNode("fill", track->gameObject());
        fill->AddComponent<Image>()->raycastTarget = false;
        slider = track->gameObject()->AddComponent<Slider>();
        slider->fillRect = Rt(fill);
        slider->SetRange(0, 10);
    }
    Slider* slider = nullptr;
};

TEST_F(SliderTest, TrackClickAndDragFollowThePointer) {
    // The track runs from x 540 to 740.
    Step();
    // The pointer is 50 pixels along a track of 200, a share of 0.25, which gives 2.5 of 10.
    Click({590, 360});
    EXPECT_FLOAT_EQ(slider->value(), 2.5f);
    EXPECT_FLOAT_EQ(Rt(slider->fillRect.get())->anchorMax().x, 0.25f);
    // A second press begins the drag, and the button stays down over all the moves that follow.
    engine.input().QueueMouseButton(0, true, {600, 360});
    Step();
    for (float x : {650.0f, 700.0f, 900.0f}) {
        engine.input().QueueMouseMove({x, 360});
        Step();
    }
    EXPECT_FLOAT_EQ(slider->value(), 10);  // dragged past the end
    // The pointer is now 60 pixels along, which gives 3, but at y 300 it is well below the track,
    // which spans y 350 to 370. A drag under way goes by x and need not stay over the slider.
    engine.input().QueueMouseMove({540 + 200 * 0.3f, 300});
    Step();
    engine.input().QueueMouseButton(0, false, {540 + 200 * 0.3f, 300});
    Step();
    EXPECT_NEAR(slider->value(), 3, 1e-4);
}

TEST_F(SliderTest, ArrowKeysStepWhileSelected) {
    struct Case {
        bool whole;
        KeyCode key;
        float from, to;
    } cases[] = {
        {false, KeyCode::RightArrow, 5, 6},  // a tenth of the range
        {false, KeyCode::LeftArrow, 0.5f, 0},
        {true, KeyCode::RightArrow, 3, 4},
        {true, KeyCode::RightArrow, 10, 10},
    };
    Step();
    slider->Select();
    for (const Case& c : cases) {
        // The mode comes before the value, since a slider still in whole numbers would round a
        // start such as 0.5.
        slider->SetWholeNumbers(c.whole);
        slider->SetValue(c.from);
        Press(c.key);
        EXPECT_NEAR(slider->value(), c.to, 1e-5) << c.from;
    }
    // Up leaves a horizontal slider: nothing else is there, so it stays selected and unchanged.
    slider->SetValue(5);
    Press(KeyCode::UpArrow);
    EXPECT_FLOAT_EQ(slider->value(), 5);
}

TEST_F(SliderTest, BadRangesAndValuesAreClamped) {
    // The ends are given in reverse, yet the checks below still expect the limits 0 and 10.
    slider->SetRange(10, 0);
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->SetValue(50);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
    slider->SetWholeNumbers(true);
    // Whole numbers round to the nearest, so 3.6 becomes 4 and is not cut to 3.
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
    slider->SetNormalizedValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(std::isnan(slider->value()));
}

class DropdownTest : public WidgetTest {
  protected:
    DropdownTest() {
        Image* box = MakeImage("dropdown", canvas, {0, 100}, {200, 30});
        dropdown = box->gameObject()->AddComponent<Dropdown>();
        Text* caption = MakeNode("caption", box->gameObject())->AddComponent<Text>();
        caption->raycastTarget = false;
        dropdown->captionText = caption;
        dropdown->itemHeight = 30;
        dropdown->options = {{"Red", nullptr}, {"Green", nullptr}, {"Blue", nullptr}};
        // Puts the first option's text into the caption, which was attached before the options
        // were filled in.
        dropdown->RefreshShownValue();
        // Subscribed last, so the list holds just what a test causes.
        dropdown->onValueChanged.Subscribe([this](int v) { chosen.push_back(v); });
    }
    // The dropdown spans y 445..475 on screen; its list starts at 445 going down, rows 30 high after 4.
    static constexpr Vector2 kCaption{640, 460};
    // The point is the middle of a row: Row(0) is at y 426 and Row(2) at y 366, as screen y grows
    // upwards.
    static Vector2 Row(int i) { return {640, 445 - 4 - 15 - 30.0f * static_cast<float>(i)}; }
    Dropdown* dropdown = nullptr;
    std::vector<int> chosen;
};

TEST_F(DropdownTest, ChoosingARowSetsTheValueAndCloses) {
    Step();
    EXPECT_EQ(dropdown->captionText->text, "Red");
    Click(kCaption);
    ASSERT_TRUE(dropdown->isShown());
    Click(Row(2));
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text, "Blue");
    EXPECT_EQ(chosen, std::vector<int>{2});
    // Closing the list hands the selection back from the row to the dropdown, so the keyboard can
    // go on from there.
    EXPECT_EQ(events->currentSelectedGameObject(), dropdown->gameObject());
}

TEST_F(DropdownTest, OutsideClickAndEscapeCloseWithoutAChoice) {
    Step();
    Click(kCaption);
    ASSERT_TRUE(dropdown->isShown());
    // Far from both the caption and the open list, so the click can mean nothing but dismissal.
    Click({100, 100});
    EXPECT_FALSE(dropdown->isShown());
    Click(kCaption);
    ASSERT_TRUE(dropdown->isShown());
    Press(KeyCode::Escape);
    EXPECT_FALSE(dropdown->isShown());
    Click(kCaption);
    Click(kCaption);  // the caption again closes it
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(dropdown->value(), 0);
}

// By keys alone: Return opens with the focus on the chosen row, arrows stay inside the list,
// Return chooses, Escape closes without a choice; the focus comes back to the caption each time.
TEST_F(DropdownTest, KeysWalkTheOpenListAndGiveTheFocusBack) {
    Step();
    // With false the change is silent: the list of choices later holds 0 alone, without this 1.
    dropdown->SetValue(1, false);
    dropdown->Select();
    Press(KeyCode::Return);
    ASSERT_TRUE(dropdown->isShown());
    // Gives a name even when nothing is selected, so a failed check prints text and no null is
    // followed.
    auto focused = [&] {
        GameObject* o = events->currentSelectedGameObject();
        return o != nullptr ? o->name() : std::string("none");
    };
    EXPECT_EQ(focused(), "Item 1");
    const std::pair<KeyCode, const char*> walk[] = {
        {KeyCode::DownArrow, "Item 2"}, {KeyCode::DownArrow, "Item 2"},  // the last row holds it
        {KeyCode::LeftArrow, "Item 2"}, {KeyCode::UpArrow, "Item 1"},
        {KeyCode::UpArrow, "Item 0"},   {KeyCode::UpArrow, "Item 0"}};
    for (const auto& [key, expected] : walk) {
        Press(key);
        EXPECT_EQ(focused(), expected);
    }
    Press(KeyCode::Return);
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(chosen, std::vector<int>{0});
    EXPECT_EQ(focused(), "dropdown");

    Press(KeyCode::Return);
    ASSERT_TRUE(dropdown->isShown());
    // Moves the focus to another row first, so Escape has a choice to discard: the focus alone
    // must not change the value.
    Press(KeyCode::DownArrow);
    Press(KeyCode::Escape);
    EXPECT_FALSE(dropdown->isShown());
    EXPECT_EQ(dropdown->value(), 0) << "Escape chooses nothing";
    EXPECT_EQ(focused(), "dropdown");
}

TEST_F(DropdownTest, TheListDrawsOnTopAndWithoutOptionsNothingOpens) {
    Step();
    // It spans x 440 to 840 and y 160 to 560, so it lies across the caption and the point of the
    // first row.
    Image* cover = MakeImage("cover", canvas, {0, 0}, {400, 400});  // later, so in front of the dropdown
    cover->raycastTarget = false;
    dropdown->Show();
    Step();
    auto hits = engine.ui().Raycast(Row(0));
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().graphic->gameObject()->name(), "Item 0");
    dropdown->Hide();
    // With no options left, even index 5 has to come out as 0, and a click on the caption has no
    // list to open.
    dropdown->options.clear();
    dropdown->SetValue(5);
    EXPECT_EQ(dropdown->value(), 0);
    Click(kCaption);
    EXPECT_FALSE(dropdown->isShown());
}

}  // namespace
