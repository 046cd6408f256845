/*
 * Feeds touches, keys, mouse and controllers into the engine and checks what the input queries
 * report frame by frame. Queued events take effect at the next Step, which also ends the one-frame
 * states such as down, up and wheel movement. The tests therefore alternate between queueing,
 * stepping and reading. The last one goes through a virtual device that SDL lists, instead of the
 * queue calls.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "engine/VirtualController.h"

using engine::ControllerAxis;
using engine::ControllerButton;
using engine::KeyCode;
using engine::TouchPhase;

namespace {

class InputTest : public EngineTest {
  protected:
    // The base class is constructed first, so the engine exists by the time this reference is
    // bound.
    engine::Input& input = engine.input();
};

TEST_F(InputTest, TouchesKeepIdsAndMoveThroughTheirPhases) {
    input.QueueTouch(7, TouchPhase::Began, {100, 100});
    input.QueueTouch(3, TouchPhase::Began, {500, 200});
    // Nothing queued is visible until a step has taken it in.
    Step();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.QueueTouch(7, TouchPhase::Moved, {110, 95});
    // The delta covers the whole frame: from (100, 100) through (110, 95) to (120, 90) makes (20,
    // -10).
    input.QueueTouch(7, TouchPhase::Moved, {120, 90});
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, (engine::Vector2{20, -10})) << "movements of one frame add up";
    // Finger 3 sent nothing in this frame, so it stays in the list and reads as stationary.
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Stationary);
    input.QueueTouch(7, TouchPhase::Ended, {120, 90});
    Step();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch is still listed for one frame so its end can be seen. This step drops it, and
    // finger 3 moves up to index 0.
    Step();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(5).fingerId, 0) << "out of range reads neutral";
}

TEST_F(InputTest, DownAndUpHoldForTheFrameOfTheChangeOnly) {
    input.QueueKey(KeyCode::DownArrow, true);
    input.QueueMouseButton(0, true, {10, 20});
    input.QueueWheel({0, 1});
    Step();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::DownArrow));
    EXPECT_TRUE(input.GetKey(KeyCode::DownArrow));
    EXPECT_TRUE(input.anyKeyDown());
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 1}));
    EXPECT_EQ(input.mousePosition(), (engine::Vector3{10, 20, 0}));
    // A step without new events: the down flags and the wheel fall back, while the held states
    // remain.
    Step();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::DownArrow));
    EXPECT_TRUE(input.GetKey(KeyCode::DownArrow)) << "still held";
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_EQ(input.mouseScrollDelta(), (engine::Vector2{0, 0}));
    input.QueueKey(KeyCode::DownArrow, false);
    input.QueueMouseButton(0, false, {12, 20});
    Step();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::DownArrow));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    // The place of the release is kept on its own, here (12, 20) rather than the pressed point
    // (10, 20).
    EXPECT_EQ(input.mouseUpPosition(), (engine::Vector2{12, 20}));
    EXPECT_FALSE(input.GetMouseButton(7)) << "unknown buttons read as up";
}

TEST_F(InputTest, ControllersAndNamedButtonsAndAxes) {
    input.MapButton("Confirm", ControllerButton::A);
    // Mapping a name again adds another source and keeps the first: the controller button alone
    // still triggers Confirm below.
    input.MapButton("Confirm", KeyCode::Return);
    input.MapAxis("LeftHorizontal", ControllerAxis::LeftX);
    input.QueueControllerButton(1, ControllerButton::A, true);
    input.QueueControllerAxis(0, ControllerAxis::LeftX, 0.25f);
    input.QueueControllerAxis(1, ControllerAxis::LeftX, -0.75f);
    Step();
    // No device was attached. Events for pads 0 and 1 are enough to make the count 2.
    EXPECT_EQ(input.controllerCount(), 2);
    EXPECT_TRUE(input.GetButtonDown("Confirm"));
    // The pads disagree, and the stronger deflection is the one read: a plain maximum would give
    // 0.25 and a sum -0.5.
    EXPECT_FLOAT_EQ(input.GetAxis("LeftHorizontal"), -0.75f);
    EXPECT_FLOAT_EQ(input.GetAxis("Unmapped"), 0);
    Step();
    EXPECT_FALSE(input.GetButtonDown("Confirm"));
    EXPECT_TRUE(input.GetButton("Confirm"));
    // Asking for a controller that does not exist reads as not pressed.
    EXPECT_FALSE(input.GetControllerButton(9, ControllerButton::A));
}

TEST_F(InputTest, ScreenMetricsAndMemoryCanBePinned) {
    EXPECT_EQ(engine::Screen::Width(), 1280);
    EXPECT_EQ(engine::Screen::Height(), 720);
    EXPECT_EQ(engine::Screen::SafeArea(), (engine::Rect{0, 0, 1280, 720}));
    engine.screen().SetDpi(326);
    engine.screen().SetSafeArea({0, 40, 1280, 640});
    EXPECT_FLOAT_EQ(engine::Screen::Dpi(), 326);
    EXPECT_EQ(engine::Screen::SafeArea().y, 40);
    EXPECT_GT(engine::SystemInfo::systemMemorySize(), 0);
    engine::SystemInfo::SetSystemMemorySizeOverride(799);
    EXPECT_EQ(engine::SystemInfo::systemMemorySize(), 799);
    // Zero lifts the override. It is set through a static call and not on this engine, so leaving
    // it would carry over into later tests.
    engine::SystemInfo::SetSystemMemorySizeOverride(0);
    EXPECT_NE(engine::SystemInfo::systemMemorySize(), 799);
}

// A device SDL lists reaches a headless engine as a pad: buttons by the frame of the change, sticks with
// up positive, triggers from 0 at rest, and gone once detached.
TEST_F(InputTest, AHeadlessEngineReadsAVirtualController) {
    auto pad = std::make_unique<engine::VirtualController>();
    ASSERT_TRUE(pad->ok());
    // The pad is plugged in after the engine has started, and this step is what makes the engine
    // notice it.
    Step();
    ASSERT_EQ(input.controllerCount(), 1);
    EXPECT_NEAR(input.GetControllerAxis(0, ControllerAxis::LeftTrigger), 0, 0.01);

    pad->Press(ControllerButton::A);
    Step();
    EXPECT_TRUE(input.GetControllerButtonDown(0, ControllerButton::A));
    // Submit answers to button A although this test maps nothing itself.
    EXPECT_TRUE(input.GetButtonDown("Submit"));
    Step();
    EXPECT_FALSE(input.GetControllerButtonDown(0, ControllerButton::A));
    EXPECT_TRUE(input.GetControllerButton(0, ControllerButton::A));
    // One button goes up and another down within the same frame, and both changes must arrive.
    pad->Release(ControllerButton::A);
    pad->Press(ControllerButton::DpadLeft);
    Step();
    EXPECT_FALSE(input.GetControllerButton(0, ControllerButton::A));
    EXPECT_TRUE(input.GetControllerButtonDown(0, ControllerButton::DpadLeft));

    pad->SetAxis(ControllerAxis::LeftY, 1);
    pad->SetAxis(ControllerAxis::RightX, -0.5f);
    pad->SetAxis(ControllerAxis::RightTrigger, 1);
    Step();
    // SDL carries axis values as 16-bit integers, so the result is compared with a small
    // tolerance.
    EXPECT_NEAR(input.GetControllerAxis(0, ControllerAxis::LeftY), 1, 0.01);
    EXPECT_NEAR(input.GetControllerAxis(0, ControllerAxis::RightX), -0.5, 0.01);
    EXPECT_NEAR(input.GetControllerAxis(0, ControllerAxis::RightTrigger), 1, 0.01);

    // Destroying the controller detaches the device, but the count drops only after the next step.
    pad.reset();
    Step();
    EXPECT_EQ(input.controllerCount(), 0);
}

}  // namespace
