#pragma once

#include <string>

#include "engine/Vector.h"

// Turns one stick's two axes into a direction with a threshold and an accelerating repeat: a held
// direction reports on its first frame, then after 0.3 s, then 0.05 s sooner each time down to
// 0.1 s; a change or a release starts over.
class AnalogStickInputManager {
  public:
    enum NavigationDirection : int { NoType = 0, Up = 1, Down = 2, Left = 3, Right = 4 };

    AnalogStickInputManager() = default;
    AnalogStickInputManager(std::string horizontalAxisName, std::string verticalAxisName,
                            float inputThreshold, float defaultNavigationDelay, float minNavigationDelay,
                            float navigationDelayDecrementationSpeed);

    NavigationDirection CurrentDirection() const { return realNavigationDirection; }
    engine::Vector2 StickValue() const { return stickValue; }

    // One frame of the direction logic, the frame lasting deltaTime (the engine's frame when left out).
    void CalculateCurrentNavigationDirection(engine::Vector2 value, float deltaTime);
    void CalculateCurrentNavigationDirection(engine::Vector2 value);
    // From the engine's input axes of the two names.
    void CalculateCurrentNavigationDirection();

  private:
    NavigationDirection currentNavigationDirection = NoType;
    NavigationDirection previousNavigationDirection = NoType;
    NavigationDirection realNavigationDirection = NoType;
    std::string horizontalAxisName, verticalAxisName;
    float inputThreshold = 0.1f;
    float navigationCounter = 0;
    float navigationDelay = 0.3f;
    float defaultNavigationDelay = 0.3f;
    float minNavigationDelay = 0.1f;
    float navigationDelayDecrementationSpeed = 0.05f;
    engine::Vector2 stickValue;
};
