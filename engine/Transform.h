#pragma once

#include "engine/Vector.h"

namespace engine {

class GameObject;

// Where a game object sits: local position, scale and rotation about z (degrees), relative to the
// parent object. World values are composed through the parent chain on demand.
class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    GameObject* gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    float rotation() const;
    void SetRotation(float degrees);
    Vector3 lossyScale() const;

    // Local point of this transform to world, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    // Directions ignore the position (rotation and scale only).
    Vector3 TransformVector(Vector3 local) const;

  private:
    GameObject* owner_;
    Vector3 localPosition_{0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    float localRotation_ = 0;
};

}  // namespace engine
