#include "engine/VirtualController.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace engine {

namespace {

// Our buttons are SDL's first fifteen, in SDL's order.
SDL_GameControllerButton ToSdl(ControllerButton button) {
    return static_cast<SDL_GameControllerButton>(static_cast<int>(button));
}

}  // namespace

VirtualController::VirtualController() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        Log::Warning(std::string("Virtual controller: no joystick support: ") + SDL_GetError());
        return;
    }
    ownsSubsystem_ = true;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    // A game controller with every button and axis, which SDL maps one to one.
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Virtual Controller";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        Log::Warning(std::string("Virtual controller: not attached: ") + SDL_GetError());
        return;
    }
    joystick_ = SDL_JoystickOpen(index);
    if (joystick_ == nullptr) {
        Log::Warning(std::string("Virtual controller: not opened: ") + SDL_GetError());
        SDL_JoystickDetachVirtual(index);
        return;
    }
    instanceId_ = SDL_JoystickInstanceID(joystick_);
    // The triggers rest at 0, SDL's virtual axes at the middle of their range.
    SetAxis(ControllerAxis::LeftTrigger, 0);
    SetAxis(ControllerAxis::RightTrigger, 0);
}

VirtualController::~VirtualController() {
    if (joystick_ != nullptr) {
        SDL_JoystickClose(joystick_);
        // Device indices move as devices come and go: find ours by its instance.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == instanceId_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
    }
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void VirtualController::SetButton(ControllerButton button, bool down) {
    if (joystick_ == nullptr || button >= ControllerButton::Count) return;
    SDL_JoystickSetVirtualButton(joystick_, ToSdl(button), down ? 1 : 0);
}

void VirtualController::SetAxis(ControllerAxis axis, float value) {
    if (joystick_ == nullptr || axis >= ControllerAxis::Count) return;
    // Our axes are SDL's six, in SDL's order; SDL's sticks count down as positive.
    const auto sdl = static_cast<SDL_GameControllerAxis>(static_cast<int>(axis));
    const bool trigger = axis == ControllerAxis::LeftTrigger || axis == ControllerAxis::RightTrigger;
    const bool vertical = axis == ControllerAxis::LeftY || axis == ControllerAxis::RightY;
    const float v = std::clamp(vertical ? -value : value, -1.0f, 1.0f);
    // A trigger's 0..1 spans SDL's 0..32767 on the game controller, which maps the raw axis from its
    // whole range onto that half.
    const float raw = trigger ? std::clamp(v, 0.0f, 1.0f) * 65535.0f - 32768.0f : v * 32767.0f;
    SDL_JoystickSetVirtualAxis(joystick_, sdl, static_cast<Sint16>(std::clamp(raw, -32768.0f, 32767.0f)));
}

}  // namespace engine
