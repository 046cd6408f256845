#pragma once

#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Input;
}

namespace engine::ui {

// Turns the mouse and each touch into pointer events on the UI: raycasts over the canvases (front
// first), enter and exit for every element under the pointer and its parents, down, up, click, drag
// (after a threshold) and scroll to the nearest handler up the tree. Runs in the engine's input phase,
// before collider clicks, so a press that begins over UI never reaches a collider below.
// The last enabled event system is the current one.
class EventSystem : public Component {
  public:
    float dragThreshold = 10;  // pixels

    static EventSystem* current();

    // Whether the pointer (-1: the mouse; a finger id) is over a UI raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // A click executed on the object's own click handlers, as a focus confirm does.
    void SimulateClick(GameObject* object);

    void Process(Input& input);
    bool pressBeganOverUI() const { return pressOverUI_; }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        PointerEventData data;
        std::vector<Ref<GameObject>> hovered;
        bool pressed = false;
        bool over = false;
    };
    void ProcessPointer(Pointer& pointer, Vector2 position, bool down, bool up, Vector2 scroll);
    void UpdateHover(Pointer& pointer, GameObject* target);

    std::map<int, Pointer> pointers_;
    bool pressOverUI_ = false;
};

}  // namespace engine::ui
