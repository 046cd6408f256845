#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {
class Engine;
}

namespace engine::demo {

// The engine's demo: a camera, a few sprites, a polygon, a line of text and a button whose collider
// turns it from blue to orange and back when clicked.
constexpr const char* kDemoSceneName = "Demo";
inline constexpr Color kButtonBlue = Color::FromBytes(40, 90, 220);
inline constexpr Color kButtonOrange = Color::FromBytes(240, 140, 30);

// Registers the scene "Demo" and the template "Demo/Button".
void RegisterDemo(Engine& engine);

// Counts clicks on the button and swaps its colour.
class DemoButton : public Component {
  public:
    int clicks = 0;

  protected:
    void OnMouseUpAsButton() override;
};

// Turns its object slowly, so a window shows that frames run.
class DemoSpinner : public Component {
  public:
    float degreesPerSecond = 45;

  protected:
    void Update() override;
};

}  // namespace engine::demo
