#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/KeyCode.h"
#include "engine/Vector.h"
#include "frame/input/AnalogStickInputManager.h"
#include "frame/input/InputManager.h"

// The base of a platform's game-controller adapter: the button arrays of the frame, a stick manager
// per stick and the button and direction events the input manager relays.
class ControllerWraper {
  public:
    using ButtonKey = InputManager::ButtonKey;
    using NavigationDirection = AnalogStickInputManager::NavigationDirection;

    ControllerWraper() = default;
    virtual ~ControllerWraper() = default;
    ControllerWraper(const ControllerWraper&) = delete;
    ControllerWraper& operator=(const ControllerWraper&) = delete;

    InputManager::InputManagerButtonPressedEventHandler OnButtonClicked, OnButtonDown, OnButtonUp;
    InputManager::InputManagerAnalogDirectionChangedEventHandler OnLeftAnalogDirectionChanged,
        OnRightAnalogDirectionChanged;

    InputManager::Buttons PressedButtons{};
    InputManager::Buttons DownButtons{};
    InputManager::DirectionMode DirectionMode = InputManager::ANALOGS;
    bool Initialized() const { return initialized_; }

    virtual void InitController() = 0;
    virtual engine::Vector2 RightStickValue() const;
    virtual engine::Vector2 LeftStickValue() const;
    virtual NavigationDirection RightStickDirection() const;
    virtual NavigationDirection LeftStickDirection() const;
    virtual bool AreTrigersAnalog() const = 0;
    virtual float LeftTriggerValue() const = 0;
    virtual float RightTriggerValue() const = 0;
    virtual void Update() = 0;
    // Plays a named pattern; the base has none. An adapter checks the vibration preference first.
    virtual void Vibrate(InputManager::VibrationFileType type, engine::Component* requester);

    // For the adapter.
    engine::Vector2 clampAnalogInpuWithTreshold(engine::Vector2 input) const;
    engine::Vector2 clampAnalogInputWithScaleFactor(engine::Vector2 input) const;
    void debugLogButtons() const;

  protected:
    virtual int numberOfControllers() const = 0;
    virtual float stickInputThreshold() const = 0;
    virtual float analogInputScaleFactor() const = 0;

    void onButtonClicked(ButtonKey b) { OnButtonClicked.Raise(b); }
    void onButtonDown(ButtonKey b) { OnButtonDown.Raise(b); }
    void onButtonUp(ButtonKey b) { OnButtonUp.Raise(b); }
    void onLeftAnalogDirectionChanged(NavigationDirection d) { OnLeftAnalogDirectionChanged.Raise(d); }
    void onRightAnalogDirectionChanged(NavigationDirection d) { OnRightAnalogDirectionChanged.Raise(d); }
    void SetInitialized(bool on) { initialized_ = on; }

    std::unique_ptr<AnalogStickInputManager> rightStickManager, leftStickManager;

  private:
    bool initialized_ = false;
};

// Whether a key bound to a swipe went down this frame. The keys are bound the opposite way round
// (the down arrow counts as a swipe up), as the screens expect.
class KeyboardInputManager : public engine::Component {
  public:
    static KeyboardInputManager* Instance();
    bool IsSwipeUpKeyDown() const;
    bool IsSwipeDownKeyDown() const;
    bool IsSwipeLeftKeyDown() const;
    bool IsSwipeRightKeyDown() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    static bool AnyDown(const std::vector<engine::KeyCode>& keys);
    std::vector<engine::KeyCode> swipeUpKeys, swipeDownKeys, swipeLeftKeys, swipeRightKeys;
};
