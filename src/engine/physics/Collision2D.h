#pragma once

#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Ref.h"

#include <vector>

namespace Engine
{

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

/// A solid contact as one side sees it, handed to that side's CollisionListener2D components.
/// `collider`, `rigidbody` and gameObject() are the other side's; `otherCollider` and `otherRigidbody` the side's
/// own. Handed over by reference for the call only; copy it to keep it.
struct Collision2D
{
    /// The other side's collider. Absent in an exit when the other collider was destroyed meanwhile.
    Ref<Collider2D> collider;
    /// The collider of the receiving side.
    Ref<Collider2D> otherCollider;
    /// The bodies the colliders belong to; absent for static colliders.
    Ref<Rigidbody2D> rigidbody;
    Ref<Rigidbody2D> otherRigidbody;
    /// The other side's velocity relative to the receiving side, in units per second.
    Vector2 relativeVelocity;
    /// Contact points with normals pointing out of the other collider toward the receiving one; empty on exit.
    std::vector<ContactPoint> contacts;

    /// The other side's object, or null.
    GameObject* gameObject() const;
    Transform* transform() const;
    std::size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(std::size_t index) const { return contacts[index]; }
};

/// Implemented by components that want the solid contacts of the colliders on their object (and, for a body's
/// object, of the colliders of its body). Reports come after each physics step, once the objects have moved.
/// They also reach disabled components of active objects, so a component can switch itself on in response.
/// A listener may move, disable or destroy anything, its own object included.
class CollisionListener2D
{
public:
    virtual ~CollisionListener2D() = default;
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    /// Each physics step while the contact lasts and a body of the pair is awake.
    virtual void OnCollisionStay2D(const Collision2D&) {}
    /// Also when either collider is disabled or destroyed, or its object deactivated.
    virtual void OnCollisionExit2D(const Collision2D&) {}
};

/// The same for trigger contacts (overlaps with a collider marked isTrigger, from either side). `other` is the
/// other side's collider; on exit it is null when that collider was destroyed.
class TriggerListener2D
{
public:
    virtual ~TriggerListener2D() = default;
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
};

} // namespace Engine
