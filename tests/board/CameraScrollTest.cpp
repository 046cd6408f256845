/*
 * Drives the board camera's controller with simulated mouse, wheel and touch input and checks its
 * state, position and zoom. A test normally calls Make to build a board and a camera, queues
 * input, and steps the engine by frames of 1/60 s, because queued input takes effect when a frame
 * runs. Expected numbers follow from a 1280 by 720 screen and a board 34 wide and 26 high. The
 * click filter is static and shared between the controller, the click probe and the tests, so it
 * is reset after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/CameraScroll.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PolygonCollider2D.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tweener.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"
#include "rules/MapClickFilter.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

// The match driver's side: a pop-up flag and the screen the HUD leaves free.
class FixtureDriver : public engine::Component, public CameraScrollDriver {
  public:
    bool popUp = false;
    // In fractions of the screen: {0.25, 0, 0.75, 1} leaves everything but the left quarter free.
    engine::Rect free{0, 0, 1, 1};
    bool IsAnyPopUpActive() const override { return popUp; }
    engine::Rect VisibleScreenSpace() const override { return free; }
};

// A region: counts the click releases the map click filter lets through.
class ClickProbe : public engine::Component {
  public:
    int clicks = 0;

  protected:
    void OnMouseUpAsButton() override {
        // The filter is asked at the moment of release, so the answer depends on the state the
        // controller has in that frame.
        if (!MapClickFilter::IsClickIgnored()) ++clicks;
    }
};

constexpr float kFrame = 1.0f / 60;
// The middle of the 1280 by 720 screen.
const Vector2 kCentre{640, 360};

// The helpers use camera and scroll without a null check, so Make has to run before them. Only
// Frames and the input helpers work without it.
class CameraScrollTest : public UiTest {
  protected:
    CameraScrollTest() {
        // The controller installs the map click filter itself when it registers.
        GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    // The filter is static and would otherwise carry over into the next test.
    ~CameraScrollTest() override { MapClickFilter::ShouldClickOnMapBeIgnored = nullptr; }

    // The camera at size, with a driver when free is given; a board object unless told.
    void Make(float size, const engine::Rect* free = nullptr, bool withBoard = true) {
        if (withBoard) {
            board = GameObject::Create("Board");
            auto* collider = board->AddComponent<engine::PolygonCollider2D>();
            // The board reaches from -17 to 17 in x and from -13 to 13 in y; the edge positions
            // expected below are derived from this.
            collider->SetPath(0, {{-17, -13}, {17, -13}, {17, 13}, {-17, 13}});
            probe = board->AddComponent<ClickProbe>();
        }
        GameObject* o = GameObject::Create("Main Camera");
        o->SetTag("MainCamera");
        o->transform().SetPosition({0, 0, -10});
        camera = o->AddComponent<engine::Camera>();
        camera->orthographicSize = size;
        // Without a free rectangle the camera has no driver and the member stays null. The driver
        // is attached before the controller is added.
        if (free != nullptr) {
            driver = o->AddComponent<FixtureDriver>();
            driver->free = *free;
        }
        scroll = o->AddComponent<CameraScroll>();
        // Gives the controller time to start and find the board before a test acts on it.
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.clock().step(kFrame);
    }
    void Press(Vector2 at) {
        // Move and press arrive in the same frame, so getting the pointer to the start point does
        // not count as dragging.
        engine.input().QueueMouseMove(at);
        engine.input().QueueMouseButton(0, true, at);
        Frames(1);
    }
    void MoveTo(Vector2 at) {
        engine.input().QueueMouseMove(at);
        Frames(1);
    }
    void Release(Vector2 at) {
        // The pointer moves before the button goes up, so a release away from the last position
        // adds a final stretch to the drag.
        engine.input().QueueMouseMove(at);
        engine.input().QueueMouseButton(0, false, at);
        Frames(1);
    }
    Vector3 Position() const { return camera->transform().position(); }
    // Writes the transform directly, past the controller's limits, and keeps z at -10 as the exact
    // position comparisons expect.
    void Place(Vector2 p) { camera->transform().SetPosition({p.x, p.y, -10}); }
    // Seconds until the camera's state leaves the one it has, at most limit.
    float TimeInState(float limit) {
        // The state is read at the call, so the camera must already be in the one to be timed. The
        // result counts whole frames; if the state never changes it comes out at about limit.
        const CameraState state = scroll->State();
        float t = 0;
        while (scroll->State() == state && t < limit) {
            Frames(1);
            t += kFrame;
        }
        return t;
    }

    GameObject* board = nullptr;
    ClickProbe* probe = nullptr;
    engine::Camera* camera = nullptr;
    FixtureDriver* driver = nullptr;
    CameraScroll* scroll = nullptr;
};

TEST_F(CameraScrollTest, DragThresholdFollowsTheScreensDpi) {
    struct Case {
        float dpi;
        float factor;
        bool logged;
    };
    // The factors are squared pixel distances. Zero and negative dpi give the default 6 px (36)
    // without a log line, 160 gives 16 px (256) and 20 gives 3 px (9).
    for (const Case c : {Case{0, 36, false}, Case{20, 9, true}, Case{160, 256, true}, Case{-5, 36, false}}) {
        engine.screen().SetDpi(c.dpi);
        // Created for each case, before the component, so it holds the messages of this controller
        // and not those of an earlier case.
        engine::LogCapture capture;
        auto* probeScroll = GameObject::Create("probe camera")->AddComponent<CameraScroll>();
        EXPECT_FLOAT_EQ(probeScroll->sensitiveDragDetecionFactor, c.factor) << c.dpi;
        bool sawDpi = false;
        // rfind with position 0 matches only at the start of the line, which makes it a prefix
        // test.
        for (const std::string& line : capture.Infos()) sawDpi = sawDpi || line.rfind("DPI: ", 0) == 0;
        EXPECT_EQ(sawDpi, c.logged) << c.dpi;
        engine::Destroy(probeScroll->gameObject());
        Frames(1);
    }
}

TEST_F(CameraScrollTest, AReleaseThatEndsADragRaisesNoClickAShortPressDoes) {
    Make(8);
    struct Case {
        const char* name;
        float move;  // pixels along x before the release
        int clicks;
    };
    // The threshold is compared squared: 5 px gives 25, below 36, so the click goes through; 40 px
    // gives 1600 and counts as a drag.
    const Case cases[] = {{"no movement", 0, 1}, {"below the 6 px threshold", 5, 1}, {"a drag", 40, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one camera and one probe, so both are put back first.
        probe->clicks = 0;
        Place({0, 0});
        Press(kCentre);
        MoveTo(kCentre + Vector2{c.move, 0});
        // The camera moves against the pointer, hence the minus sign. At size 8 a unit is 720 / 16
        // = 45 pixels, so 40 px moves it 0.89 units, well inside the 2.78 it may travel sideways.
        const float movedBy = -Position().x * camera->pixelsPerUnit();
        EXPECT_NEAR(movedBy, c.move, 0.01f) << "the camera follows even a small movement";
        Release(kCentre + Vector2{c.move, 0});
        EXPECT_EQ(probe->clicks, c.clicks);
        // 1.5 s is long enough for the glide after the drag to end before the next case.
        Frames(90);
        EXPECT_EQ(scroll->State(), CameraState::none);
    }
}

TEST_F(CameraScrollTest, ClickFilterAnswers) {
    // Without a controller no click is ignored.
    EXPECT_FALSE(CameraScroll::ShouldClickOnMapBeIgnored());
    Make(8);
    EXPECT_FALSE(CameraScroll::ShouldClickOnMapBeIgnored());
    Press(kCentre);
    // The state changes on the press itself, but clicks are not ignored until the pointer has
    // passed the threshold.
    EXPECT_EQ(scroll->State(), CameraState::draging);
    EXPECT_FALSE(CameraScroll::ShouldClickOnMapBeIgnored()) << "dragging, not yet past the threshold";
    MoveTo(kCentre + Vector2{30, 0});
    EXPECT_TRUE(CameraScroll::ShouldClickOnMapBeIgnored());
    // 30 px beyond the last move, so the pointer is still in motion when the button goes up and
    // the camera glides on.
    Release(kCentre + Vector2{60, 0});
    EXPECT_EQ(scroll->State(), CameraState::inertiaDrag);
    EXPECT_TRUE(CameraScroll::ShouldClickOnMapBeIgnored()) << "a glide swallows clicks";
    Frames(90);
    EXPECT_FALSE(CameraScroll::ShouldClickOnMapBeIgnored());
    scroll->StartZoomOut();
    EXPECT_TRUE(CameraScroll::ShouldClickOnMapBeIgnored());

    // Over a UI element every click is ignored.
    GameObject* canvas = MakeCanvas();
    MakeImage("panel", canvas, {0, 0}, {200, 200});
    MoveTo(kCentre);
    EXPECT_TRUE(CameraScroll::ShouldClickOnMapBeIgnored());
}

TEST_F(CameraScrollTest, ATouchBegunOverTheInterfaceStaysOverItUntilItEnds) {
    Make(10);
    GameObject* canvas = MakeCanvas();
    MakeImage("panel", canvas, {-400, 0}, {200, 200});
    auto& input = engine.input();
    // The panel is centred 400 px left of the middle and 200 px wide, so this touch begins at its
    // centre.
    input.QueueTouch(4, engine::TouchPhase::Began, kCentre + Vector2{-400, 0});
    Frames(1);
    EXPECT_TRUE(CameraScroll::IsMouseOverGUI());
    input.QueueTouch(4, engine::TouchPhase::Moved, kCentre + Vector2{200, 0});
    Frames(1);
    // The event system answers for where the finger is now, while IsMouseOverGUI keeps the answer
    // from where the touch began. A finger that slides off the panel therefore does not start
    // acting on the board.
    EXPECT_FALSE(engine::ui::EventSystem::current()->IsPointerOverGameObject(4)) << "now over the board";
    EXPECT_TRUE(CameraScroll::IsMouseOverGUI());
    input.QueueTouch(4, engine::TouchPhase::Ended, kCentre + Vector2{200, 0});
    Frames(2);
    EXPECT_FALSE(CameraScroll::IsMouseOverGUI());
    // A touch begun over the board is not over the interface.
    input.QueueTouch(5, engine::TouchPhase::Began, kCentre + Vector2{200, 0});
    // A new finger id, begun after the first touch ended, so nothing of the earlier answer may
    // stick.
    Frames(1);
    EXPECT_FALSE(CameraScroll::IsMouseOverGUI());
}

TEST_F(CameraScrollTest, DragStopsWhereTheFreeAreaMeetsTheBoardsEdges) {
    // A panel over the left quarter of the screen.
    const engine::Rect free{0.25f, 0, 0.75f, 1};
    Make(5.5f, &free);
    const float ppu = camera->pixelsPerUnit();
    // At size 5.5 a unit is about 65.5 pixels, which makes the half width 9.78.
    const float halfWidth = 640 / ppu;
    // Far to the right (pointer dragged left), then far to the left, up and down.
    struct Case {
        Vector2 drag;
        float freeEdge;  // world x of the free area's edge on the side moved to
        // 0 compares x and 1 compares y; the sign of freeEdge tells which of the two sides is
        // meant.
        int axis;
    };
    const Case cases[] = {
        {{-3000, 0}, 17, 0},
        {{3000, 0}, -17, 0},
        {{0, -3000}, 13, 1},
        {{0, 3000}, -13, 1},
    };
    for (const Case& c : cases) {
        Place({0, 0});
        Press(kCentre);
        // Ten steps of 300 px add up to about 46 units, far more than the camera can travel in any
        // direction.
        for (int i = 1; i <= 10; ++i) MoveTo(kCentre + c.drag * (i / 10.0f));
        const Vector3 p = Position();
        if (c.axis == 0) {
            // On the left the panel hides a quarter of the width, so the camera may go further: x
            // ends at -17 + 9.78 - 4.89 = -12.11. On the right nothing is hidden and it ends at 17
            // - 9.78 = 7.22.
            const float edge = c.freeEdge > 0 ? p.x + halfWidth : p.x - halfWidth + 0.25f * 2 * halfWidth;
            EXPECT_NEAR(edge, c.freeEdge, 1e-3f);
        } else {
            EXPECT_NEAR(p.y + (c.freeEdge > 0 ? 5.5f : -5.5f), c.freeEdge, 1e-3f);
        }
        // Back from the edge: the view moves away at once.
        const Vector3 atEdge = Position();
        // Moves back 20 of the 3000 px. The camera must follow by the full 20 px, about 0.31
        // units, which shows that the pointer's overshoot past the edge is not stored up.
        MoveTo(kCentre + c.drag - c.drag * (20 / 3000.0f));
        const Vector3 moved = Position() - atEdge;
        EXPECT_NEAR(std::fabs(c.axis == 0 ? moved.x : moved.y), 20 / ppu, 1e-3f);
        Release(kCentre);
        Frames(90);
    }
}

TEST_F(CameraScrollTest, AnAxisWhoseFreeAreaCoversTheBoardStaysAtTheViewOffset) {
    const engine::Rect free{0.25f, 0, 0.75f, 1};
    Make(12.9f, &free);
    // 12.9 high gives 45.9 wide, 34.4 of it free: wider than the board's 34, but lower than its 26.
    const float offset = scroll->screenWorldDeltaPosition.x;
    // The free area's centre lies an eighth of the screen width right of the middle. Shifting the
    // camera left by 45.87 / 8 = 5.73 centres that area on the board.
    EXPECT_NEAR(offset, -0.25f * 2 * 12.9f * 1280 / 720.0f / 2, 1e-3f);
    Press(kCentre);
    // Drags along both axes at once: x must not react, while y has 13 - 12.9 = 0.1 of room.
    for (int i = 1; i <= 5; ++i) MoveTo(kCentre + Vector2{-100.0f * i, -40.0f * i});
    Release(kCentre + Vector2{-500, -200});
    Frames(90);
    EXPECT_NEAR(Position().x, offset, 1e-4f);
    EXPECT_NEAR(Position().y, 0.1f, 1e-4f) << "the other axis still scrolls, to its edge 0.1 up";
}

TEST_F(CameraScrollTest, InertiaGlidesOnAndEndsWithinAboutASecond) {
    Make(8);
    Press(kCentre);
    for (int i = 1; i <= 4; ++i) MoveTo(kCentre + Vector2{-10.0f * i, 0});
    const float releasedAt = Position().x;
    // Released exactly at the last position, so the glide's speed has to come from the frames
    // before the release.
    Release(kCentre + Vector2{-40, 0});
    ASSERT_EQ(scroll->State(), CameraState::inertiaDrag);
    // The velocity shrinks by the elapsed time each frame: gone after some 0.6 s at 60 frames a second.
    const float glide = TimeInState(3);
    // Wide bounds around the estimated 0.6 s, so small changes in frame timing do not fail the
    // test.
    EXPECT_LT(glide, 1.05f);
    EXPECT_GT(glide, 0.3f);
    EXPECT_EQ(scroll->State(), CameraState::none);
    EXPECT_GT(Position().x, releasedAt + 0.05f);
}

TEST_F(CameraScrollTest, ScrollAnimationLegsTakeTheirTime) {
    Make(5.5f);
    struct Case {
        Vector2 from, to;
        float seconds;  // 0: no animation
    };
    // A quarter of the free area is 4.9 by 2.75, so (4, 2) is near enough to be left alone and 6
    // units on either axis is not. The 6 units take 0.55 s and 12 take twice that. All animated
    // targets lie within the limits of 7.22 and 7.5, so the camera can reach them exactly.
    const Case cases[] = {
        {{0, 0}, {4, 2}, 0},  // within a quarter of the 19.6 by 11 free area
        {{0, 0}, {6, 0}, 0.55f},
        {{-6, 0}, {6, 0}, 1.1f},
        {{0, -3}, {0, 3}, 0.55f},
    };
    for (const Case& c : cases) {
        Place(c.from);
        scroll->StartScrollAnimationToPoint(c.to);
        if (c.seconds == 0) {
            EXPECT_EQ(scroll->State(), CameraState::none);
            // Compared exactly, since a target that is near enough must not move the camera at
            // all.
            EXPECT_EQ(Position(), Vector3(c.from.x, c.from.y, -10));
            continue;
        }
        ASSERT_EQ(scroll->State(), CameraState::animating);
        // The tolerance is between three and four frames.
        EXPECT_NEAR(TimeInState(5), c.seconds, 0.06f);
        EXPECT_NEAR(Position().x, c.to.x, 1e-4f);
        EXPECT_NEAR(Position().y, c.to.y, 1e-4f);
    }
}

TEST_F(CameraScrollTest, APressDuringAScrollDoesNothingAPinchTakesOver) {
    Make(5.5f);
    Place({-6, 0});
    scroll->StartScrollAnimationToPoint({6, 0});
    Press(kCentre);
    MoveTo(kCentre + Vector2{100, 0});
    EXPECT_EQ(scroll->State(), CameraState::animating);
    Release(kCentre + Vector2{100, 0});
    // Press, MoveTo and Release each used one frame of the running scroll, so 3 / 60 s is taken
    // off the 1.1 s.
    EXPECT_NEAR(TimeInState(5), 1.1f - 3 * kFrame, 0.07f);
    EXPECT_NEAR(Position().x, 6, 1e-4f);

    scroll->StartScrollAnimationToPoint({-6, 0});
    // Both touches begin in the same frame, so the controller sees two fingers at once and never a
    // single one first.
    engine.input().QueueTouch(1, engine::TouchPhase::Began, {500, 300});
    engine.input().QueueTouch(2, engine::TouchPhase::Began, {700, 300});
    Frames(1);
    EXPECT_EQ(scroll->State(), CameraState::pinchZoom);
}

TEST_F(CameraScrollTest, OpeningZoomOutAndWhatCutsItShort) {
    Make(14);
    // Read before the camera is moved, because the zoom-out has to bring it back here.
    const Vector2 home = scroll->defaultCameraPositon;
    // At the close-up size of 5.5 the limits would be 7.22 and 7.5, so (15, 12) lies well outside
    // them.
    scroll->SetPositionToPoint({15, 12});
    EXPECT_EQ(Position(), Vector3(15, 12, -10)) << "unclamped on the region at first";
    scroll->StartZoomOut();
    ASSERT_EQ(scroll->State(), CameraState::zoomOut);
    Frames(23);  // 0.38 s: still in the size tween's delay
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.5f);
    // The 23 frames stepped by hand belong to the same animation and are added to the time that
    // remains.
    const float total = 23 * kFrame + TimeInState(4);
    EXPECT_NEAR(total, 2.0f, 0.05f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 14);
    EXPECT_NEAR(Position().x, home.x, 1e-4f);
    EXPECT_NEAR(Position().y, home.y, 1e-4f);

    struct Case {
        const char* name;
        CameraState after;
    };
    for (const Case c : {Case{"press", CameraState::draging}, Case{"wheel", CameraState::none},
                         Case{"pinch", CameraState::pinchZoom}}) {
        SCOPED_TRACE(c.name);
        scroll->SetPositionToPoint({5, 3});
        scroll->StartZoomOut();
        // One second is half of the animation and past the delay, so the size is already growing
        // when the input cuts it off.
        Frames(60);
        const std::string name = c.name;
        if (name == "press") {
            engine.input().QueueMouseMove(kCentre);
            engine.input().QueueMouseButton(0, true, kCentre);
        } else if (name == "wheel") {
            engine.input().QueueMouseMove(kCentre);
            engine.input().QueueWheel({0, -1});
        } else {
            engine.input().QueueTouch(1, engine::TouchPhase::Began, {500, 300});
            engine.input().QueueTouch(2, engine::TouchPhase::Began, {700, 300});
        }
        Frames(1);
        EXPECT_EQ(scroll->State(), c.after);
        // Leaving the state is not enough: a tween still running on the camera would go on
        // changing it.
        EXPECT_EQ(engine.tweens().CountOn(camera->gameObject()), 0);
        // Read after the frame with the input, so a size change made by the input itself is
        // included.
        const float cutAt = camera->orthographicSize;
        EXPECT_LT(cutAt, 14);
        if (name == "press") Release(kCentre);
        // The fingers have to lift before the state can return to none and the next case can
        // begin.
        if (name == "pinch") {
            engine.input().QueueTouch(1, engine::TouchPhase::Ended, {500, 300});
            engine.input().QueueTouch(2, engine::TouchPhase::Ended, {700, 300});
        }
        Frames(90);
        // The tolerance leaves room for the 0.001 that a pinch frame takes off the size.
        EXPECT_NEAR(camera->orthographicSize, cutAt, 0.002f) << "stopped, not resumed";
        EXPECT_EQ(scroll->State(), CameraState::none);
    }
}

TEST_F(CameraScrollTest, TheWheelZoomsAboutThePointerWithinTheLimits) {
    Make(8);
    // Off centre on purpose: about the screen's middle, the zoom from 8 to 7.5 would shift this
    // point by 0.36 units in x. Keeping it in place requires the camera to move as well.
    const Vector2 pointer{900, 500};
    engine.input().QueueMouseMove(pointer);
    Frames(1);
    const Vector3 before = camera->ScreenToWorldPoint(Vector3(pointer));
    engine.input().QueueWheel({0, 1});
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 7.5f);
    const Vector3 after = camera->ScreenToWorldPoint(Vector3(pointer));
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);

    struct Case {
        float size, wheel, expected;
    };
    // One wheel step changes the size by 0.5 and the limits are 5.5 and 17. So 5.6 - 0.5 = 5.1 is
    // raised to 5.5, and 16.8 + 1 = 17.8 is lowered to 17.
    for (const Case c : {Case{5.5f, 1, 5.5f}, Case{17, -1, 17}, Case{5.6f, 1, 5.5f}, Case{16.8f, -2, 17}}) {
        scroll->setCameraSize(c.size);
        engine.input().QueueWheel({0, c.wheel});
        Frames(1);
        EXPECT_FLOAT_EQ(camera->orthographicSize, c.expected) << c.size;
    }
}

TEST_F(CameraScrollTest, APinchStepEndsJustBelowTheClamp) {
    Make(8);
    struct Case {
        float size;
        float spread;  // pixels the fingers move apart
        float expected;
    };
    // The frame the pinch starts in is a step of its own (no movement yet): 0.001 below the size.
    const Case cases[] = {{10, 100, 8.998f}, {10, -200, 11.998f}, {6, 200, 5.499f}, {16.5f, -300, 16.999f}};
    auto& input = engine.input();
    for (const Case& c : cases) {
        scroll->setCameraSize(c.size);
        input.QueueTouch(1, engine::TouchPhase::Began, {500, 360});
        input.QueueTouch(2, engine::TouchPhase::Began, {780, 360});
        Frames(1);
        ASSERT_EQ(scroll->State(), CameraState::pinchZoom);
        EXPECT_NEAR(camera->orthographicSize, c.size - 0.001f, 1e-4f);
        // Half of the spread goes to each finger; a negative value brings them together.
        input.QueueTouch(1, engine::TouchPhase::Moved, {500 - c.spread / 2, 360});
        input.QueueTouch(2, engine::TouchPhase::Moved, {780 + c.spread / 2, 360});
        Frames(1);
        EXPECT_NEAR(camera->orthographicSize, c.expected, 1e-4f) << c.size << " " << c.spread;
        input.QueueTouch(1, engine::TouchPhase::Ended, {0, 0});
        input.QueueTouch(2, engine::TouchPhase::Ended, {0, 0});
        Frames(2);
        EXPECT_EQ(scroll->State(), CameraState::none);
        // The next size change clamps it back.
        scroll->setCameraSize(camera->orthographicSize);
        EXPECT_GE(camera->orthographicSize, 5.5f);
    }
}

TEST_F(CameraScrollTest, APinchKeepsTheWorldPointUnderTheFingers) {
    Make(8);
    auto& input = engine.input();
    input.QueueTouch(1, engine::TouchPhase::Began, {500, 300});
    input.QueueTouch(2, engine::TouchPhase::Began, {700, 300});
    Frames(1);
    // Taken after the first pinch frame, since that frame already changes the size a little. (600,
    // 300) is the midpoint of the two fingers.
    const Vector3 under = camera->ScreenToWorldPoint({600, 300, 0});
    input.QueueTouch(1, engine::TouchPhase::Moved, {440, 340});
    input.QueueTouch(2, engine::TouchPhase::Moved, {700, 340});
    Frames(1);
    // The new midpoint: (440 + 700) / 2 = 570. The fingers both spread and shift, so zoom and
    // movement are tested together.
    const Vector3 now = camera->ScreenToWorldPoint({570, 340, 0});
    EXPECT_NEAR(now.x, under.x, 1e-3f);
    EXPECT_NEAR(now.y, under.y, 1e-3f);
}

TEST_F(CameraScrollTest, WithoutABoardTheCameraStaysIdleUntilOneAppears) {
    // No driver and no board; the drag and the scroll request below must leave the camera where it
    // is.
    Make(10, nullptr, false);
    Press(kCentre);
    MoveTo(kCentre + Vector2{200, 0});
    Release(kCentre + Vector2{200, 0});
    EXPECT_EQ(scroll->State(), CameraState::none);
    EXPECT_EQ(Position(), Vector3(0, 0, -10));
    EXPECT_FALSE(scroll->HasBoard());
    scroll->StartScrollAnimationToPoint({10, 10});
    EXPECT_EQ(scroll->State(), CameraState::none);

    Place({30, 0});
    // A bare object with this name is enough, even without the collider that Make adds. The camera
    // waits at x = 30, beyond the limit, to make the clamping visible.
    GameObject::Create("Board");
    Frames(2);
    EXPECT_TRUE(scroll->HasBoard());
    EXPECT_NEAR(Position().x, scroll->getCameraCurrentBorderRect().xMax(), 1e-4f) << "clamped once found";
    // The default position is taken after the clamp, not from where the camera stood before.
    EXPECT_EQ(scroll->defaultCameraPositon, Vector2(Position().x, Position().y));
}

TEST_F(CameraScrollTest, FollowModeGlidesToTheClampedLookAhead) {
    Make(8);
    scroll->StartFollowing();
    EXPECT_EQ(scroll->State(), CameraState::none) << "no target, no following";
    GameObject* target = GameObject::Create("target");
    target->transform().SetPosition({2, 1, 0});
    scroll->targetObject = engine::Ref<GameObject>(target);
    scroll->StartFollowing();
    EXPECT_EQ(scroll->State(), CameraState::following);
    EXPECT_TRUE(CameraScroll::ShouldClickOnMapBeIgnored());
    // Ten seconds, so that the gradual approach has practically arrived.
    Frames(600);
    // 2 + 3 along x lies past the 2.78 edge at this size.
    EXPECT_NEAR(Position().x, scroll->getCameraCurrentBorderRect().xMax(), 1e-3f);
    // The look-ahead adds nothing in y, so the camera settles at the target's own height.
    EXPECT_NEAR(Position().y, 1, 1e-3f);
    scroll->EndFollowing();
    EXPECT_EQ(scroll->State(), CameraState::none);
    scroll->StartFollowing();
    engine::Destroy(target);
    // The target is destroyed while being followed; the controller has to notice and leave the
    // state without a call to EndFollowing.
    Frames(2);
    EXPECT_EQ(scroll->State(), CameraState::none) << "the target gone ends the following";
}

TEST_F(CameraScrollTest, APopUpBlocksPressWheelAndPinch) {
    // The whole screen is free, so the driver contributes nothing but its pop-up flag.
    const engine::Rect whole{0, 0, 1, 1};
    Make(10, &whole);
    // Set after Make, so the controller has to ask the driver when input arrives. Press, wheel and
    // pinch are tried in turn, and size 10 is far enough from the limits that an unblocked wheel
    // step would show.
    driver->popUp = true;
    Press(kCentre);
    EXPECT_EQ(scroll->State(), CameraState::none);
    Release(kCentre);
    engine.input().QueueWheel({0, 1});
    Frames(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 10);
    engine.input().QueueTouch(1, engine::TouchPhase::Began, {500, 300});
    engine.input().QueueTouch(2, engine::TouchPhase::Began, {700, 300});
    Frames(1);
    EXPECT_EQ(scroll->State(), CameraState::none);
}

}  // namespace
