/*
 * Composes scale, rotation about z and translation along the parent chain, and undoes them again.
 * Nothing is cached: a world query walks up to the root each time, so a change to an ancestor
 * shows in the next call. World setters convert their argument through the parent and store only
 * local values.
 */
#include "engine/Transform.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"

namespace engine {

namespace {
// Positive degrees turn x towards y: (1, 0) by 90 gives about (0, 1).
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    const double rad = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    return {static_cast<float>(v.x * c - v.y * s), static_cast<float>(v.x * s + v.y * c), v.z};
}
// An axis scaled to 0 has no inverse; 0 keeps infinities and NaN out of the result.
float SafeDivide(float a, float b) {
    return b == 0 ? 0 : a / b;
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

Vector3 Transform::TransformVector(Vector3 local) const {
    Vector3 v{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    v = Rotate(v, localRotation_);
    if (auto* p = parent()) return p->TransformVector(v);
    return v;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 v{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    v = Rotate(v, localRotation_) + localPosition_;
    if (auto* p = parent()) return p->TransformPoint(v);
    return v;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 v = world;
    // The parent's transform was applied last, so it is undone first.
    if (auto* p = parent()) v = p->InverseTransformPoint(world);
    v = Rotate(v - localPosition_, -localRotation_);
    return {SafeDivide(v.x, localScale_.x), SafeDivide(v.y, localScale_.y), SafeDivide(v.z, localScale_.z)};
}

Vector3 Transform::position() const {
    // The local position is already in the parent's space, so this transform's own scale and
    // rotation play no part.
    if (auto* p = parent()) return p->TransformPoint(localPosition_);
    return localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    if (auto* p = parent()) {
        localPosition_ = p->InverseTransformPoint(world);
    } else {
        localPosition_ = world;
    }
}

float Transform::rotation() const {
    // The sum is not wrapped: 350 under a parent at 20 gives 370.
    if (auto* p = parent()) return p->rotation() + localRotation_;
    return localRotation_;
}

void Transform::SetRotation(float degrees) {
    auto* p = parent();
    localRotation_ = p ? degrees - p->rotation() : degrees;
}

Vector3 Transform::lossyScale() const {
    if (auto* p = parent()) {
        const Vector3 ps = p->lossyScale();
        return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
    }
    return localScale_;
}

}  // namespace engine
