/*
 * Checks how an input field's edit ends and how Tab moves between fields, using queued input and a
 * fake on-screen keyboard. MakeField builds a field whose three end events write "name event"
 * lines into the journal, which the table test compares whole. The Tab tests instead look at the
 * event system's selection and at which field has focus. Queued keys and clicks take effect in a
 * Step, so a press and its release are put in separate frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frame/ui/TabSwitchBehaviour.h"
#include "frame/ui/TarqInputField.h"

using engine::GameObject;
using engine::KeyCode;
using namespace engine::ui;

namespace {

class FakeKeyboard : public ScreenKeyboard {
  public:
    // Static because the factory creates the keyboard object and hands it over: the test keeps no
    // pointer to it and steers it through these shared flags. They outlive a test, so the
    // fixture's constructor resets them.
    static inline bool open = true, isDone = false, isCanceled = false;
    bool active() const override { return open; }
    bool done() const override { return isDone; }
    bool canceled() const override { return isCanceled; }
};

class TarqInputFieldTest : public EngineTest {
  protected:
    TarqInputFieldTest() {
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        FakeKeyboard::open = true;
        FakeKeyboard::isDone = FakeKeyboard::isCanceled = false;
    }
    // The factory is shared beyond this fixture; left set, it would give later tests a fake
    // keyboard.
    ~TarqInputFieldTest() override { InputField::screenKeyboardFactory() = nullptr; }
    TarqInputField* MakeField(const std::string& name, engine::Vector2 position) {
        GameObject* o = GameObject::Create(name, canvas);
        o->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {0.5f, 0.5f}, position, {200, 40});
        o->AddComponent<Image>();
        GameObject* t = GameObject::Create("text", o);
        t->AddComponent<RectTransform>()->Stretch();
        auto* text = t->AddComponent<Text>();
        // The text stretches over the whole field, so it must let clicks through to the field's
        // image.
        text->raycastTarget = false;
        auto* field = o->AddComponent<TarqInputField>();
        field->textComponent = text;
        field->OnInputFieldSubmit.Subscribe(
            [this](TarqInputField* f) { journal.push_back(f->name() + " submit"); });
        field->OnInputFieldCanceled.Subscribe(
            [this](TarqInputField* f) { journal.push_back(f->name() + " cancel"); });
        field->OnTouchScreenKeyboardClosedByTouchOutiside.Subscribe(
            [this](TarqInputField* f) { journal.push_back(f->name() + " outside"); });
        return field;
    }
    EventSystem* events = nullptr;
    GameObject* canvas = nullptr;
};

// The end of an edit by what ended it: keys this frame and what the on-screen keyboard reported.
TEST_F(TarqInputFieldTest, EndOfEditRulesInTheirOrder) {
    struct Case {
        const char* name;
        bool keyboard;  // a touch device
        KeyCode key;    // pressed in the frame the edit ends
        bool done, canceled;
        const char* event;  // empty: none
    } cases[] = {
        {"Return", false, KeyCode::Return, false, false, "field submit"},
        {"keypad Enter", false, KeyCode::KeypadEnter, false, false, "field submit"},
        {"Escape", false, KeyCode::Escape, false, false, "field cancel"},
        {"a click elsewhere", false, KeyCode::None, false, false, ""},
        {"the keyboard's done key", true, KeyCode::None, true, false, "field submit"},
        {"the keyboard cancelled", true, KeyCode::None, false, true, "field cancel"},
        {"done and cancelled is cancel", true, KeyCode::None, true, true, "field cancel"},
        {"closed by a touch outside", true, KeyCode::None, false, false, "field outside"},
        {"Return in a cancelled frame is submit", true, KeyCode::Return, false, true, "field submit"},
    };
    TarqInputField* field = MakeField("field", {0, 0});
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // The factory is chosen before the field is selected, so the edit begins with the right
        // kind of keyboard, or with none for the desktop cases.
        InputField::screenKeyboardFactory() = nullptr;
        if (c.keyboard) InputField::screenKeyboardFactory() = [] { return std::make_unique<FakeKeyboard>(); };
        FakeKeyboard::open = true;
        FakeKeyboard::isDone = FakeKeyboard::isCanceled = false;
        // One field serves every case and may still be selected from the last one; clearing the
        // selection first makes the next call a real change that starts a new edit.
        events->SetSelectedGameObject(nullptr);
        events->SetSelectedGameObject(field->gameObject());
        Step();
        ASSERT_TRUE(field->isFocused());
        if (c.keyboard) {
            // The keyboard closes in the same frame as any queued key, so the last case has Return
            // and a cancelled keyboard together, and the key wins. With no key, cancelled is
            // judged before done, and neither flag means a touch outside.
            FakeKeyboard::open = false;
            FakeKeyboard::isDone = c.done;
            FakeKeyboard::isCanceled = c.canceled;
        }
        if (c.key != KeyCode::None) engine.input().QueueKey(c.key, true);
        // Without a keyboard or a key something else must end the edit: a click in the screen's
        // corner, far from the centred field, which should raise no event.
        if (!c.keyboard && c.key == KeyCode::None) {
            engine.input().QueueMouseButton(0, true, {10, 10});  // outside the field
        }
        Step();
        EXPECT_FALSE(field->isFocused());
        // Comparing the whole journal also catches an event raised twice or a second kind of event
        // beside the expected one.
        EXPECT_EQ(journal, c.event[0] == 0 ? Journal{} : Journal{c.event});
        if (c.key != KeyCode::None) engine.input().QueueKey(c.key, false);
        // Releases are processed in a frame of their own, so the next case starts with nothing
        // held. The mouse release is queued even where no press was made.
        engine.input().QueueMouseButton(0, false, {10, 10});
        Step();
    }
}

TEST_F(TarqInputFieldTest, TabGoesRightBeforeDown) {
    TarqInputField* a = MakeField("a", {0, 100});
    TarqInputField* right = MakeField("right", {250, 100});
    TarqInputField* below = MakeField("below", {0, 0});
    a->navigation.mode = Navigation::Mode::Explicit;
    a->navigation.right = right;
    a->navigation.down = below;
    // Explicit mode with no links set leaves Tab nowhere to go from this field, which the last
    // part of the test relies on.
    below->navigation.mode = Navigation::Mode::Explicit;
    Step();
    a->Select();
    Step();
    engine.input().QueueKey(KeyCode::Tab, true);
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), right->gameObject());
    EXPECT_TRUE(right->isFocused());
    EXPECT_FALSE(a->isFocused());
    engine.input().QueueKey(KeyCode::Tab, false);
    // With the right link gone, the same key must fall back to the down link.
    a->navigation.right = nullptr;
    a->Select();
    Step();
    engine.input().QueueKey(KeyCode::Tab, true);
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), below->gameObject());
    engine.input().QueueKey(KeyCode::Tab, false);
    // The release needs its own frame; otherwise the next press would not count as a new one.
    Step();
    engine.input().QueueKey(KeyCode::Tab, true);  // neither neighbour: nothing
    Step();
    EXPECT_EQ(events->currentSelectedGameObject(), below->gameObject());
    EXPECT_TRUE(below->isFocused());
    EXPECT_EQ(below->text(), "");  // no tab typed
}

TEST_F(TarqInputFieldTest, TabSwitchMovesDownUpAndToTheFirstSelected) {
    TarqInputField* top = MakeField("top", {0, 100});
    TarqInputField* bottom = MakeField("bottom", {0, -100});
    GameObject::Create("tabs")->AddComponent<TabSwitchBehaviour>();
    events->firstSelectedGameObject = top->gameObject();
    Step();
    // Presses Tab for one frame, with Shift already down if asked for, releases it in the next and
    // returns the name of the selected object. Something must be selected at the end, as the
    // result is read through that pointer.
    auto tab = [&](bool shift) {
        if (shift) engine.input().QueueKey(KeyCode::LeftShift, true);
        engine.input().QueueKey(KeyCode::Tab, true);
        Step();
        engine.input().QueueKey(KeyCode::Tab, false);
        if (shift) engine.input().QueueKey(KeyCode::LeftShift, false);
        Step();
        return events->currentSelectedGameObject()->name();
    };
    ASSERT_EQ(events->currentSelectedGameObject(), top->gameObject());
    // The field's own Tab has no links to follow (automatic navigation); the behaviour moves it.
    EXPECT_EQ(tab(false), "bottom");
    EXPECT_TRUE(bottom->isFocused());
    // The four moves run on from each other: top, bottom, top, bottom, top. The third depends on
    // the second, which left bottom as the previous selection.
    EXPECT_EQ(tab(false), "top");    // nothing below: the first selected
    EXPECT_EQ(tab(true), "bottom");  // nothing above: the previous selection
    EXPECT_EQ(tab(true), "top");     // above
}

}  // namespace
