/*
 * Turns SDL events, and events queued by code, into the input state the program reads during a
 * frame. PollDevices translates what SDL reports into the same queue that the Queue methods fill,
 * and ApplyQueued then replays the queue in order onto buttons, keys, touches, pads and text.
 * BeginFrame clears what lasts one frame and must run before ApplyQueued, or the new presses and
 * releases would be wiped before they are read. Held state, positions and axes carry over from
 * frame to frame. Positions have their origin at the bottom left, so SDL's y is flipped on the way
 * in.
 */
#include "engine/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Screen.h"

namespace engine {

namespace {
// Enumerators serve directly as array positions, so callers must first rule out Count and anything
// above it.
constexpr std::size_t Index(ControllerButton b) {
    return static_cast<std::size_t>(b);
}
constexpr std::size_t Index(ControllerAxis a) {
    return static_cast<std::size_t>(a);
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. Extra
// buttons give -1, which PollDevices drops.
int ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Mapped name by name, so ControllerButton need not follow SDL's numbering. Buttons without a
// counterpart, such as paddles, give -1 and are dropped by the caller.
int PadButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(ControllerButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(ControllerButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(ControllerButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(ControllerButton::Y);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(ControllerButton::Back);
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return static_cast<int>(ControllerButton::Guide);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(ControllerButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return static_cast<int>(ControllerButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return static_cast<int>(ControllerButton::RightStick);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(ControllerButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(ControllerButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(ControllerButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(ControllerButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(ControllerButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(ControllerButton::DpadRight);
        default:
            return -1;
    }
}
// Relies on SDL numbering these event types in one run: axis, button down, button up, added,
// removed, remapped. Controller touchpad and sensor events come after the run and are not
// included.
bool IsControllerEvent(Uint32 type) {
    return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED;
}
}  // namespace

// Controllers are started whatever useDevices says, so they also work headless; the flag governs
// mouse, keyboard, touch and SDL's text input. If SDL refuses, the object still works from queued
// events.
Input::Input(bool useDevices) : useDevices_(useDevices) {
    MapButton("Submit", KeyCode::Return);
    MapButton("Submit", KeyCode::KeypadEnter);
    MapButton("Submit", ControllerButton::A);
    MapButton("Cancel", KeyCode::Escape);
    MapButton("Cancel", ControllerButton::B);
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0) {
        // Remembered so that the destructor gives back the subsystems only if they were really
        // started; SDL counts these starts.
        ownsControllers_ = true;
        // SDL starts with text input on; it is on only while a field has the focus.
        if (useDevices_) SDL_StopTextInput();
    } else {
        Log::Warning(std::string("Controllers not available: ") + SDL_GetError());
    }
}

// Open devices are closed while the controller subsystem is still running. Pads without a device
// are skipped.
Input::~Input() {
    for (Pad& pad : pads_) {
        if (pad.device != nullptr) SDL_GameControllerClose(pad.device);
    }
    if (ownsControllers_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

// Buttons are 0 left, 1 right, 2 middle; any other number reads as not pressed. The same range
// check guards the two methods below.
bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < 3 && buttons_[button];
}
bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < 3 && buttonsDown_[button];
}
bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < 3 && buttonsUp_[button];
}

// An index outside the list gives a default Touch instead of failing. Indexes are positions in
// this frame's list and shift as touches end; follow a finger by its fingerId.
Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<std::size_t>(index)];
}

// A pad number with no pad behind it reads as not held, so callers need not check the count first.
bool Input::GetControllerButton(int pad, ControllerButton button) const {
    if (pad < 0 || pad >= controllerCount() || button >= ControllerButton::Count) return false;
    return pads_[static_cast<std::size_t>(pad)].held[Index(button)];
}

// True only in the frame in which the button went from up to down, because BeginFrame clears the
// pressed flags.
bool Input::GetControllerButtonDown(int pad, ControllerButton button) const {
    if (pad < 0 || pad >= controllerCount() || button >= ControllerButton::Count) return false;
    return pads_[static_cast<std::size_t>(pad)].pressed[Index(button)];
}

float Input::GetControllerAxis(int pad, ControllerAxis axis) const {
    if (pad < 0 || pad >= controllerCount() || axis >= ControllerAxis::Count) return 0;
    return pads_[static_cast<std::size_t>(pad)].axes[Index(axis)];
}

// One binding held is enough: keys are asked first, then each bound button on every pad. An
// unknown name is simply false.
bool Input::GetButton(std::string_view name) const {
    auto it = buttonMap_.find(name);
    if (it == buttonMap_.end()) return false;
    for (KeyCode k : it->second.keys) {
        if (GetKey(k)) return true;
    }
    for (int p = 0; p < controllerCount(); ++p) {
        for (ControllerButton b : it->second.pads) {
            if (GetControllerButton(p, b)) return true;
        }
    }
    return false;
}

// Each binding is judged on its own: pressing a bound button on pad 1 while pad 0 already holds it
// counts as a new press.
bool Input::GetButtonDown(std::string_view name) const {
    auto it = buttonMap_.find(name);
    if (it == buttonMap_.end()) return false;
    for (KeyCode k : it->second.keys) {
        if (GetKeyDown(k)) return true;
    }
    for (int p = 0; p < controllerCount(); ++p) {
        for (ControllerButton b : it->second.pads) {
            if (GetControllerButtonDown(p, b)) return true;
        }
    }
    return false;
}

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse ScrollWheel") return wheel_.y;
    auto it = axisMap_.find(name);
    if (it == axisMap_.end()) return 0;
    float best = 0;
    for (int p = 0; p < controllerCount(); ++p) {
        const float v = GetControllerAxis(p, it->second);
        if (std::fabs(v) > std::fabs(best)) best = v;
    }
    return best;
}

// The Queue methods only append; nothing a reader sees changes until ApplyQueued. The same event
// record serves them all, so its two integers and its vector mean different things for each type,
// and ApplyQueued must unpack them the way they are packed here.
void Input::QueueMouseMove(Vector2 position) {
    queue_.push_back({Event::Type::MouseMove, 0, 0, false, position, {}});
}
// The position travels with the click, so press and release are placed where they happened even if
// the mouse moves again in the same frame.
void Input::QueueMouseButton(int button, bool down, Vector2 position) {
    queue_.push_back({Event::Type::MouseButton, button, 0, down, position, {}});
}
void Input::QueueWheel(Vector2 delta) {
    queue_.push_back({Event::Type::Wheel, 0, 0, false, delta, {}});
}
// The finger id goes into the first integer and the phase into the second.
void Input::QueueTouch(int fingerId, TouchPhase phase, Vector2 position) {
    queue_.push_back({Event::Type::Touch, fingerId, static_cast<int>(phase), false, position, {}});
}
void Input::QueueKey(KeyCode key, bool down) {
    queue_.push_back({Event::Type::Key, static_cast<int>(key), 0, down, {}, {}});
}
// A type of its own, so that auto-repeat can reach text fields without looking like a new press.
void Input::QueueKeyRepeat(KeyCode key) {
    queue_.push_back({Event::Type::KeyRepeat, static_cast<int>(key), 0, true, {}, {}});
}
void Input::QueueText(std::string utf8) {
    queue_.push_back({Event::Type::Text, 0, 0, false, {}, std::move(utf8)});
}
// The cursor position within the composition takes the first integer.
void Input::QueueComposition(std::string utf8, int cursor) {
    queue_.push_back({Event::Type::Editing, cursor, 0, false, {}, std::move(utf8)});
}

// May be called again while input is already on: the rectangle is then updated, so that the
// system's candidate window can follow the field, but SDL is not started twice. Without devices
// only the flag changes, and text still arrives through QueueText.
void Input::StartTextInput(int x, int y, int w, int h) {
    if (useDevices_) {
        SDL_Rect r{x, y, w, h};
        SDL_SetTextInputRect(&r);
        if (!textInput_) SDL_StartTextInput();
    }
    textInput_ = true;
}

void Input::StopTextInput() {
    if (useDevices_ && textInput_) SDL_StopTextInput();
    textInput_ = false;
}

void Input::QueueControllerButton(int pad, ControllerButton button, bool down) {
    queue_.push_back({Event::Type::PadButton, pad, static_cast<int>(button), down, {}, {}});
}
// The value rides in the x part of the vector and is not clamped here; PollDevices clamps its own
// before calling.
void Input::QueueControllerAxis(int pad, ControllerAxis axis, float value) {
    queue_.push_back({Event::Type::PadAxis, pad, static_cast<int>(axis), false, {value, 0}, {}});
}
void Input::QueueQuit() {
    queue_.push_back({Event::Type::Quit, 0, 0, false, {}, {}});
}

// Drops only what belongs to the past frame: presses, releases, wheel movement and text. Held
// buttons and keys, the mouse position and the pad axes stay as they were.
void Input::BeginFrame(Screen&) {
    buttonsDown_ = {};
    buttonsUp_ = {};
    wheel_ = {};
    pressed_.clear();
    released_.clear();
    textEvents_.clear();
    inputString_.clear();
    for (Pad& pad : pads_) pad.pressed = {};
    // A finished touch stays listed for the rest of the frame in which it ended, so readers can
    // see Ended or Canceled, and is removed here at the start of the next.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // The remaining fingers count as still until an event of this frame says otherwise. The
    // position is kept, since the next movement is measured from it.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Creates missing pads, so queued events can drive a controller that was never plugged in: index 2
// on an empty list makes pads 0 to 2. Negative numbers go to pad 0. The reference is valid only
// until the list next grows or shrinks.
Input::Pad& Input::PadAt(int index) {
    if (index < 0) index = 0;
    if (static_cast<std::size_t>(index) >= pads_.size()) pads_.resize(static_cast<std::size_t>(index) + 1);
    return pads_[static_cast<std::size_t>(index)];
}

// SDL names a connected device by an instance id that stays with it, while its position in pads_
// can change when another pad goes. The result is -1 for a device that was not opened here.
int Input::PadIndexOf(int instanceId) const {
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].instanceId == instanceId) return static_cast<int>(i);
    }
    return -1;
}

// Empties SDL's queue into ours. Apart from newly connected pads, which join pads_ at once,
// nothing takes effect until ApplyQueued. The screen size must be current, as it is used to flip y
// and to scale touches.
void Input::PollDevices(Screen& screen) {
    if (!useDevices_ && !ownsControllers_) return;
    const float h = static_cast<float>(screen.height());
    const float w = static_cast<float>(screen.width());
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        // Headless, what is not a controller's is not ours: the queue is emptied all the same.
        if (!useDevices_ && !IsControllerEvent(e.type) && e.type != SDL_QUIT) continue;
        switch (e.type) {
            case SDL_QUIT:
                QueueQuit();
                break;
            case SDL_MOUSEMOTION:
                // SDL also reports touches as mouse movement; that movement is skipped here,
                // though the button events made from touches below are kept and carry a position
                // of their own. With a height of 720, SDL's y of 100 becomes 620.
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    QueueMouseMove({float(e.motion.x), h - float(e.motion.y)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = ButtonFromSdl(e.button.button);
                // Touches reach the mouse as SDL's emulated events, as the clicks on colliders expect.
                if (b >= 0) {
                    QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                     {float(e.button.x), h - float(e.button.y)});
                }
                break;
            }
            case SDL_MOUSEWHEEL:
                QueueWheel({e.wheel.preciseX, e.wheel.preciseY});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                // SDL gives finger positions as fractions of the window, from 0 to 1 with y
                // downwards: at 1280 x 720, (0.5, 0.25) becomes (640, 540).
                QueueTouch(static_cast<int>(e.tfinger.fingerId), phase,
                           {e.tfinger.x * w, h - e.tfinger.y * h});
                break;
            }
            case SDL_KEYDOWN:
                // SDL repeats a key-down while the key is held; only the first is a press.
                if (e.key.repeat == 0) {
                    // The SDL key code is cast as it is, so KeyCode's values have to equal SDL's.
                    QueueKey(static_cast<KeyCode>(e.key.keysym.sym), true);
                } else {
                    QueueKeyRepeat(static_cast<KeyCode>(e.key.keysym.sym));
                }
                break;
            case SDL_TEXTINPUT:
                QueueText(e.text.text);
                break;
            case SDL_TEXTEDITING:
                QueueComposition(e.edit.text, e.edit.start);
                break;
            case SDL_KEYUP:
                QueueKey(static_cast<KeyCode>(e.key.keysym.sym), false);
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                // For an added device, which is a device index, good only for opening it; later
                // events carry the instance id, so that id is looked up and stored. A device that
                // fails to open is skipped.
                SDL_GameController* device = SDL_GameControllerOpen(e.cdevice.which);
                if (device == nullptr) break;
                Pad pad;
                pad.device = device;
                pad.instanceId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(device));
                // Added straight away and not queued, so button and axis events later in this same
                // loop already find the pad.
                pads_.push_back(pad);
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                // In order with the releases SDL sends as the device goes, which are still queued.
                const int i = PadIndexOf(e.cdevice.which);
                if (i >= 0) queue_.push_back({Event::Type::PadRemoved, i, 0, false, {}, {}});
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                const int i = PadIndexOf(e.cbutton.which);
                const int b = PadButtonFromSdl(e.cbutton.button);
                if (i >= 0 && b >= 0)
                    QueueControllerButton(i, static_cast<ControllerButton>(b),
                                          e.type == SDL_CONTROLLERBUTTONDOWN);
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                const int i = PadIndexOf(e.caxis.which);
                if (i < 0) break;
                // SDL's range is lopsided, -32768 to 32767, so full negative travel gives slightly
                // less than -1 and is clamped.
                const float raw = static_cast<float>(e.caxis.value) / 32767.0f;
                const float v = std::clamp(raw, -1.0f, 1.0f);
                switch (e.caxis.axis) {
                    case SDL_CONTROLLER_AXIS_LEFTX:
                        QueueControllerAxis(i, ControllerAxis::LeftX, v);
                        break;
                    case SDL_CONTROLLER_AXIS_LEFTY:
                        // SDL counts down as positive; negated, a stick pushed fully up reads as
                        // 1.
                        QueueControllerAxis(i, ControllerAxis::LeftY, -v);
                        break;
                    case SDL_CONTROLLER_AXIS_RIGHTX:
                        QueueControllerAxis(i, ControllerAxis::RightX, v);
                        break;
                    case SDL_CONTROLLER_AXIS_RIGHTY:
                        QueueControllerAxis(i, ControllerAxis::RightY, -v);
                        break;
                    // SDL reports triggers from 0 upwards, so these run from 0 at rest to 1 fully
                    // pulled and need no change of sign.
                    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                        QueueControllerAxis(i, ControllerAxis::LeftTrigger, v);
                        break;
                    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                        QueueControllerAxis(i, ControllerAxis::RightTrigger, v);
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
}

// The modifiers are read at this point in the replay, so a Shift pressed earlier in the same queue
// counts for the key that follows it. Left and right are not told apart.
TextInputEvent Input::KeyEvent(KeyCode key) const {
    TextInputEvent t;
    t.key = key;
    t.shift = GetKey(KeyCode::LeftShift) || GetKey(KeyCode::RightShift);
    t.control = GetKey(KeyCode::LeftControl) || GetKey(KeyCode::RightControl);
    return t;
}

// Events are replayed in the order queued, which lets a press and a release that fall in one frame
// both be noticed.
void Input::ApplyQueued(Screen&) {
    // Taken out into a local list first, so queue_ is free for new events; the clear puts the
    // moved-from vector in a known empty state.
    auto events = std::move(queue_);
    queue_.clear();
    for (const Event& e : events) {
        switch (e.type) {
            case Event::Type::MouseMove:
                mousePosition_ = e.v;
                break;
            case Event::Type::MouseButton:
                // Set before the range check, so a click with an unknown button still moves the
                // mouse.
                mousePosition_ = e.v;
                if (e.a < 0 || e.a >= 3) break;
                // Only a change of state sets a flag: a second down without an up between them, or
                // an up without a down, reports nothing. A down and an up in one frame set both
                // flags and leave the button not held, so a quick click is not lost.
                if (e.down && !buttons_[e.a]) {
                    buttonsDown_[e.a] = true;
                    // Only the left button records where it went down and, below, where it came
                    // up.
                    if (e.a == 0) downPosition_ = e.v;
                } else if (!e.down && buttons_[e.a]) {
                    buttonsUp_[e.a] = true;
                    if (e.a == 0) upPosition_ = e.v;
                }
                buttons_[e.a] = e.down;
                break;
            case Event::Type::Wheel:
                // Summed, as several notches can arrive within one frame.
                wheel_ += e.v;
                break;
            case Event::Type::Touch: {
                const auto phase = static_cast<TouchPhase>(e.b);
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.a; });
                if (phase == TouchPhase::Began) {
                    // A start for a finger that is still listed restarts that entry, so there is
                    // never more than one per finger id.
                    if (it == touches_.end()) {
                        touches_.push_back({e.a, e.v, {}, TouchPhase::Began});
                    } else {
                        *it = {e.a, e.v, {}, TouchPhase::Began};
                    }
                } else if (it != touches_.end()) {
                    // Movements within a frame add up: x going 10, 14, 19 gives a delta of 9. The
                    // delta is taken before the position is overwritten. Events for a finger that
                    // is not listed are ignored.
                    it->deltaPosition += e.v - it->position;
                    it->position = e.v;
                    if (phase == TouchPhase::Moved) {
                        // A finger that lands and moves in the same frame still shows as Began, so
                        // readers do not miss the start.
                        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
                    } else {
                        // An end or a cancel replaces whatever the phase was, even a Began from
                        // this same frame.
                        it->phase = phase;
                    }
                }
                break;
            }
            case Event::Type::Key: {
                const auto key = static_cast<KeyCode>(e.a);
                if (e.down) {
                    // The insert reports whether the key was new, so a second down for a held key
                    // is no new press; the text event below is added all the same.
                    if (held_.insert(key).second) pressed_.insert(key);
                    textEvents_.push_back(KeyEvent(key));
                } else if (held_.erase(key) > 0) {
                    // Reached only if the key was held, so a stray release is not reported.
                    released_.insert(key);
                }
                break;
            }
            case Event::Type::KeyRepeat:
                // A repeat queued after the key's release is dropped.
                if (held_.count(static_cast<KeyCode>(e.a)) > 0)
                    textEvents_.push_back(KeyEvent(static_cast<KeyCode>(e.a)));
                break;
            case Event::Type::Text:
                // Text is kept twice: joined into one string for simple readers, and as an event
                // in sequence with the keys, so that an editor can apply typing and cursor keys in
                // the right order.
                inputString_ += e.text;
                textEvents_.push_back({TextInputEvent::Kind::Text, KeyCode::None, false, false, e.text, 0});
                break;
            case Event::Type::Editing:
                // The text being composed is not final, so it goes only to the event list with its
                // cursor position and not into the input string.
                textEvents_.push_back(
                    {TextInputEvent::Kind::Editing, KeyCode::None, false, false, e.text, e.a});
                break;
            case Event::Type::PadButton: {
                // Checked before PadAt, so an invalid button does not create a pad.
                if (e.b < 0 || e.b >= static_cast<int>(ControllerButton::Count)) break;
                Pad& pad = PadAt(e.a);
                // Compared with the old state before that is overwritten on the next line; a
                // repeated down sets no new press.
                if (e.down && !pad.held[static_cast<std::size_t>(e.b)])
                    pad.pressed[static_cast<std::size_t>(e.b)] = true;
                pad.held[static_cast<std::size_t>(e.b)] = e.down;
                break;
            }
            case Event::Type::PadAxis:
                if (e.b < 0 || e.b >= static_cast<int>(ControllerAxis::Count)) break;
                // Stays until the next event for this axis, since BeginFrame leaves axes alone and
                // SDL reports only changes.
                PadAt(e.a).axes[static_cast<std::size_t>(e.b)] = e.v.x;
                break;
            case Event::Type::PadRemoved:
                if (e.a < 0 || e.a >= controllerCount()) break;
                // Closed before the entry is erased, because the entry holds the handle needed for
                // closing.
                if (pads_[static_cast<std::size_t>(e.a)].device)
                    SDL_GameControllerClose(pads_[static_cast<std::size_t>(e.a)].device);
                pads_.erase(pads_.begin() + e.a);
                break;
            case Event::Type::Quit:
                // Unlike presses, this is not cleared by BeginFrame, so a quit request remains set
                // in later frames.
                quit_ = true;
                break;
        }
    }
}

}  // namespace engine
