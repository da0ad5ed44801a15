#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace Engine
{

/// Position, rotation and scale of a scene object, relative to its parent (local) or to the world.
/// Every object has exactly one, as its first component; it cannot be removed. World values are computed
/// from the parent chain on each call. Rotations as Euler angles are in degrees, applied z, then x, then y.
class Transform final : public Component
{
public:
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p) { _localPosition = p; }
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q) { _localRotation = q.Normalized(); }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s) { _localScale = s; }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    /// The world scale as the product of the scales up the chain; exact unless a rotated parent has a
    /// non-uniform scale, where the true world shape is skewed and cannot be one scale.
    Vector3 lossyScale() const;

    /// The world axes of this transform. Setting one turns the transform so that axis points that way.
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    void SetRight(Vector3 direction);
    void SetUp(Vector3 direction);
    void SetForward(Vector3 direction);

    Transform* parent() const;
    /// See GameObject::SetParent; null makes it a root of its scene.
    bool SetParent(Transform* parent, bool keepWorld = true);
    std::size_t childCount() const;
    Transform* GetChild(std::size_t index) const;
    /// The descendant at a path of child names ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;

    /// Moves by `delta`, in world axes or, with `local`, in this transform's own axes.
    void Translate(Vector3 delta, bool local = false);
    /// Turns by Euler degrees, about the own axes or, without `local`, the world axes.
    void Rotate(Vector3 eulerDegrees, bool local = true);
    /// Points the forward axis at a world position.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());

    /// Local point to world point, with position, rotation and scale of the whole chain.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    /// Directions: rotation only.
    Vector3 TransformDirection(Vector3 localDirection) const { return rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const
    {
        return rotation().Inverse() * worldDirection;
    }
    /// Vectors: rotation and scale, no position.
    Vector3 TransformVector(Vector3 localVector) const;
    Vector3 InverseTransformVector(Vector3 worldVector) const;

private:
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

} // namespace Engine
