#pragma once

#include "engine/Input.h"

typedef struct _SDL_Joystick SDL_Joystick;

namespace engine {

// A game controller that exists only in this process. SDL lists it as a device like any other, so every
// engine reads it, headless ones included (they read controllers and nothing else): a change made here
// reaches Input at the start of the next frame, as SDL's controller events, through the same path as a
// real pad's. Made while an engine exists, it shows up as that engine's next controller.
//
//     engine::VirtualController pad;   // attached
//     pad.Press(ControllerButton::A);  // held from the next frame on
//     engine.clock().step(dt);
//     pad.Release(ControllerButton::A);
//     pad.SetAxis(ControllerAxis::LeftX, 1.0f);  // -1..1, up and right positive, as Input reads them
//
// Detached on destruction. ok() is false when SDL refused the device; then every call does nothing.
class VirtualController {
  public:
    VirtualController();
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool ok() const { return joystick_ != nullptr; }
    void SetButton(ControllerButton button, bool down);
    void Press(ControllerButton button) { SetButton(button, true); }
    void Release(ControllerButton button) { SetButton(button, false); }
    void SetAxis(ControllerAxis axis, float value);

  private:
    SDL_Joystick* joystick_ = nullptr;
    int instanceId_ = -1;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
