/*
 * Supplies the defaults that controller adapters inherit, and a keyboard source for swipes. Stick
 * queries go to the stick manager of that side and answer zero or NoType while none is set; the
 * clamp helpers take their limits from the adapter's virtual methods. KeyboardInputManager
 * registers itself and fills its key lists in Start, then answers each query by asking the engine
 * about the keys of that list.
 */
#include "frame/input/ControllerWraper.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace {
// Indexed by ButtonKey, so the order has to follow that enum from Confirm (0) to RIGHT (15).
const char* const kButtonNames[InputManager::kButtonSlots] = {
    "Confirm",      "Settings",    "XButton",     "YButton",    "LeftStickDown", "Back", "RightStickDown",
    "RightTrigger", "LeftTrigger", "RightBumper", "LeftBumper", "Settings2",     "UP",   "DOWN",
    "LEFT",         "RIGHT"};
}  // namespace

engine::Vector2 ControllerWraper::RightStickValue() const {
    return rightStickManager ? rightStickManager->StickValue() : engine::Vector2{};
}
engine::Vector2 ControllerWraper::LeftStickValue() const {
    return leftStickManager ? leftStickManager->StickValue() : engine::Vector2{};
}
ControllerWraper::NavigationDirection ControllerWraper::RightStickDirection() const {
    return rightStickManager ? rightStickManager->CurrentDirection() : AnalogStickInputManager::NoType;
}
ControllerWraper::NavigationDirection ControllerWraper::LeftStickDirection() const {
    return leftStickManager ? leftStickManager->CurrentDirection() : AnalogStickInputManager::NoType;
}

void ControllerWraper::Vibrate(InputManager::VibrationFileType, engine::Component*) {}

// A dead zone for each axis: with a threshold of 0.2, (0.1, 0.5) becomes (0, 0.5). What passes is
// not rescaled.
engine::Vector2 ControllerWraper::clampAnalogInpuWithTreshold(engine::Vector2 input) const {
    const float t = stickInputThreshold();
    if (std::abs(input.x) < t) input.x = 0;
    if (std::abs(input.y) < t) input.y = 0;
    return input;
}

// The factor is a limit and multiplies nothing: with 0.5, (0.8, -0.9) becomes (0.5, -0.5). It must
// not be negative, since std::clamp needs its low bound no greater than its high one.
engine::Vector2 ControllerWraper::clampAnalogInputWithScaleFactor(engine::Vector2 input) const {
    const float f = analogInputScaleFactor();
    return {std::clamp(input.x, -f, f), std::clamp(input.y, -f, f)};
}

void ControllerWraper::debugLogButtons() const {
    if (std::any_of(PressedButtons.begin(), PressedButtons.end(), [](bool b) { return b; })) {
        engine::Log::Info("Clicked Buttons: ");
        for (int i = 0; i < InputManager::kButtonSlots; ++i)
            if (PressedButtons[static_cast<std::size_t>(i)]) engine::Log::Info(kButtonNames[i]);
    }
    if (std::any_of(DownButtons.begin(), DownButtons.end(), [](bool b) { return b; })) {
        engine::Log::Info("");
        engine::Log::Info("Down Buttons: ");
        for (int i = 0; i < InputManager::kButtonSlots; ++i)
            if (DownButtons[static_cast<std::size_t>(i)]) engine::Log::Info(kButtonNames[i]);
    }
}

namespace {
engine::Ref<KeyboardInputManager>& KeyboardSingleton() {
    static engine::Ref<KeyboardInputManager> instance;
    return instance;
}
}  // namespace

// Null until a Start has run and again once the registered component is destroyed; unlike
// InputManager::Instance, it creates nothing.
KeyboardInputManager* KeyboardInputManager::Instance() {
    return KeyboardSingleton().get();
}

void KeyboardInputManager::Start() {
    using engine::KeyCode;
    KeyboardSingleton() = this;
    swipeUpKeys.insert(swipeUpKeys.end(), {KeyCode::DownArrow, KeyCode::S});
    swipeDownKeys.insert(swipeDownKeys.end(), {KeyCode::UpArrow, KeyCode::W});
    swipeLeftKeys.insert(swipeLeftKeys.end(), {KeyCode::RightArrow, KeyCode::D});
    swipeRightKeys.insert(swipeRightKeys.end(), {KeyCode::LeftArrow, KeyCode::A});
}

void KeyboardInputManager::OnDestroy() {
    // A component that a later Start has replaced must not clear its successor's registration.
    if (KeyboardSingleton() == this) KeyboardSingleton().reset();
}

bool KeyboardInputManager::AnyDown(const std::vector<engine::KeyCode>& keys) {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return false;
    for (engine::KeyCode k : keys)
        if (e->input().GetKeyDown(k)) return true;
    return false;
}

bool KeyboardInputManager::IsSwipeUpKeyDown() const {
    return AnyDown(swipeUpKeys);
}
bool KeyboardInputManager::IsSwipeDownKeyDown() const {
    return AnyDown(swipeDownKeys);
}
bool KeyboardInputManager::IsSwipeLeftKeyDown() const {
    return AnyDown(swipeLeftKeys);
}
bool KeyboardInputManager::IsSwipeRightKeyDown() const {
    return AnyDown(swipeRightKeys);
}
