#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Transform;

// Behaviour attached to a game object. The engine calls the callbacks below in its order: Awake inside
// the instantiation (or when the object first becomes active), OnEnable right after and whenever it is
// enabled again, Start once at the first frame after its creation, Update every frame, OnDisable, and
// OnDestroy at the end of the frame in which it was destroyed. OnMouseUpAsButton follows a press and
// release on a collider of its object; OnApplicationQuit runs once when the application quits.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return enabledState_; }

    template <typename T>
    T* GetComponent() const;

    // Runs the routine up to its first wait. Refused (empty handle, warning) while the component is
    // inactive. Routines end when the component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnMouseUpAsButton() {}
    virtual void OnApplicationQuit() {}

  private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    std::uint64_t createdFrame_ = 0;
    std::size_t slot_ = 0;
    bool enabled_ = true;
    bool enabledState_ = false;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace engine
