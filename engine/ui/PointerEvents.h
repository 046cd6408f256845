#pragma once

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Vector.h"

namespace engine::ui {

// One pointer's state as the handlers see it; positions in screen pixels from the bottom left.
// Pointer -1 is the mouse, others are touch finger ids.
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    Vector2 scrollDelta;
    Ref<GameObject> pointerEnter;  // the front object under the pointer
    Ref<GameObject> pointerPress;  // the object that took the press
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    bool eligibleForClick = false;
};

// Components implement the handlers they need; the event system finds them on the objects.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// Sending an event: to every enabled handler on one object, or on the nearest object up the tree
// that has one (returned; null when none has).
namespace ExecuteEvents {

template <typename Handler, typename F>
bool Execute(GameObject* object, F&& call) {
    if (object == nullptr) return false;
    Ref<GameObject> alive(object);
    std::vector<Ref<Component>> targets;
    for (const auto& c : object->components()) {
        if (dynamic_cast<Handler*>(c.get()) != nullptr && c->isActiveAndEnabled())
            targets.emplace_back(c.get());
    }
    for (auto& t : targets) {
        // A handler destroyed or disabled by an earlier one is not called.
        if (!alive || !t || !t->isActiveAndEnabled()) continue;
        call(*dynamic_cast<Handler*>(t.get()));
    }
    return !targets.empty();
}

template <typename Handler>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* o = start; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (dynamic_cast<Handler*>(c.get()) != nullptr && c->isActiveAndEnabled()) return o;
        }
    }
    return nullptr;
}

template <typename Handler, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = GetEventHandler<Handler>(start);
    if (target != nullptr) Execute<Handler>(target, call);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine::ui
