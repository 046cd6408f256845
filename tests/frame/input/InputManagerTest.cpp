/*
 * Checks how input reaches the interface: InputManager merges its controllers, decides between
 * touch and gamepad mode, and keeps track of the selectable component that has the focus. Focus
 * moves when a component is entered or when a stick direction follows its links; a button click
 * goes from a controller through the manager to the focused component. FakeController supplies the
 * pad, and its queued state takes effect at the next Step. InputManager::Instance() creates the
 * manager on first use, so the tests choose when that happens. The stick's repeat timing, the
 * adapter's clamps and the keyboard swipes are tested beside it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/EngineFixture.h"
#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIAlphaAnimation.h"
#include "frame/PlatformHook.h"
#include "frame/input/AnalogStickInputManager.h"
#include "frame/input/ControllerWraper.h"
#include "frame/input/InputManager.h"
#include "frame/input/SelectableComponent.h"

using engine::GameObject;
using engine::Vector2;
using Dir = AnalogStickInputManager::NavigationDirection;

namespace {

// A controller whose state the test sets; its Update raises the clicks queued for the frame.
class FakeController : public ControllerWraper {
  public:
    float leftTrigger = 0, rightTrigger = 0;
    bool analog = false;
    // Used up by one Update, unlike the stick and trigger fields, which keep their value until the
    // test changes them.
    std::vector<ButtonKey> clicks;
    Dir left = AnalogStickInputManager::NoType;
    Vector2 leftValue;
    // Counts the InitController calls, so a test can tell that adding a controller initialises it
    // once.
    int inits = 0;

    void InitController() override { ++inits; }
    Vector2 LeftStickValue() const override { return leftValue; }
    NavigationDirection LeftStickDirection() const override { return left; }
    bool AreTrigersAnalog() const override { return analog; }
    float LeftTriggerValue() const override { return leftTrigger; }
    float RightTriggerValue() const override { return rightTrigger; }
    void Update() override {
        // Starting from all released makes a press last a single frame, which is how
        // IsButtonPressed turns false again one Step after a click.
        PressedButtons = {};
        // The flag is set before the event, so a listener that asks for the button already sees it
        // pressed. The same key queued twice raises two events but sets one flag. Listeners must
        // not add to this list, since that could invalidate the loop over it.
        for (ButtonKey b : clicks) {
            PressedButtons[static_cast<std::size_t>(b)] = true;
            onButtonClicked(b);
        }
        clicks.clear();
    }
    // The adapter's own settings.
    int numberOfControllers() const override { return 1; }
    // The value clampAnalogInpuWithTreshold compares each axis with.
    float stickInputThreshold() const override { return 0.2f; }
    float analogInputScaleFactor() const override { return scale; }
    float scale = 1;
};

// A highlighted selectable on a button, under a canvas, with its highlight image.
struct Item {
    // These are plain pointers to components in the scene; the item owns nothing.
    SelectableComponentUI* component;
    engine::ui::Button* button;
    engine::ui::UIAlphaAnimation* highlight;
};

class InputManagerTest : public EngineTest {
  protected:
    // Sets up the event system and a canvas that items hang under. The manager is deliberately
    // left out, so a test can prepare for its creation or do without it.
    InputManagerTest() {
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::ui::RectTransform>();
        canvas->AddComponent<engine::ui::Canvas>();
    }
    // Without a parent the item goes straight under the canvas; the container tests pass their own
    // box.
    Item MakeItem(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent != nullptr ? parent : canvas);
        o->AddComponent<engine::ui::RectTransform>();
        o->AddComponent<engine::ui::Image>();
        auto* button = o->AddComponent<engine::ui::Button>();
        // Records real button clicks by item name, apart from the button events that the
        // selectable component raises itself. The name is captured by value because the listener
        // outlives this call.
        button->onClick.Subscribe([this, name](engine::ui::Button*) { clicks.push_back(name); });
        // The highlight is a child object with its own image, so its alpha changes without
        // touching the button's image.
        GameObject* h = GameObject::Create(name + " highlight", o);
        h->AddComponent<engine::ui::RectTransform>();
        h->AddComponent<engine::ui::Image>();
        auto* anim = h->AddComponent<engine::ui::UIAlphaAnimation>();
        auto* c = o->AddComponent<SelectableComponentUI>();
        c->image = anim;
        return {c, button, anim};
    }
    // The movement is only queued; the Step makes the manager see it, and the distance is measured
    // from the previous position.
    void MoveMouse(Vector2 to) {
        engine.input().QueueMouseMove(to);
        Step();
    }
    GameObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(InputManagerTest, PointerMovementOverTenPixelsSwitchesToTouchOnce) {
    int ensured = 0;
    // The hook must be set before the first Instance() call, because creating the manager is what
    // calls it.
    PlatformHook::EnsurePlatformHelper() = [&ensured] { ++ensured; };
    InputManager* m = InputManager::Instance();
    // Cleared straight away, since the function refers to a local variable of this test and would
    // outlive it.
    PlatformHook::EnsurePlatformHelper() = nullptr;
    EXPECT_EQ(ensured, 1) << "the manager makes sure the platform helper exists";
    EXPECT_EQ(m->gameObject()->name(), "InputManager");
    std::vector<InputManager::ControllsState> changes;
    m->OnControllsStateChanged.Subscribe([&](InputManager::ControllsState s) { changes.push_back(s); });
    Step();
    // The limit is exclusive. From 0 to 10 is exactly ten and changes nothing; from 10 to 20.01 is
    // 10.01 and switches.
    MoveMouse({10, 0});  // exactly 10
    EXPECT_EQ(m->GetControllsState(), InputManager::Gamepad);
    MoveMouse({20.01f, 0});
    EXPECT_EQ(m->GetControllsState(), InputManager::Touch);
    // Further mouse and touch movement while already in touch mode must not raise the event again,
    // so one change is recorded in all.
    MoveMouse({400, 300});
    engine.input().QueueTouch(1, engine::TouchPhase::Began, {10, 10});
    Step();
    engine.input().QueueTouch(1, engine::TouchPhase::Moved, {100, 10});
    Step();
    EXPECT_EQ(changes, std::vector<InputManager::ControllsState>{InputManager::Touch});
}

TEST_F(InputManagerTest, TouchMovementCountsToo) {
    InputManager* m = InputManager::Instance();
    Step();
    engine.input().QueueTouch(1, engine::TouchPhase::Began, {10, 10});
    Step();
    // 10 to 20 is exactly ten, so the gamepad mode holds. The next move, from 20 to 31, is eleven.
    engine.input().QueueTouch(1, engine::TouchPhase::Moved, {20, 10});
    Step();
    EXPECT_EQ(m->GetControllsState(), InputManager::Gamepad);
    engine.input().QueueTouch(1, engine::TouchPhase::Moved, {31, 10});
    Step();
    EXPECT_EQ(m->GetControllsState(), InputManager::Touch);
}

TEST_F(InputManagerTest, WithoutControllersEveryQueryIsNeutral) {
    InputManager* m = InputManager::Instance();
    Step();
    EXPECT_EQ(m->GetLeftStickValue().x, 0);
    EXPECT_EQ(m->GetRightStickValue().y, 0);
    EXPECT_EQ(m->GetLeftStickCurrentDirection(), AnalogStickInputManager::NoType);
    EXPECT_EQ(m->GetRightStickCurrentDirection(), AnalogStickInputManager::NoType);
    EXPECT_EQ(m->GetLeftTriggerValue(), 0);
    EXPECT_EQ(m->GetRightTriggerValue(), 0);
    EXPECT_FALSE(m->AreTriggersAnalog());
    // The range includes -1, so a key that is not a valid position must also answer false.
    for (int k = -1; k <= 16; ++k)
        EXPECT_FALSE(m->IsButtonPressed(static_cast<InputManager::ButtonKey>(k))) << k;
}

TEST_F(InputManagerTest, ControllersMergeAndRelay) {
    // The manager is given the addresses of these locals, so they have to last as long as the test
    // steps the engine.
    FakeController a, b;
    a.rightTrigger = b.rightTrigger = 0.8f;
    a.leftTrigger = 0.3f;
    b.analog = true;
    a.leftValue = {0.5f, 0};
    b.leftValue = {0.75f, 0.25f};
    InputManager* m = InputManager::Instance();
    m->AddController(&a);
    m->AddController(&b);
    std::vector<InputManager::ButtonKey> relayed;
    m->OnButtonClicked.Subscribe([&](InputManager::ButtonKey k) { relayed.push_back(k); });
    Step();
    EXPECT_EQ(a.inits, 1);
    // Trigger values are summed and limited: 0.8 + 0.8 gives 1 and not 1.6. Stick values are
    // summed without a limit, 0.5 + 0.75 = 1.25. One analog controller is enough for the whole set
    // to count as analog.
    EXPECT_FLOAT_EQ(m->GetRightTriggerValue(), 1.0f);
    EXPECT_FLOAT_EQ(m->GetLeftTriggerValue(), 0.3f);
    EXPECT_TRUE(m->AreTriggersAnalog());
    EXPECT_FLOAT_EQ(m->GetLeftStickValue().x, 1.25f);  // summed, not clamped
    // The first controller reports no direction and must not hide the second one's. No Step is
    // needed, as the direction is asked for on demand.
    b.left = AnalogStickInputManager::Left;
    EXPECT_EQ(m->GetLeftStickCurrentDirection(), AnalogStickInputManager::Left);
    b.clicks = {InputManager::Back};
    Step();
    EXPECT_TRUE(m->IsButtonPressed(InputManager::Back));
    EXPECT_EQ(relayed, std::vector<InputManager::ButtonKey>{InputManager::Back});
    Step();
    EXPECT_FALSE(m->IsButtonPressed(InputManager::Back));
}

// In touch mode the first click is spent on returning to gamepad mode and is not relayed, so a
// player who picks up the pad does not trigger something unseen. The same click in the next frame
// goes through.
TEST_F(InputManagerTest, AClickInTouchOnlySwitchesBack) {
    FakeController pad;
    InputManager* m = InputManager::Instance();
    m->AddController(&pad);
    std::vector<InputManager::ButtonKey> relayed;
    m->OnButtonClicked.Subscribe([&](InputManager::ButtonKey k) { relayed.push_back(k); });
    Step();
    MoveMouse({300, 0});
    ASSERT_EQ(m->GetControllsState(), InputManager::Touch);
    pad.clicks = {InputManager::Confirm};
    Step();
    EXPECT_EQ(m->GetControllsState(), InputManager::Gamepad);
    EXPECT_TRUE(relayed.empty());
    pad.clicks = {InputManager::Confirm};
    Step();
    EXPECT_EQ(relayed, std::vector<InputManager::ButtonKey>{InputManager::Confirm});
}

TEST_F(InputManagerTest, SetLastSelectedExitsThePreviousOnceAndOnlyOnChange) {
    Item a = MakeItem("a"), b = MakeItem("b");
    InputManager* m = InputManager::Instance();
    Step();
    int changes = 0, exits = 0;
    m->OnCurrentSelectedComponentChanged.Subscribe([&](SelectableComponent*) { ++changes; });
    a.component->OnSelectableComponentExited.Subscribe([&](SelectableComponent*) { ++exits; });
    a.component->Enter(false, AnalogStickInputManager::NoType);
    EXPECT_EQ(m->CurrentSelected(), a.component);
    // Selecting the current component again does nothing: still one change and no exit.
    m->SetLastSelected(a.component);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(exits, 0);
    b.component->Enter(false, AnalogStickInputManager::NoType);
    EXPECT_EQ(m->CurrentSelected(), b.component);
    EXPECT_EQ(m->LastSelected(), a.component);
    // Entering the second component exits the first through the manager, exactly once. The first
    // also drops its subscriptions; otherwise it would keep reacting to clicks after losing the
    // focus.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(a.component->Selected());
    EXPECT_EQ(a.component->subscriptions(), 0);
}

// The walk of links from a component, as a table: which links are set, which components are
// active, and which one the walk finds.
TEST_F(InputManagerTest, TheWalkTriesPrimaryLinksThenDefaultOnesAndStopsOnACycle) {
    Item s = MakeItem("s"), p = MakeItem("p"), p2 = MakeItem("p2"), d = MakeItem("d"), d2 = MakeItem("d2");
    Step();
    // The inactive objects are switched off for one case only, and cycle closes the loop by
    // linking p2 back up to s.
    struct Case {
        const char* name;
        std::vector<GameObject*> inactive;
        bool cycle;
        SelectableComponent* found;
    } cases[] = {
        {"itself when active", {}, false, s.component},
        {"primary first", {s.component->gameObject()}, false, p.component},
        {"primary's own primary, depth first",
         {s.component->gameObject(), p.component->gameObject()},
         false,
         p2.component},
        {"a dead primary path is the end",
         {s.component->gameObject(), p.component->gameObject(), p2.component->gameObject()},
         false,
         nullptr},
        {"a cycle of inactive links finds none",
         {s.component->gameObject(), p.component->gameObject(), p2.component->gameObject()},
         true,
         nullptr},
    };
    // s -up-> p (primary) -up-> p2 (primary); s's default up is d.
    s.component->SetPrimarySelectable(AnalogStickInputManager::Up, p.component);
    p.component->SetPrimarySelectable(AnalogStickInputManager::Up, p2.component);
    // The default target stays active in all five cases, yet the fourth finds nothing: while a
    // component has a primary link, the walk does not turn to its default one.
    s.component->SetDefaultSelectable(AnalogStickInputManager::Up, d.component);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (GameObject* o : c.inactive) o->SetActive(false);
        // Written in each case, so the loop made for one does not carry over into another. With s,
        // p and p2 inactive and linked in a ring, the walk must notice that it is back at the
        // start and not run for ever.
        p2.component->primaryUp = c.cycle ? s.component : nullptr;
        EXPECT_EQ(s.component->getFirstActiveSelectable(AnalogStickInputManager::Up), c.found);
        // NoType has no link to follow, so the answer is the component itself if it is active and
        // null otherwise.
        EXPECT_EQ(s.component->getFirstActiveSelectable(AnalogStickInputManager::NoType),
                  c.inactive.empty() ? s.component : nullptr);
        // Restores the objects so that the cases do not depend on their order.
        for (GameObject* o : c.inactive) o->SetActive(true);
    }
    // Without a primary link the default chain is followed.
    s.component->primaryUp = nullptr;
    d.component->SetDefaultSelectable(AnalogStickInputManager::Up, d2.component);
    // With both s and d inactive, the walk has to pass through two default links to reach d2.
    s.component->gameObject()->SetActive(false);
    d.component->gameObject()->SetActive(false);
    EXPECT_EQ(s.component->getFirstActiveSelectable(AnalogStickInputManager::Up), d2.component);
    // Setting a link for NoType is ignored; it must not end up in one of the four directions.
    s.component->SetPrimarySelectable(AnalogStickInputManager::NoType, d2.component);
    EXPECT_EQ(s.component->primaryUp.get(), nullptr);
}

// The fallback from an inactive primary to the default link belongs to moving the focus. The walk
// by itself does not do it, as the test above shows.
TEST_F(InputManagerTest, TheStickMovesTheFocusToTheDefaultLinkWhenThePrimaryIsInactive) {
    FakeController pad;
    InputManager* m = InputManager::Instance();
    m->AddController(&pad);
    Item from = MakeItem("from"), primary = MakeItem("primary"), fallback = MakeItem("fallback");
    from.component->primaryUp = primary.component;
    from.component->defaultUp = fallback.component;
    primary.component->gameObject()->SetActive(false);
    Step();
    from.component->Enter(false, AnalogStickInputManager::NoType);
    // The direction counts from the next Step on; a single Step is enough for the focus to move.
    pad.left = AnalogStickInputManager::Up;
    Step();
    pad.left = AnalogStickInputManager::NoType;
    EXPECT_EQ(m->CurrentSelected(), fallback.component);
    EXPECT_TRUE(fallback.component->Selected());
    EXPECT_FALSE(from.component->Selected());
}

TEST_F(InputManagerTest, EnteringAnInactiveComponentPassesTheFocusOnOrTakesItItself) {
    Item off = MakeItem("off"), next = MakeItem("next"), lonely = MakeItem("lonely");
    off.component->primaryDown = next.component;
    // Inactive here means a button that cannot be used; its game object stays active, unlike in
    // the walk test.
    off.button->SetInteractable(false);
    lonely.button->SetInteractable(false);
    Step();
    // The direction given to Enter is the one in which a replacement is sought, so the focus
    // slides on down to the next item and the component entered is never left selected.
    off.component->Enter(false, AnalogStickInputManager::Down);
    EXPECT_EQ(InputManager::Instance()->CurrentSelected(), next.component);
    EXPECT_FALSE(off.component->Selected());
    // With no usable link the component takes the focus although its button is off, so the focus
    // is not lost.
    lonely.component->Enter(false, AnalogStickInputManager::Up);  // its links lead nowhere
    EXPECT_EQ(InputManager::Instance()->CurrentSelected(), lonely.component);
    EXPECT_TRUE(lonely.component->Selected());
}

// The children are chained in their order under the box. Up and left lead to the previous child,
// down and right to the next, so one list works with either stick axis. The ends take over the
// container's own links: the first child its up and left ones, the last its down and right ones.
TEST_F(InputManagerTest, SetupChainsTheChildrenBetweenTheContainersLinks) {
    GameObject* box = GameObject::Create("box", canvas);
    box->AddComponent<engine::ui::RectTransform>();
    auto* container = box->AddComponent<SelectableComponentContainer>();
    Item up = MakeItem("up"), down = MakeItem("down"), left = MakeItem("left");
    container->primaryUp = up.component;
    container->defaultUp = up.component;
    container->primaryDown = down.component;
    container->primaryLeft = left.component;
    Item a = MakeItem("A", box), b = MakeItem("B", box), c = MakeItem("C", box);
    // The children exist and have been through a frame before Setup collects them.
    Step();
    container->Setup();
    ASSERT_EQ(container->components.size(), 3u);
    EXPECT_EQ(b.component->primaryUp.get(), a.component);
    EXPECT_EQ(b.component->primaryLeft.get(), a.component);
    EXPECT_EQ(b.component->primaryDown.get(), c.component);
    EXPECT_EQ(b.component->primaryRight.get(), c.component);
    EXPECT_EQ(a.component->primaryUp.get(), up.component);
    EXPECT_EQ(a.component->defaultUp.get(), up.component);
    EXPECT_EQ(a.component->primaryLeft.get(), left.component);
    EXPECT_EQ(a.component->primaryDown.get(), b.component);
    EXPECT_EQ(c.component->primaryDown.get(), down.component);
    // The container has no right link, so the last child gets none either; nothing wraps round to
    // the first.
    EXPECT_EQ(c.component->primaryRight.get(), nullptr);
    int entered = 0;
    container->OnSelectableComponentEntered.Subscribe([&](SelectableComponent*) { ++entered; });
    // Entering the container hands the focus to its first child. The container raises its own
    // entered event but does not become selected itself.
    container->Enter(false, AnalogStickInputManager::NoType);
    EXPECT_EQ(InputManager::Instance()->CurrentSelected(), a.component);
    EXPECT_FALSE(container->Selected());
    EXPECT_EQ(entered, 1);
    container->Setup();
    EXPECT_EQ(container->components.size(), 6u);  // appended again
}

// With no children there is nobody to hand the focus to, so Enter raises no event and selects
// nothing.
TEST_F(InputManagerTest, AnEmptyContainerIgnoresEnter) {
    GameObject* box = GameObject::Create("box", canvas);
    box->AddComponent<engine::ui::RectTransform>();
    auto* container = box->AddComponent<SelectableComponentContainer>();
    int entered = 0;
    container->OnSelectableComponentEntered.Subscribe([&](SelectableComponent*) { ++entered; });
    Step();
    container->Enter(true, AnalogStickInputManager::NoType);
    EXPECT_EQ(entered, 0);
    // Asking Instance() directly would create a manager, so its existence is checked first; having
    // none counts as nothing selected.
    EXPECT_EQ(
        InputManager::IsInputManagerInstanceActive() ? InputManager::Instance()->CurrentSelected() : nullptr,
        nullptr);
}

// The limit of one per frame applies to the button's click only. Two confirms in one Update reach
// listeners twice but press the button once, and the next frame's confirm presses it again.
TEST_F(InputManagerTest, TwoConfirmsInOneFrameGiveOneClick) {
    FakeController pad;
    InputManager* m = InputManager::Instance();
    m->AddController(&pad);
    Item item = MakeItem("item");
    std::vector<InputManager::ButtonKey> seen;
    item.component->OnSelectableComponentButtonClicked.Subscribe(
        [&](InputManager::ButtonKey k) { seen.push_back(k); });
    Step();
    item.component->Enter(false, AnalogStickInputManager::NoType);
    pad.clicks = {InputManager::Confirm, InputManager::Confirm};
    Step();
    EXPECT_EQ(clicks, std::vector<std::string>{"item"});
    EXPECT_EQ(seen.size(), 2u);  // the button event still comes per click
    pad.clicks = {InputManager::Confirm};
    Step();
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(InputManagerTest, TheHighlightBlinksBetweenItsAlphaAndSevenTenthsOfIt) {
    Item item = MakeItem("item");
    // The blink is relative to this value: it runs between 0.8 and 0.7 * 0.8 = 0.56.
    item.component->defaultAlpha = 0.8f;
    Step();
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 0);  // hidden at creation
    item.component->Enter(true, AnalogStickInputManager::NoType);
    // Starting from the opposite extremes lets the first sample replace both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 500; ++i) {
        Step(1, 0.01f);
        // The first 41 steps, about 0.4 s, are left out because the highlight is still rising from
        // 0 and would spoil the minimum. The rest of the 5 s is long enough to meet both ends of
        // the blink.
        if (i > 40) {
            lo = std::min(lo, item.highlight->alpha());
            hi = std::max(hi, item.highlight->alpha());
        }
    }
    EXPECT_NEAR(hi, 0.8f, 0.01f);
    EXPECT_NEAR(lo, 0.56f, 0.01f);
    item.component->Exit(false);
    // Exit(false) hides at once, with no Step in between. Only the alpha goes to 0; the highlight
    // object stays active.
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 0);
    EXPECT_TRUE(item.highlight->gameObject()->activeSelf());
}

TEST_F(InputManagerTest, EnteringWithoutAnimationShowsAtOnceAndDoesNotBlink) {
    Item item = MakeItem("item");
    // Enter gets the same arguments as in the blinking test, so this field alone makes the
    // difference: full alpha at once, and unchanged after 2 s.
    item.component->Animate = false;
    Step();
    item.component->Enter(true, AnalogStickInputManager::NoType);
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 1);
    Step(200, 0.01f);
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 1);
}

TEST_F(InputManagerTest, TouchHidesTheFocusedHighlightAndGamepadEntersAgain) {
    FakeController pad;
    InputManager* m = InputManager::Instance();
    m->AddController(&pad);
    Item item = MakeItem("item");
    item.component->Animate = false;
    Step();
    item.component->Enter(false, AnalogStickInputManager::NoType);
    // Touch mode hides the highlight but keeps the focus, so the pad can later carry on from the
    // same item.
    MoveMouse({500, 0});
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 0);
    EXPECT_TRUE(item.component->Selected());
    // Any stick direction brings gamepad mode back, even one that has no link to follow, and the
    // focused item is shown again.
    pad.left = AnalogStickInputManager::Right;  // no link there: the focus stays
    Step();
    pad.left = AnalogStickInputManager::NoType;
    EXPECT_EQ(m->GetControllsState(), InputManager::Gamepad);
    EXPECT_FLOAT_EQ(item.highlight->alpha(), 1);
    EXPECT_EQ(item.component->subscriptions(), 2);  // entered again while selected
}

// The intervals between reports shrink by 0.05 s from 0.3 to 0.1: 0.3, 0.25, 0.2, 0.15, 0.1. Added
// up they give the expected times 0.3, 0.55, 0.75, 0.9 and 1.0.
TEST(AnalogStickTest, AHeldDirectionRepeatsFasterAndFaster) {
    AnalogStickInputManager stick("x", "y", 0.1f, 0.3f, 0.1f, 0.05f);
    std::vector<float> reports;
    const float dt = 0.01f;
    for (int i = 0; i <= 120; ++i) {
        // The first call passes no time, so that the report number i falls at i * dt.
        stick.CalculateCurrentNavigationDirection({0, 1}, i == 0 ? 0 : dt);
        // While the stick is held, the direction is readable only in the frame of a report and is
        // NoType in between; that is what makes one hold count as separate steps.
        if (stick.CurrentDirection() == AnalogStickInputManager::Up)
            reports.push_back(static_cast<float>(i) * dt);
    }
    const float expected[] = {0, 0.3f, 0.55f, 0.75f, 0.9f, 1.0f};
    // Must hold before the loop, which indexes six reports.
    ASSERT_GE(reports.size(), 6u);
    // Each interval may end a frame late (the counter drops its overshoot), so the slack grows by a
    // frame per report; the intervals themselves differ by five frames.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(reports[static_cast<std::size_t>(i)], expected[i], dt * (static_cast<float>(i) + 0.01f))
            << i;
    // A change reports at once and starts over.
    stick.CalculateCurrentNavigationDirection({-1, 0.2f}, dt);
    EXPECT_EQ(stick.CurrentDirection(), AnalogStickInputManager::Left);
}

// The axis with the larger magnitude decides, and a tie goes to the vertical one: (0.5, 0.5) is
// Up. The limit of 0.1 is inclusive, so 0.1 reports while 0.099 does not.
TEST(AnalogStickTest, DirectionsByTheDominantAxis) {
    struct Case {
        Vector2 v;
        Dir d;
    } cases[] = {{{0.1f, 0}, AnalogStickInputManager::Right},
                 {{0.099f, 0.05f}, AnalogStickInputManager::NoType},
                 {{0.5f, 0.5f}, AnalogStickInputManager::Up},
                 {{-0.5f, -0.5f}, AnalogStickInputManager::Down},
                 {{-0.6f, 0.5f}, AnalogStickInputManager::Left}};
    for (const Case& c : cases) {
        // A fresh stick for each case; a reused one would still hold the repeat timer and
        // direction of the case before.
        AnalogStickInputManager stick;
        stick.CalculateCurrentNavigationDirection(c.v, 0.016f);
        EXPECT_EQ(stick.CurrentDirection(), c.d) << c.v.x << "," << c.v.y;
    }
}

TEST(AnalogStickTest, ClampsOfTheAdapter) {
    FakeController pad;
    pad.scale = 1;
    // With a scale of 1 the values are limited to the range from -1 to 1 on each axis separately,
    // keeping the sign.
    const Vector2 clamped = pad.clampAnalogInputWithScaleFactor({3, -7});
    EXPECT_EQ(clamped.x, 1);
    EXPECT_EQ(clamped.y, -1);
    // Each axis is compared on its own with the threshold of 0.2: 0.19 becomes 0 while the other
    // axis keeps its value.
    const Vector2 small = pad.clampAnalogInpuWithTreshold({0.19f, 0.2f});
    EXPECT_EQ(small.x, 0);
    EXPECT_FLOAT_EQ(small.y, 0.2f);  // at the threshold it stays
}

TEST_F(InputManagerTest, SwipeKeysAreBoundTheOppositeWay) {
    auto* keys = GameObject::Create("keys")->AddComponent<KeyboardInputManager>();
    Step();
    ASSERT_EQ(KeyboardInputManager::Instance(), keys);
    // Each row names the one query that must answer true for the key. The down arrow and S give a
    // swipe up, the up arrow a swipe down, D a swipe left and the left arrow a swipe right.
    struct Case {
        engine::KeyCode key;
        bool up, down, left, right;
    } cases[] = {{engine::KeyCode::DownArrow, true, false, false, false},
                 {engine::KeyCode::S, true, false, false, false},
                 {engine::KeyCode::UpArrow, false, true, false, false},
                 {engine::KeyCode::D, false, false, true, false},
                 {engine::KeyCode::LeftArrow, false, false, false, true}};
    for (const Case& c : cases) {
        engine.input().QueueKey(c.key, true);
        Step();
        EXPECT_EQ(keys->IsSwipeUpKeyDown(), c.up);
        EXPECT_EQ(keys->IsSwipeDownKeyDown(), c.down);
        EXPECT_EQ(keys->IsSwipeLeftKeyDown(), c.left);
        EXPECT_EQ(keys->IsSwipeRightKeyDown(), c.right);
        // The queries report the moment of pressing, so a held key answers in one frame only.
        Step();  // still held: no longer down
        EXPECT_FALSE(keys->IsSwipeUpKeyDown() || keys->IsSwipeDownKeyDown() || keys->IsSwipeLeftKeyDown() ||
                     keys->IsSwipeRightKeyDown());
        // Released and stepped before the next row, so that one key's state does not mix with the
        // following one's.
        engine.input().QueueKey(c.key, false);
        Step();
    }
    engine::Destroy(keys->gameObject());
    Step();
    // Destroying the object clears the instance, and it is not created again on request as
    // InputManager is.
    EXPECT_EQ(KeyboardInputManager::Instance(), nullptr);
}

// The first manager stays the instance. The surplus one removes its whole object and not just the
// component, so the object can no longer be found by name after a Step.
TEST_F(InputManagerTest, ASecondManagerDestroysItself) {
    InputManager* first = InputManager::Instance();
    GameObject* other = GameObject::Create("other");
    other->AddComponent<InputManager>();
    Step();
    EXPECT_EQ(InputManager::Instance(), first);
    EXPECT_EQ(GameObject::Find("other"), nullptr);
}

}  // namespace
