/*
 * Computes world placement from local position, rotation and scale by recursing up the parent
 * chain, with nothing cached. The hierarchy itself lives in GameObject, so parent and child calls
 * are passed on to it. World setters convert their value into the parent's space and store only
 * the local result; at a root, local and world values are the same.
 */
#include "engine/scene/Transform.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Transform);

namespace
{
// An axis with a divisor near zero gives 0 instead of infinity or NaN: (4, 5, 3) by (2, 0, 1)
// gives (2, 0, 3).
Vector3 DivideSafe(Vector3 v, Vector3 by)
{
    auto d = [](float a, float b) { return std::abs(b) > 1e-8f ? a / b : 0.0f; };
    return {d(v.x, by.x), d(v.y, by.y), d(v.z, by.z)};
}
} // namespace

Transform* Transform::parent() const
{
    GameObject* p = gameObject().parent();
    return p ? &p->transform() : nullptr;
}

bool Transform::SetParent(Transform* parent, bool keepWorld)
{
    return gameObject().SetParent(parent ? &parent->gameObject() : nullptr, keepWorld);
}

std::size_t Transform::childCount() const { return gameObject().childCount(); }

Transform* Transform::GetChild(std::size_t index) const
{
    GameObject* c = gameObject().GetChild(index);
    return c ? &c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const
{
    GameObject* o = gameObject().Find(path);
    return o ? &o->transform() : nullptr;
}

// Scale comes first, then rotation, then position. Unrotated at x = 1 with scale 2, the local x =
// 3 becomes 1 + 2 * 3 = 7 in the parent's space.
Vector3 Transform::TransformPoint(Vector3 p) const
{
    Vector3 inParent = _localPosition + _localRotation * Vector3::Scale(_localScale, p);
    const Transform* up = parent();
    return up ? up->TransformPoint(inParent) : inParent;
}

// Undoes the steps of TransformPoint in reverse, outermost parent first: x = 7 in the example
// there gives (7 - 1) / 2 = 3. A flattened axis cannot be recovered and comes back as 0.
Vector3 Transform::InverseTransformPoint(Vector3 world) const
{
    const Transform* up = parent();
    Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
    return DivideSafe(_localRotation.Inverse() * (inParent - _localPosition), _localScale);
}

Vector3 Transform::TransformVector(Vector3 v) const
{
    Vector3 inParent = _localRotation * Vector3::Scale(_localScale, v);
    const Transform* up = parent();
    return up ? up->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const
{
    const Transform* up = parent();
    Vector3 inParent = up ? up->InverseTransformVector(v) : v;
    return DivideSafe(_localRotation.Inverse() * inParent, _localScale);
}

// The local position is already a point in the parent's space, so this transform's own rotation
// and scale play no part.
Vector3 Transform::position() const
{
    const Transform* up = parent();
    return up ? up->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 p)
{
    const Transform* up = parent();
    _localPosition = up ? up->InverseTransformPoint(p) : p;
}

Quaternion Transform::rotation() const
{
    const Transform* up = parent();
    return up ? (up->rotation() * _localRotation).Normalized() : _localRotation;
}

// Removing the parent's rotation from the left makes rotation() multiply back to `q`.
void Transform::SetRotation(Quaternion q)
{
    const Transform* up = parent();
    _localRotation = (up ? up->rotation().Inverse() * q : q).Normalized();
}

Vector3 Transform::lossyScale() const
{
    const Transform* up = parent();
    return up ? Vector3::Scale(up->lossyScale(), _localScale) : _localScale;
}

// The turn starts from the world axis, not from the current rotation, so any earlier roll about
// the axis is lost.
void Transform::SetRight(Vector3 direction)
{
    SetRotation(Quaternion::FromToRotation(Vector3::Right(), direction));
}

void Transform::SetUp(Vector3 direction) { SetRotation(Quaternion::FromToRotation(Vector3::Up(), direction)); }

void Transform::SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

// A local delta is rotated but not scaled, so its length in world units stays the same.
void Transform::Translate(Vector3 delta, bool local)
{
    SetPosition(position() + (local ? rotation() * delta : delta));
}

// Multiplying the turn on the right applies it about the object's own axes; on the left of the
// world rotation, about the world axes.
void Transform::Rotate(Vector3 eulerDegrees, bool local)
{
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (local)
        _localRotation = (_localRotation * turn).Normalized();
    else
        SetRotation(turn * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    Vector3 direction = worldPosition - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (direction.SqrLength() > 1e-12f)
        SetRotation(Quaternion::LookRotation(direction, worldUp));
}

} // namespace Engine
