#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector.h"

namespace engine {

// An orthographic camera looking down the z axis. orthographicSize is half the view's height in world
// units (smaller is closer). Screen points are pixels from the bottom left of the window, viewport
// points 0..1 from the bottom left; z of a screen point is the distance in front of the camera.
class Camera : public Component {
  public:
    float orthographicSize = 5;
    Color backgroundColor = Color::FromBytes(49, 77, 121);

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    // World units per pixel, both ways.
    float pixelsPerUnit() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The visible world rectangle.
    Rect WorldView() const;
};

}  // namespace engine
