/*
 * Converts between world, screen and viewport points for a view centred on the camera's position.
 * The two screen conversions share the scale from pixelsPerUnit and undo each other; the viewport
 * conversions and WorldView build on them. Without a current engine the window counts as one pixel
 * square.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/Screen.h"

namespace engine {

Camera* Camera::main() {
    Camera* first = nullptr;
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    // A tagged camera wins wherever it stands in the list; the first enabled one is only kept as
    // the fallback.
    for (Camera* c : engine->Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->tag() == "MainCamera") return c;
        if (first == nullptr) first = c;
    }
    return first;
}

int Camera::pixelWidth() const {
    return Engine::Current() ? Engine::Current()->screen().width() : 1;
}
int Camera::pixelHeight() const {
    return Engine::Current() ? Engine::Current()->screen().height() : 1;
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// Gives pixels per world unit: a window 720 pixels high at size 5 gives 720 / 10 = 72.
float Camera::pixelsPerUnit() const {
    const float size = orthographicSize > 0 ? orthographicSize : 1e-6f;
    return static_cast<float>(pixelHeight()) / (2 * size);
}

// At 72 pixels per unit in a 1280x720 window, a point one unit right of the camera lands at x = 72
// + 640 = 712.
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {(world.x - c.x) * ppu + pixelWidth() / 2.0f, (world.y - c.y) * ppu + pixelHeight() / 2.0f,
            world.z - c.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {(screen.x - pixelWidth() / 2.0f) / ppu + c.x, (screen.y - pixelHeight() / 2.0f) / ppu + c.y,
            c.z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 s = WorldToScreenPoint(world);
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint({viewport.x * pixelWidth(), viewport.y * pixelHeight(), viewport.z});
}

Rect Camera::WorldView() const {
    const Vector3 min = ViewportToWorldPoint({0, 0, 0});
    const Vector3 max = ViewportToWorldPoint({1, 1, 0});
    return Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

}  // namespace engine
