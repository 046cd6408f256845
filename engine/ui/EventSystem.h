#pragma once

#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Input;
}

namespace engine::ui {

// Turns the mouse and each touch into pointer events on the UI: raycasts over the canvases (front
// first), enter and exit for every element under the pointer and its parents, down, up, click, drag
// (after a threshold) and scroll to the nearest handler up the tree. Runs in the engine's input phase,
// before collider clicks, so a press that begins over UI never reaches a collider below.
// It also keeps the selected object: a press selects what it lands on (or nothing); arrows, the
// d-pad and the left stick move the selection ("Submit" and "Cancel" go to it).
// The last enabled event system is the current one.
class EventSystem : public Component {
  public:
    float dragThreshold = 10;  // pixels
    // Selected on the first frame, and when navigation starts with nothing selected.
    Ref<GameObject> firstSelectedGameObject;
    bool sendNavigationEvents = true;
    // A held arrow, d-pad direction or stick moves again after repeatDelay seconds, then repeatRate
    // times a second.
    float repeatDelay = 0.5f;
    float repeatRate = 10;

    static EventSystem* current();

    // Whether the pointer (-1: the mouse; a finger id) is over a UI raycast target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // A click executed on the object's own click handlers, as a focus confirm does.
    void SimulateClick(GameObject* object);

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    GameObject* previousSelectedGameObject() const { return previous_.get(); }
    // Deselects the old object, then selects the new one (null: none).
    void SetSelectedGameObject(GameObject* object);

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

    void ProcessNavigation(Input& input);

    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_, previous_;
    bool selecting_ = false, firstDone_ = false;
    MoveDirection stickHeld_ = MoveDirection::None;
    MoveDirection repeating_ = MoveDirection::None;
    double nextRepeat_ = 0;
    bool pressOverUI_ = false;
};

}  // namespace engine::ui
