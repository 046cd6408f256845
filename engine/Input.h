#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/KeyCode.h"
#include "engine/Vector.h"

typedef struct _SDL_GameController SDL_GameController;

namespace engine {

class Screen;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame: positions in screen pixels from the bottom left.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A key press (also auto-repeats), committed text or an IME composition, in the order they came,
// for text fields. Modifiers are those held when the key went down.
struct TextInputEvent {
    enum class Kind { Key, Text, Editing };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool shift = false, control = false;
    std::string text;  // UTF-8: the committed text or the composition (empty ends it)
    int cursor = 0;    // caret inside the composition, in characters
};

enum class ControllerButton {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
// Sticks -1..1 with up and right positive; triggers 0..1.
enum class ControllerAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// The input of one frame: mouse (buttons 0 left, 1 right, 2 middle; wheel), touches with ids and phases,
// keyboard, game controllers, and buttons and axes by name. SDL events, or events queued by tests,
// are applied at the start of each frame ("Submit" and "Cancel" come mapped); "Down"/"Up" queries hold for
// the frame of the change.
class Input {
  public:
    // With devices: a window's mouse, touches, keys and the game controllers. Without (headless): the game
    // controllers only, so that a device SDL sees (a real pad, or a VirtualController) drives a headless
    // run as it drives a window.
    explicit Input(bool useDevices);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    Vector3 mousePosition() const { return {mousePosition_.x, mousePosition_.y, 0}; }
    Vector2 mouseScrollDelta() const { return wheel_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // Where the left button went down / up this frame.
    Vector2 mouseDownPosition() const { return downPosition_; }
    Vector2 mouseUpPosition() const { return upPosition_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // A copy of touch i in the order fingers went down; a neutral touch for an index out of range.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    bool GetKey(KeyCode key) const { return held_.count(key) > 0; }
    bool GetKeyDown(KeyCode key) const { return pressed_.count(key) > 0; }
    bool GetKeyUp(KeyCode key) const { return released_.count(key) > 0; }
    bool anyKeyDown() const { return !pressed_.empty(); }

    int controllerCount() const { return static_cast<int>(pads_.size()); }
    bool GetControllerButton(int pad, ControllerButton button) const;
    bool GetControllerButtonDown(int pad, ControllerButton button) const;
    float GetControllerAxis(int pad, ControllerAxis axis) const;

    // Names for buttons and axes, combined over all controllers (and keys for buttons).
    void MapButton(std::string name, ControllerButton button) {
        buttonMap_[std::move(name)].pads.push_back(button);
    }
    void MapButton(std::string name, KeyCode key) { buttonMap_[std::move(name)].keys.push_back(key); }
    void MapAxis(std::string name, ControllerAxis axis) { axisMap_[std::move(name)] = axis; }
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    // The controller value with the largest magnitude; 0 for an unmapped name. "Mouse ScrollWheel" is
    // the vertical wheel movement of this frame.
    float GetAxis(std::string_view name) const;

    // This frame's keys, text and compositions in order, and the text committed in it.
    const std::vector<TextInputEvent>& textEvents() const { return textEvents_; }
    const std::string& inputString() const { return inputString_; }
    // Text input (and the IME) is on only while a field wants it; the rectangle (window pixels,
    // origin top left) is where the candidate window goes.
    void StartTextInput(int x, int y, int w, int h);
    void StopTextInput();
    bool textInputActive() const { return textInput_; }

    // Events for the next frame (tests; the SDL poll uses the same path). Positions are screen pixels
    // from the bottom left.
    void QueueMouseMove(Vector2 position);
    void QueueMouseButton(int button, bool down, Vector2 position);
    void QueueWheel(Vector2 delta);
    void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    void QueueKey(KeyCode key, bool down);
    // A held key's auto-repeat: a text event only, not a new press.
    void QueueKeyRepeat(KeyCode key);
    void QueueText(std::string utf8);
    void QueueComposition(std::string utf8, int cursor);
    void QueueControllerButton(int pad, ControllerButton button, bool down);
    void QueueControllerAxis(int pad, ControllerAxis axis, float value);
    void QueueQuit();

    // The engine's frame steps.
    void BeginFrame(Screen& screen);
    void PollDevices(Screen& screen);
    void ApplyQueued(Screen& screen);
    bool quitRequested() const { return quit_; }

  private:
    struct Event {
        enum class Type {
            MouseMove,
            MouseButton,
            Wheel,
            Touch,
            Key,
            KeyRepeat,
            Text,
            Editing,
            PadButton,
            PadAxis,
            PadRemoved,
            Quit
        };
        Type type;
        int a = 0, b = 0;
        bool down = false;
        Vector2 v;
        std::string text;
    };
    struct Pad {
        SDL_GameController* device = nullptr;
        int instanceId = -1;
        std::array<bool, static_cast<std::size_t>(ControllerButton::Count)> held{};
        std::array<bool, static_cast<std::size_t>(ControllerButton::Count)> pressed{};
        std::array<float, static_cast<std::size_t>(ControllerAxis::Count)> axes{};
    };
    struct Mapped {
        std::vector<ControllerButton> pads;
        std::vector<KeyCode> keys;
    };
    Pad& PadAt(int index);
    TextInputEvent KeyEvent(KeyCode key) const;
    int PadIndexOf(int instanceId) const;

    bool useDevices_;
    bool ownsControllers_ = false;
    std::vector<Event> queue_;
    Vector2 mousePosition_;
    std::array<bool, 3> buttons_{}, buttonsDown_{}, buttonsUp_{};
    Vector2 wheel_;
    Vector2 downPosition_, upPosition_;
    std::vector<Touch> touches_;
    std::set<KeyCode> held_, pressed_, released_;
    std::vector<Pad> pads_;
    std::map<std::string, Mapped, std::less<>> buttonMap_;
    std::map<std::string, ControllerAxis, std::less<>> axisMap_;
    bool quit_ = false;
    std::vector<TextInputEvent> textEvents_;
    std::string inputString_;
    bool textInput_ = false;
};

}  // namespace engine
