/*
 * Checks which UI object a pointer hits and which events it then gets, for mouse and touch. Some
 * tests ask the raycaster directly through FrontName, with no frame in between; others queue
 * input, run a Step and compare the shared journal, where recorders append events in order of
 * arrival. The journal and the pointer position carry over within a test, so clears and moves are
 * part of the setup. The button tests watch clicks, state and tint instead.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/PolygonCollider2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiFixture.h"

using engine::GameObject;
using engine::Vector2;
using namespace engine::ui;

namespace {

// Writes every pointer event it gets as "<object>.<event>".
class PointerRecorder : public engine::Component,
                        public IPointerEnterHandler,
                        public IPointerExitHandler,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IScrollHandler {
  public:
    // Record sets this; Note writes through it unchecked, so it must be there before the first
    // event.
    Journal* journal = nullptr;
    void Note(const char* what) { journal->push_back(gameObject()->name() + "." + what); }
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
    void OnScroll(PointerEventData&) override { Note("scroll"); }
};

class RaycastTest : public UiTest {
  protected:
    RaycastTest() { GameObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // This also changes routing: events climb to the nearest handler, so an object without a
    // recorder leaves them to its parent.
    PointerRecorder* Record(GameObject* o) {
        auto* r = o->AddComponent<PointerRecorder>();
        r->journal = &journal;
        return r;
    }
    // Takes the first hit, the one in front; null means that nothing was hit.
    GameObject* FrontName(Vector2 screen) {
        auto hits = engine.ui().Raycast(screen);
        return hits.empty() ? nullptr : hits.front().graphic->gameObject();
    }
    // Move and button share a frame, so on a newly reached object one call gives enter and then
    // down.
    void Press(Vector2 at) {
        engine.input().QueueMouseMove(at);
        engine.input().QueueMouseButton(0, true, at);
        Step();
    }
    // When the release is away from the press, exit, enter and drag events come in this same
    // frame, ahead of up.
    void Release(Vector2 at) {
        engine.input().QueueMouseMove(at);
        engine.input().QueueMouseButton(0, false, at);
        Step();
    }
    void Move(Vector2 at) {
        engine.input().QueueMouseMove(at);
        Step();
    }
    // The middle of the 1280 x 720 screen, where a canvas position of (0, 0) lands.
    static constexpr Vector2 kCentre{640, 360};
};

TEST_F(RaycastTest, FrontMostGraphicIsHitFirst) {
    GameObject* low = MakeCanvas("low", 0);
    GameObject* high = MakeCanvas("high", 5);
    GameObject* back = MakeImage("back", low, {0, 0}, {200, 200})->gameObject();
    GameObject* front = MakeImage("front", low, {50, 0}, {200, 200})->gameObject();
    GameObject* top = MakeImage("top", high, {-150, 0}, {100, 100})->gameObject();
    struct Case {
        Vector2 at;
        GameObject* expected;
    };
    // Along y = 360, back spans x 540 to 740 and front 590 to 790: 550 meets back alone, 660 meets
    // both.
    const Case cases[] = {
        {{640 - 90, 360}, back},   // only the back image
        {{640 + 20, 360}, front},  // a later sibling draws over an earlier one
        {{640 - 150, 360}, top},   // a canvas of a higher order is in front of one made before it
        {{100, 100}, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FrontName(c.at), c.expected) << c.at.x;
    // A nested canvas that overrides its order goes in front of its parent canvas's tree, or behind it.
    GameObject* nested = MakeNode("nested", high);
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    nestedCanvas->overrideSorting = true;
    // under and top cover the same square, so the order alone decides: -1 is behind the parent
    // canvas's 5, and 10 is in front of it.
    nestedCanvas->sortingOrder = -1;
    GameObject* under = MakeImage("under", nested, {-150, 0}, {100, 100})->gameObject();
    EXPECT_EQ(FrontName({640 - 150, 360}), top);
    nestedCanvas->sortingOrder = 10;
    EXPECT_EQ(FrontName({640 - 150, 360}), under);
}

TEST_F(RaycastTest, GroupsAndRaycastTargetsLetPointersThrough) {
    GameObject* canvas = MakeCanvas();
    GameObject* back = MakeImage("back", canvas, {0, 0}, {200, 200})->gameObject();
    Image* front = MakeImage("front", canvas, {0, 0}, {200, 200});
    GameObject* panel = MakeNode("panel", canvas);
    Rt(panel)->Stretch();
    Image* inPanel = MakeImage("in panel", panel, {0, 0}, {100, 100});
    // The panel is the last sibling, so its image starts in front; the steps below take the layers
    // away one at a time.
    auto* group = panel->AddComponent<CanvasGroup>();

    EXPECT_EQ(FrontName(kCentre), inPanel->gameObject());
    group->blocksRaycasts = false;
    EXPECT_EQ(FrontName(kCentre), front->gameObject()) << "a group that does not block";
    // Its own blocksRaycasts stays at the default, so cutting off the parent group is enough to be
    // hit again.
    auto* own = inPanel->gameObject()->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_EQ(FrontName(kCentre), inPanel->gameObject()) << "a group that ignores its parents";
    // With it off, the panel's group counts again and lets pointers through the inner image, which
    // clears the way for the check of back.
    own->SetEnabled(false);
    front->raycastTarget = false;
    EXPECT_EQ(FrontName(kCentre), back) << "not a raycast target";
    front->gameObject()->SetActive(false);
    back->SetActive(false);
    EXPECT_EQ(FrontName(kCentre), nullptr);
}

TEST_F(RaycastTest, APressOverUiNeverReachesTheColliderBelow) {
    GameObject* camera = GameObject::Create("camera");
    camera->SetTag("MainCamera");
    camera->transform().SetLocalPosition({0, 0, -10});
    camera->AddComponent<engine::Camera>();
    GameObject* board = GameObject::Create("board");
    // A 2 x 2 square round the origin, straight ahead of the camera, so the screen centre lies
    // over both the board and the button.
    board->AddComponent<engine::PolygonCollider2D>()->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    board->AddComponent<Recorder>();
    GameObject* canvas = MakeCanvas();
    Image* button = MakeImage("button", canvas, {0, 0}, {100, 100});
    Record(button->gameObject());
    Step();

    struct Case {
        const char* name;
        bool raycastTarget;
        Journal expected;
    };
    const Case cases[] = {
        {"over UI", true, {"button.enter", "button.down", "button.up", "button.click"}},
        {"UI that takes no raycasts", false, {"board.OnMouseUpAsButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->raycastTarget = c.raycastTarget;
        journal.clear();
        Press(kCentre);
        EXPECT_EQ(engine.ui().pressBeganOverUI(), c.raycastTarget);
        EXPECT_EQ(EventSystem::current()->IsPointerOverGameObject(), c.raycastTarget);
        Release(kCentre);
        // Leaves the button, so that the next case starts with the pointer away from it.
        Move({10, 10});
        // The per-frame entries have to go first: one could stand after the exit, and pop_back
        // would then remove the wrong entry.
        std::erase_if(journal, [](const std::string& s) { return s.find("Update") != std::string::npos; });
        if (c.raycastTarget) journal.pop_back();  // the exit on leaving
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(RaycastTest, EventsGoToTheElementAndTheNearestHandlerUpTheTree) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeImage("panel", canvas, {0, 0}, {400, 400})->gameObject();
    Record(panel);
    GameObject* label = MakeImage("label", panel, {0, 0}, {100, 100})->gameObject();
    Step();

    Move(kCentre);
    EXPECT_EQ(journal, (Journal{"panel.enter"})) << "the label has no handler; its parent gets enter";
    journal.clear();
    Press(kCentre);
    // 5 pixels stay on the label and below the drag threshold, so this is still a plain click.
    Release(kCentre + Vector2{5, 0});
    EXPECT_EQ(journal, (Journal{"panel.down", "panel.up", "panel.click"}));
    journal.clear();
    // The pointer is already over the label when it gets its recorder, so the small move gives no
    // enter, yet leaving gives an exit, child before parent.
    Record(label);
    Move(kCentre + Vector2{1, 0});
    Move({1000, 700});
    EXPECT_EQ(journal, (Journal{"label.exit", "panel.exit"})) << "both were under the pointer";
    (void)label;
}

TEST_F(RaycastTest, ClickNeedsTheReleaseOnThePressedObjectAndDragStartsPastTheThreshold) {
    GameObject* canvas = MakeCanvas();
    GameObject* left = MakeImage("left", canvas, {-150, 0}, {200, 200})->gameObject();
    GameObject* right = MakeImage("right", canvas, {150, 0}, {200, 200})->gameObject();
    Record(left);
    Record(right);
    Step();
    const Vector2 l = kCentre + Vector2{-150, 0}, r = kCentre + Vector2{150, 0};

    // The drag events and up stay with the pressed object although the pointer is over right by
    // then; endDrag comes after up.
    Press(l);
    Release(r);
    EXPECT_EQ(journal, (Journal{"left.enter", "left.down", "left.exit", "right.enter", "left.beginDrag",
                                "left.drag", "left.up", "left.endDrag"}))
        << "the press turns into a drag of the pressed object; no click";
    journal.clear();
    Press(r);
    Move(r + Vector2{5, 0});
    EXPECT_EQ(journal, (Journal{"right.down"})) << "5 pixels: below the drag threshold";
    // The move that crosses the threshold gives both beginDrag and drag, the next one only drag.
    // The release repeats the last position, so no third drag comes, and as it is still on right,
    // the click does.
    Move(r + Vector2{15, 0});
    Move(r + Vector2{25, 0});
    Release(r + Vector2{25, 0});
    EXPECT_EQ(journal, (Journal{"right.down", "right.beginDrag", "right.drag", "right.drag", "right.up",
                                "right.click", "right.endDrag"}));
    journal.clear();
    // No position is given: the scroll goes to what the pointer last rested on.
    engine.input().QueueWheel({0, -1});
    Step();
    EXPECT_EQ(journal, (Journal{"right.scroll"}));
}

TEST_F(RaycastTest, ButtonClicksOnlyWhileInteractableAndTintsByState) {
    GameObject* canvas = MakeCanvas();
    Image* face = MakeImage("button", canvas, {0, 0}, {100, 40});
    auto* button = face->gameObject()->AddComponent<Button>();
    // Without a fade the tint takes its state's colour in the same frame, so the single Step in
    // Press is enough.
    button->colors.fadeDuration = 0;
    int clicks = 0;
    button->onClick.Subscribe([&](Button*) { ++clicks; });
    Step();
    struct Case {
        const char* name;
        bool own, group;
        int clicks;
    };
    auto* group = canvas->AddComponent<CanvasGroup>();
    // Either switch alone disables the button: its own, or that of the group on the canvas above
    // it.
    for (Case c : {Case{"interactable", true, true, 1}, Case{"switched off", false, true, 0},
                   Case{"group not interactable", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        clicks = 0;
        button->SetInteractable(c.own);
        group->interactable = c.group;
        Press(kCentre);
        if (c.clicks > 0) {
            EXPECT_EQ(button->currentState(), Button::State::Pressed);
            EXPECT_EQ(face->tint(), button->colors.pressedColor);
        } else {
            EXPECT_EQ(button->currentState(), Button::State::Disabled);
            EXPECT_EQ(face->tint(), button->colors.disabledColor);
        }
        Release(kCentre);
        EXPECT_EQ(clicks, c.clicks);
    }
    group->interactable = true;
    button->SetInteractable(true);
    Step();
    EXPECT_EQ(button->currentState(), Button::State::Highlighted) << "still under the pointer";
    // The last case reset clicks to 0 and added none, so the 1 is this click alone.
    EventSystem::current()->SimulateClick(face->gameObject());
    EXPECT_EQ(clicks, 1) << "a simulated click";

    // The arguments are interactable, under the pointer and pressed. Disabled wins over pressed,
    // and pressed over highlighted.
    EXPECT_EQ(Button::StateFor(false, true, true), Button::State::Disabled);
    EXPECT_EQ(Button::StateFor(true, true, true), Button::State::Pressed);
    EXPECT_EQ(Button::StateFor(true, true, false), Button::State::Highlighted);
    EXPECT_EQ(Button::StateFor(true, false, false), Button::State::Normal);
}

TEST_F(RaycastTest, ButtonFadesBetweenStateColoursOnGameTime) {
    GameObject* canvas = MakeCanvas();
    Image* face = MakeImage("button", canvas, {0, 0}, {100, 40});
    auto* button = face->gameObject()->AddComponent<Button>();
    button->colors.normalColor = engine::Color(1, 1, 1);
    button->colors.highlightedColor = engine::Color(0, 0, 0);
    button->colors.fadeDuration = 0.4f;
    // Lets the button settle at white before the pointer comes, so the fade starts from 1.
    Step(2);
    engine.input().QueueMouseMove(kCentre);
    // The frame that brings the pointer in already counts towards the fade: 0.1 / 0.4 = 0.25, so
    // red falls from 1 to 0.75, and to 0.5 a frame later.
    engine.clock().step(0.1f);
    EXPECT_NEAR(face->tint().r, 0.75f, 0.01f) << "a quarter of the way after 0.1 s of fading";
    engine.clock().step(0.1f);
    EXPECT_NEAR(face->tint().r, 0.5f, 0.01f);
    // Five frames outlast the 0.2 s left; the exact comparison wants the fade to end on its target
    // and not run past it.
    Step(5);
    EXPECT_EQ(face->tint().r, 0);
}

TEST_F(RaycastTest, EachTouchIsItsOwnPointer) {
    GameObject* canvas = MakeCanvas();
    GameObject* left = MakeImage("left", canvas, {-300, 0}, {200, 200})->gameObject();
    Record(left);
    Step();
    auto& input = engine.input();
    // left spans x 240 to 440, so finger 1 at 340 is on it and finger 2 at 940 is over nothing;
    // one finger on UI is enough for pressBeganOverUI.
    input.QueueTouch(1, engine::TouchPhase::Began, kCentre + Vector2{-300, 0});
    input.QueueTouch(2, engine::TouchPhase::Began, kCentre + Vector2{300, 0});
    Step();
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject(1));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(2));
    EXPECT_TRUE(engine.ui().pressBeganOverUI()) << "a finger down over UI keeps the board from the press";
    // The platform's emulated mouse release arrives with the finger's: still one click.
    input.QueueTouch(1, engine::TouchPhase::Ended, kCentre + Vector2{-300, 0});
    input.QueueMouseButton(0, false, kCentre + Vector2{-300, 0});
    Step();
    // A lifted finger also leaves what it was on, so exit closes the list without a further move.
    EXPECT_EQ(journal, (Journal{"left.enter", "left.down", "left.up", "left.click", "left.exit"}));
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(1)) << "a lifted finger is over nothing";
}

TEST_F(RaycastTest, AHandlerWhoseObjectIsGoneIsNotCalled) {
    GameObject* canvas = MakeCanvas();
    Image* face = MakeImage("button", canvas, {0, 0}, {100, 40});
    auto* button = face->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Subscribe([&](Button*) { ++clicks; });
    Step();
    Press(kCentre);
    // Destroyed while the mouse button is held, with a frame run before the release, so the
    // release meets a pressed object that is gone.
    engine::Destroy(face->gameObject());
    Step();
    Release(kCentre);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

}  // namespace
