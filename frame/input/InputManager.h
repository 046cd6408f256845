#pragma once

#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/Vector.h"
#include "frame/input/AnalogStickInputManager.h"

class ControllerWraper;
class SelectableComponent;

// The owner of controller input and of the controller focus: merges the buttons of its controllers
// every frame, relays their events, tells controller use (Gamepad) from pointer and touch use
// (Touch), and keeps the focused selectable component. No controller is registered by default; then
// it only switches to Touch on the first pointer or touch movement of more than 10 pixels in a frame
// and keeps the focus bookkeeping.
class InputManager : public engine::Component {
  public:
    enum ButtonKey : int {
        Invalid = -1,
        Confirm = 0,
        Settings = 1,
        XButton = 2,
        YButton = 3,
        LeftStickDown = 4,
        Back = 5,
        RightStickDown = 6,
        RightTrigger = 7,
        LeftTrigger = 8,
        RightBumper = 9,
        LeftBumper = 10,
        Settings2 = 11,
        UP = 12,
        DOWN = 13,
        LEFT = 14,
        RIGHT = 15,
        RightHorizontal = 16,
    };
    static constexpr int kButtonSlots = 16;
    using Buttons = std::array<bool, kButtonSlots>;
    enum ControllsState : int { Gamepad = 0, Touch = 1 };
    enum DirectionMode : int { ANALOGS = 0, BUTTONS = 1, BOTH = 2 };
    enum VibrationFileType : int { RUBY_GAINED = 0, YOUR_TURN = 1, PATTERN_THREE = 2 };
    using NavigationDirection = AnalogStickInputManager::NavigationDirection;

    static constexpr float thresholdMagnitude = 10.0f;

    // Handler types: these events pass no sender.
    using InputManagerButtonPressedEventHandler = engine::Event<ButtonKey>;
    using InputManagerAnalogDirectionChangedEventHandler = engine::Event<NavigationDirection>;
    using InputManagerCurrentSelectedComponentChanged = engine::Event<SelectableComponent*>;
    using InputManagerControllsStateChangedEventHandler = engine::Event<ControllsState>;
    using InputManagerOnSelectedDefaultComponentRequestedEventHandler = engine::Event<>;

    InputManagerButtonPressedEventHandler OnButtonClicked, OnButtonDown, OnButtonUp;
    InputManagerAnalogDirectionChangedEventHandler OnLeftAnalogDirectionChanged,
        OnRightAnalogDirectionChanged;
    InputManagerCurrentSelectedComponentChanged OnCurrentSelectedComponentChanged;
    InputManagerControllsStateChangedEventHandler OnControllsStateChanged;
    InputManagerOnSelectedDefaultComponentRequestedEventHandler OnSelectDefaultComponentRequested;

    Buttons PressedButtons{};
    Buttons DownButtons{};

    // The manager, made on first use as a scene object named "InputManager".
    static InputManager* Instance();
    static bool IsInputManagerInstanceActive();

    SelectableComponent* CurrentSelected() const { return currentSelected.get(); }
    SelectableComponent* LastSelected() const { return lastSelected.get(); }
    ControllsState GetControllsState() const { return controllsState; }

    void SetLastSelected(SelectableComponent* selectable);
    bool IsButtonPressed(ButtonKey buttonKey) const;
    float GetLeftTriggerValue() const;
    float GetRightTriggerValue() const;
    bool AreTriggersAnalog() const;
    NavigationDirection GetLeftStickCurrentDirection() const;
    NavigationDirection GetRightStickCurrentDirection() const;
    engine::Vector2 GetLeftStickValue() const;
    engine::Vector2 GetRightStickValue() const;
    void SetDirectionMode(DirectionMode directionMode);
    void RequestSelectingDefaultComponent();
    void Vibrate(VibrationFileType vibrationType);

    // The hook a platform adapter would use (none does here): appends a controller the manager
    // does not own and subscribes the relays to it.
    void AddController(ControllerWraper* controller);
    const std::vector<ControllerWraper*>& controllers() const { return controlles; }

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DecideControlState();
    void updateControllerState(ControllsState state);
    void Subscribe(ControllerWraper* controller);
    void getPressedButtons();
    bool anyButtonDown() const;
    bool touchScreenVisible() const { return false; }

    float defaultNavigationDelay = 0.3f;
    engine::Ref<SelectableComponent> currentSelected;
    engine::Ref<SelectableComponent> lastSelected;
    engine::Vector3 mousePosition;
    engine::Vector3 mouseDelta;
    ControllsState controllsState = Gamepad;
    std::vector<ControllerWraper*> controlles;
    ControllsState newControllState = Gamepad;
    bool singleton_ = false;
};
