/*
 * Reduces a stick position to one of four directions and decides in which frames it is reported.
 * Each call classifies the value and compares it with the direction of the call before: a change
 * is reported at once, while a held direction waits for a counter to reach the current delay.
 * Counter and delay carry over between calls, so the logic expects one call per frame.
 */
#include "frame/input/AnalogStickInputManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Time.h"

AnalogStickInputManager::AnalogStickInputManager(std::string horizontal, std::string vertical,
                                                 float threshold, float defaultDelay, float minDelay,
                                                 float decrement)
    : horizontalAxisName(std::move(horizontal)),
      verticalAxisName(std::move(vertical)),
      inputThreshold(threshold),
      navigationDelay(defaultDelay),
      defaultNavigationDelay(defaultDelay),
      navigationDelayDecrementationSpeed(decrement) {
    // Zero or a negative minDelay keeps the 0.1 s floor set in the class.
    if (minDelay > 0) minNavigationDelay = minDelay;
}

void AnalogStickInputManager::CalculateCurrentNavigationDirection(engine::Vector2 value, float deltaTime) {
    stickValue = value;
    currentNavigationDirection = NoType;
    const float ax = std::abs(value.x), ay = std::abs(value.y);
    if (ax >= inputThreshold || ay >= inputThreshold) {
        // The larger axis wins, and a tie goes to the vertical one: (0.5, 0.5) is Up.
        if (ax > ay) {
            currentNavigationDirection = value.x > 0 ? Right : Left;
        } else {
            currentNavigationDirection = value.y > 0 ? Up : Down;
        }
    }
    if (currentNavigationDirection == previousNavigationDirection) {
        // Between repeats a held direction reads as NoType, so callers can act on every non-zero
        // answer without counting time themselves.
        realNavigationDirection = NoType;
        navigationCounter += deltaTime;
        if (navigationCounter >= navigationDelay) {
            navigationCounter = 0;
            realNavigationDirection = currentNavigationDirection;
            navigationDelay =
                std::max(navigationDelay - navigationDelayDecrementationSpeed, minNavigationDelay);
        }
    } else {
        previousNavigationDirection = realNavigationDirection = currentNavigationDirection;
        navigationCounter = 0;
        navigationDelay = defaultNavigationDelay;
    }
}

void AnalogStickInputManager::CalculateCurrentNavigationDirection(engine::Vector2 value) {
    CalculateCurrentNavigationDirection(value, engine::Time::deltaTime());
}

void AnalogStickInputManager::CalculateCurrentNavigationDirection() {
    engine::Engine* e = engine::Engine::Current();
    if (e == nullptr) return;
    CalculateCurrentNavigationDirection(
        {e->input().GetAxis(horizontalAxisName), e->input().GetAxis(verticalAxisName)});
}
