/*
 * Merges several controllers into one input source and tracks which selectable component has the
 * focus. Awake claims the singleton and connects the controllers already listed, Start initialises
 * them, and Update refreshes them, settles whether gamepad or touch is in use and rebuilds the
 * merged button arrays. Events take a separate path through the relays made in Subscribe, where
 * the control state decides what happens to clicks and down events. A change of that state hides
 * or re-enters the focused component.
 */
#include "frame/input/InputManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "frame/PlatformHook.h"
#include "frame/input/ControllerWraper.h"
#include "frame/input/SelectableComponent.h"

namespace {
engine::Ref<InputManager>& Singleton() {
    static engine::Ref<InputManager> instance;
    return instance;
}
const char* const kButtonNames[InputManager::kButtonSlots] = {
    "Confirm",      "Settings",    "XButton",     "YButton",    "LeftStickDown", "Back", "RightStickDown",
    "RightTrigger", "LeftTrigger", "RightBumper", "LeftBumper", "Settings2",     "UP",   "DOWN",
    "LEFT",         "RIGHT"};
}  // namespace

InputManager* InputManager::Instance() {
    if (InputManager* m = Singleton().get()) return m;
    engine::GameObject* o = engine::GameObject::Create("InputManager");
    if (o == nullptr) return nullptr;
    // Awake fills the singleton, so the result is read back from there and not from AddComponent.
    o->AddComponent<InputManager>();
    return Singleton().get();
}

// Lets teardown code test for a manager without creating one, as Instance would.
bool InputManager::IsInputManagerInstanceActive() {
    return static_cast<bool>(Singleton());
}

void InputManager::Awake() {
    if (!Singleton()) {
        Singleton() = this;
        singleton_ = true;
        for (ControllerWraper* c : controlles) Subscribe(c);
        for (ControllerWraper* c : controlles) c->DirectionMode = ANALOGS;
        engine::DontDestroyOnLoad(gameObject());
        if (const auto& ensure = PlatformHook::EnsurePlatformHelper()) ensure();
    } else if (Singleton() != this) {
        engine::Destroy(gameObject());
    }
}

void InputManager::Start() {
    for (ControllerWraper* c : controlles) c->InitController();
}

void InputManager::OnDestroy() {
    // A duplicate that Awake has destroyed must leave the real manager registered.
    if (Singleton() == this) Singleton().reset();
}

// Null is ignored. The list keeps the raw pointer, so the controller has to stay alive for as long
// as the manager uses it.
void InputManager::AddController(ControllerWraper* controller) {
    if (controller == nullptr) return;
    controlles.push_back(controller);
    Subscribe(controller);
    controller->DirectionMode = ANALOGS;
}

void InputManager::Subscribe(ControllerWraper* c) {
    c->OnButtonClicked.Subscribe(
        [this](ButtonKey b) {
            // The click that ends touch use is not relayed: it brings the focus highlight back,
            // and the next click acts.
            if (controllsState == Touch) {
                updateControllerState(Gamepad);
                return;
            }
            OnButtonClicked.Raise(b);
        },
        this);
    c->OnButtonDown.Subscribe(
        [this](ButtonKey b) {
            // Down events are dropped during touch use while up events pass in both states, so a
            // listener can get an up without its down.
            if (controllsState == Gamepad) OnButtonDown.Raise(b);
        },
        this);
    c->OnButtonUp.Subscribe([this](ButtonKey b) { OnButtonUp.Raise(b); }, this);
    c->OnLeftAnalogDirectionChanged.Subscribe(
        [this](NavigationDirection d) { OnLeftAnalogDirectionChanged.Raise(d); }, this);
    c->OnRightAnalogDirectionChanged.Subscribe(
        [this](NavigationDirection d) { OnRightAnalogDirectionChanged.Raise(d); }, this);
}

void InputManager::Update() {
    // The controllers go first, because the state decision reads their stick directions and the
    // merge below reads their arrays.
    for (ControllerWraper* c : controlles) c->Update();
    DecideControlState();
    for (int i = 0; i < kButtonSlots; ++i) {
        const auto s = static_cast<std::size_t>(i);
        // Cleared before merging, so a button stays set only while some controller reports it;
        // with no controllers every slot is false.
        DownButtons[s] = PressedButtons[s] = false;
        for (ControllerWraper* c : controlles) {
            DownButtons[s] = DownButtons[s] || c->DownButtons[s];
            PressedButtons[s] = PressedButtons[s] || c->PressedButtons[s];
        }
    }
}

void InputManager::DecideControlState() {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return;
    const engine::Vector3 now = e->input().mousePosition();
    mouseDelta = now - mousePosition;
    mousePosition = now;
    newControllState = controllsState;
    if (controllsState == Touch) {
        // Stick directions bring the gamepad back here; buttons do so through the click relay.
        for (ControllerWraper* c : controlles) {
            if (c->LeftStickDirection() != AnalogStickInputManager::NoType ||
                c->RightStickDirection() != AnalogStickInputManager::NoType) {
                newControllState = Gamepad;
                break;
            }
        }
    } else {
        // Either the first touch or the mouse can exceed the limit. The test is strict: a move of
        // (6, 8) has length 10 and is not enough.
        bool moved = false;
        if (e->input().touchCount() > 0)
            moved = e->input().GetTouch(0).deltaPosition.Magnitude() > thresholdMagnitude;
        if (!moved) moved = mouseDelta.Magnitude() > thresholdMagnitude;
        if (moved) newControllState = Touch;
    }
    updateControllerState(newControllState);
}

void InputManager::updateControllerState(ControllsState state) {
    // Reached from both the frame's decision and the click relay; returning here keeps the event
    // to real changes.
    if (state == controllsState) return;
    controllsState = state;
    OnControllsStateChanged.Raise(state);
    if (SelectableComponent* s = currentSelected.get()) {
        // Touch hides the highlight but leaves the component current, so the way back to Gamepad
        // can enter the same one.
        if (state == Touch) {
            s->Hide(true);
        } else {
            s->Enter(true, AnalogStickInputManager::NoType);
        }
    }
}

void InputManager::SetLastSelected(SelectableComponent* selectable) {
    // Entering the component that already has the focus ends here, so it is not told to exit and
    // no change is raised.
    if (currentSelected.get() == selectable) return;
    if (SelectableComponent* current = currentSelected.get()) {
        lastSelected = current;
        // While Exit runs, currentSelected still names the outgoing component, and LastSelected()
        // already answers with it too.
        current->Exit(true);
    }
    currentSelected = selectable;
    OnCurrentSelectedComponentChanged.Raise(selectable);
}

bool InputManager::IsButtonPressed(ButtonKey buttonKey) const {
    // Invalid (-1) and RightHorizontal (16) are keys without a slot.
    if (buttonKey < 0 || buttonKey >= kButtonSlots) return false;
    return PressedButtons[static_cast<std::size_t>(buttonKey)];
}

float InputManager::GetLeftTriggerValue() const {
    float sum = 0;
    for (ControllerWraper* c : controlles) sum += c->LeftTriggerValue();
    // Two triggers at 0.7 add up to 1.4 and read as 1.
    return std::clamp(sum, 0.0f, 1.0f);
}

float InputManager::GetRightTriggerValue() const {
    float sum = 0;
    for (ControllerWraper* c : controlles) sum += c->RightTriggerValue();
    return std::clamp(sum, 0.0f, 1.0f);
}

bool InputManager::AreTriggersAnalog() const {
    return std::any_of(controlles.begin(), controlles.end(),
                       [](ControllerWraper* c) { return c->AreTrigersAnalog(); });
}

// The first controller in the list with a direction wins; directions are not combined.
InputManager::NavigationDirection InputManager::GetLeftStickCurrentDirection() const {
    for (ControllerWraper* c : controlles)
        if (c->LeftStickDirection() != AnalogStickInputManager::NoType) return c->LeftStickDirection();
    return AnalogStickInputManager::NoType;
}

InputManager::NavigationDirection InputManager::GetRightStickCurrentDirection() const {
    for (ControllerWraper* c : controlles)
        if (c->RightStickDirection() != AnalogStickInputManager::NoType) return c->RightStickDirection();
    return AnalogStickInputManager::NoType;
}

// Unlike the trigger values, the sum is not clamped: two sticks at x = 0.8 give 1.6.
engine::Vector2 InputManager::GetLeftStickValue() const {
    engine::Vector2 sum;
    for (ControllerWraper* c : controlles) sum += c->LeftStickValue();
    return sum;
}

engine::Vector2 InputManager::GetRightStickValue() const {
    engine::Vector2 sum;
    for (ControllerWraper* c : controlles) sum += c->RightStickValue();
    return sum;
}

// Reaches the controllers registered now; one added later starts with ANALOGS.
void InputManager::SetDirectionMode(DirectionMode directionMode) {
    for (ControllerWraper* c : controlles) c->DirectionMode = directionMode;
}

void InputManager::RequestSelectingDefaultComponent() {
    OnSelectDefaultComponentRequested.Raise();
}

void InputManager::Vibrate(VibrationFileType vibrationType) {
    for (ControllerWraper* c : controlles) c->Vibrate(vibrationType, this);
}

void InputManager::getPressedButtons() {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return;
    for (int i = 0; i < kButtonSlots; ++i) {
        const bool down = e->input().GetButtonDown(kButtonNames[i]);
        PressedButtons[static_cast<std::size_t>(i)] = down;
        if (down) OnButtonClicked.Raise(static_cast<ButtonKey>(i));
    }
}

bool InputManager::anyButtonDown() const {
    return std::any_of(DownButtons.begin(), DownButtons.end(), [](bool b) { return b; });
}
