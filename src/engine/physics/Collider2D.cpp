/*
 * Links a collider component to its counterpart in the physics world. Awake registers it with the
 * world's PhysicsSubsystem, enabling and disabling switch it live or not, and OnDestroy or the
 * destructor removes it. The setters store the value in the component and then pass it on if the
 * `_collider` handle is valid, so they can be called before the physics side exists. The queries
 * go through the same handle and give a neutral answer while there is no subsystem.
 */
#include "engine/physics/Collider2D.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsSubsystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

void Collider2D::Bind(TypeBuilder<Collider2D>& t)
{
    t.Field("isTrigger", &Collider2D::_isTrigger)
        .Field("offset", &Collider2D::_offset)
        .Field("density", &Collider2D::_density)
        .Field("friction", &Collider2D::_friction)
        .Field("bounciness", &Collider2D::_bounciness)
        .Method<bool>("SetIsTrigger", &Collider2D::SetIsTrigger);
}

Collider2D::~Collider2D()
{
    // Normally gone at OnDestroy already; this covers objects freed without it.
    if (_physics && _userId)
        _physics->RemoveCollider(*this);
}

// Until this has run `_physics` is unset, which is why the other methods test it first.
void Collider2D::Awake()
{
    _physics = &PhysicsSubsystem::Of(world());
    _physics->AddCollider(*this);
}

void Collider2D::OnEnable()
{
    if (_physics)
        _physics->ColliderLive(*this, true);
}

void Collider2D::OnDisable()
{
    if (_physics)
        _physics->ColliderLive(*this, false);
}

void Collider2D::OnDestroy()
{
    if (_physics && _userId)
        _physics->RemoveCollider(*this);
}

// For subclasses to call after storing a new size or the like, since the rebuild has to see the
// new values. Without a valid handle there is no shape to replace, and the stored values simply
// wait.
void Collider2D::ShapeChanged()
{
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->RebuildShape(*this);
}

void Collider2D::SetIsTrigger(bool isTrigger)
{
    _isTrigger = isTrigger;
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->physicsWorld().SetTrigger(_collider, isTrigger);
}

void Collider2D::SetOffset(Vector2 offset)
{
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
    {
        Log::Warning("{} of \"{}\": an offset that is not finite is ignored", typeName(), gameObject().Path());
        return;
    }
    // Stored in the object's own units but passed on scaled: {1, 2} at a scale of {2, 0.5} reaches
    // the physics world as {2, 1}.
    _offset = offset;
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->physicsWorld().SetOffset(_collider, {offset.x * _scale.x, offset.y * _scale.y});
}

void Collider2D::SetDensity(float density)
{
    if (!std::isfinite(density))
        return;
    // Negative values become 0, while NaN and infinity were turned away above and leave the old
    // density.
    _density = std::max(density, 0.0f);
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->physicsWorld().SetDensity(_collider, _density);
}

void Collider2D::SetFriction(float friction)
{
    if (!std::isfinite(friction))
        return;
    _friction = std::max(friction, 0.0f);
    // Friction and bounciness are set by one call, so the unchanged one is sent along.
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->physicsWorld().SetMaterial(_collider, _friction, _bounciness);
}

void Collider2D::SetBounciness(float bounciness)
{
    if (!std::isfinite(bounciness))
        return;
    _bounciness = std::max(bounciness, 0.0f);
    if (_physics && _physics->physicsWorld().IsValid(_collider))
        _physics->physicsWorld().SetMaterial(_collider, _friction, _bounciness);
}

// The owner counts only while the collider has a live index; otherwise the result is null even if
// `_owner` still refers to a body.
Rigidbody2D* Collider2D::attachedRigidbody() const
{
    return _liveIndex >= 0 ? _owner.Get() : nullptr;
}

Rect Collider2D::bounds() const
{
    return _physics ? _physics->physicsWorld().GetBounds(_collider) : Rect{};
}

bool Collider2D::OverlapPoint(Vector2 point) const
{
    return _physics && _physics->physicsWorld().OverlapPoint(_collider, point);
}

Vector2 Collider2D::ClosestPoint(Vector2 position) const
{
    // With no subsystem the given position comes back unchanged.
    return _physics ? _physics->physicsWorld().ClosestPoint(_collider, position) : position;
}

ColliderDistance Collider2D::Distance(const Collider2D& other) const
{
    // Handles mean something only in their own world.
    if (!_physics || other._physics != _physics)
        return {};
    return _physics->physicsWorld().Distance(_collider, other._collider);
}

bool Collider2D::IsTouching(const Collider2D& other) const
{
    // Colliders of different physics worlds are not touching; the comparison must come first, as a
    // handle would be looked up in the wrong world.
    return _physics && other._physics == _physics && _physics->physicsWorld().IsTouching(_collider, other._collider);
}

bool Collider2D::IsTouchingLayers(std::uint32_t layerMask) const
{
    if (!_physics)
        return false;
    const PhysicsWorld& w = _physics->physicsWorld();
    // The shift binds tighter than the &, so this tests the bit of the other's layer: mask 5
    // accepts layers 0 and 2 but not 1.
    for (ColliderHandle other : w.GetTouchingColliders(_collider))
        if (layerMask >> w.GetLayer(other) & 1u)
            return true;
    return false;
}

std::vector<Collider2D*> Collider2D::GetContacts() const
{
    std::vector<Collider2D*> out;
    if (!_physics)
        return out;
    // Touching handles for which the subsystem has no component are left out, so the list holds no
    // nulls.
    for (ColliderHandle other : _physics->physicsWorld().GetTouchingColliders(_collider))
        if (Collider2D* c = _physics->ColliderOf(other))
            out.push_back(c);
    return out;
}

std::vector<ContactPoint> Collider2D::GetContactPoints(const Collider2D* other) const
{
    // A given collider must have a valid handle in the same world. Otherwise the result is empty,
    // so that its handle is not mistaken for the empty one passed below when `other` is null.
    if (!_physics || (other && (other->_physics != _physics || !_physics->physicsWorld().IsValid(other->_collider))))
        return {};
    return _physics->physicsWorld().GetContactPoints(_collider, other ? other->_collider : ColliderHandle{});
}

} // namespace Engine
