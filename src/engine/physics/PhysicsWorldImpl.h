#pragma once

// Inside the physics module only: the Box2D side of PhysicsWorld.

#include "engine/physics/PhysicsWorld.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <initializer_list>
#include <unordered_map>

namespace Engine
{

inline b2Vec2 ToB2(Vector2 v)
{
    return {v.x, v.y};
}
inline Vector2 FromB2(b2Vec2 v)
{
    return {v.x, v.y};
}
inline bool IsFinite(float v)
{
    return std::isfinite(v);
}
inline bool IsFinite(Vector2 v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

/// Takes a free slot (or a new one) and resets it, keeping its generation.
template <typename Slot> std::uint32_t AcquireSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeList)
{
    std::uint32_t index;
    if (!freeList.empty())
    {
        index = freeList.back();
        freeList.pop_back();
    }
    else
    {
        index = std::uint32_t(slots.size());
        slots.emplace_back();
    }
    std::uint32_t generation = slots[index].generation;
    slots[index] = Slot{};
    slots[index].generation = generation;
    return index;
}

/// Frees a slot: its generation moves on, so handles to it read as invalid.
template <typename Slot> void ReleaseSlot(Slot& slot, std::vector<std::uint32_t>& freeList, std::uint32_t index)
{
    if (++slot.generation == 0)
        slot.generation = 1;
    freeList.push_back(index);
}

struct BodySlot
{
    b2Body* body = nullptr; ///< Null while the slot is free.
    std::uint32_t generation = 1;
    std::uint64_t userId = 0;
    BodyConstraints constraints = BodyConstraints::None;
    float mass = 0;         ///< Set mass; 0 while the colliders decide.
    Vector2 lockedPosition; ///< The coordinates frozen axes keep.
    bool listedConstrained = false;
    // A pending MoveBodyPosition / MoveBodyRotation for the next step.
    bool moveListed = false, hasMoveTarget = false, hasRotateTarget = false;
    Vector2 moveTarget;
    float rotateTarget = 0; ///< Radians.
    b2Vec2 savedVelocity;
    float savedAngularVelocity = 0;
    std::vector<std::uint32_t> colliders;
};

struct ColliderSlot
{
    bool alive = false;
    std::uint32_t generation = 1;
    std::uint64_t userId = 0;
    std::int64_t bodyIndex = -1; ///< Slot of the owning body; -1 for a static collider.
    b2Body* ownBody = nullptr;   ///< The static body a collider without a body sits on.
    ColliderShape shape;
    Vector2 position;
    float rotation = 0;
    Vector2 offset;
    bool isTrigger = false, enabled = true;
    bool reports = true; ///< Whether its pairs are reported (either collider asking is enough).
    int layer = 0;
    float density = 1, friction = 0.4f, restitution = 0;
    std::vector<b2Fixture*> fixtures; ///< Empty while disabled.
    std::vector<std::uint32_t> pairs; ///< Pair slots this collider takes part in.
};

/// Two colliders whose fixtures touch (or touched until the last resolve).
struct PairSlot
{
    bool alive = false;
    std::uint32_t generation = 1;
    std::uint32_t colliderA = 0, colliderB = 0;
    ContactSide a, b;
    int touching = 0; ///< Box2D contacts between their fixtures that touch now.
    /// The touching contact while it is the only one (touching is 1), so its points are read without a walk
    /// of the body's contacts; null otherwise. Box2D ends a touching contact before destroying it.
    b2Contact* only = nullptr;
    bool trigger = false;
    bool reported = false; ///< Its begin was delivered; it is owed an end.
    bool removed = false;  ///< A collider left (disabled, destroyed, unsimulated): ends at the next resolve.
    bool dirty = false;
};

struct QueuedReport
{
    ContactEvent event;
    std::uint32_t pair;
    std::uint32_t pairGeneration;
    ContactSide a, b;
};

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter
{
    Impl();
    ~Impl() override;

    b2World world;
    PhysicsLayers layers;
    int velocityIterations = 8, positionIterations = 3;
    std::uint64_t stepCount = 0;
    bool stepping = false, delivering = false;

    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> freeBodies;
    std::vector<ColliderSlot> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<PairSlot> pairs;
    std::vector<std::uint32_t> freePairs;
    std::unordered_map<std::uint64_t, std::uint32_t> pairByKey;
    std::vector<std::uint32_t> dirtyPairs;
    std::vector<std::uint32_t> movedBodies;
    std::vector<std::uint32_t> constrainedBodies;

    ContactListener listener;
    std::uint64_t listenerVersion = 0;
    std::vector<QueuedReport> queue;
    std::vector<ContactPoint> pointBuffer;

    BodySlot* Find(BodyHandle h);
    const BodySlot* Find(BodyHandle h) const;
    ColliderSlot* Find(ColliderHandle h);
    const ColliderSlot* Find(ColliderHandle h) const;
    BodyHandle HandleOf(std::uint32_t bodyIndex) const;
    ColliderHandle ColliderHandleOf(std::uint32_t colliderIndex) const;
    /// The Box2D body a collider's fixtures sit on.
    b2Body* Host(const ColliderSlot& c) const
    {
        return c.bodyIndex >= 0 ? bodies[std::size_t(c.bodyIndex)].body : c.ownBody;
    }
    ContactSide SideOf(std::uint32_t colliderIndex) const;

    /// The live slot for a change, or null with a warning: a destroyed handle, or a value that is not finite.
    BodySlot* Change(BodyHandle h, const char* operation, std::initializer_list<float> values = {});
    ColliderSlot* Change(ColliderHandle h, const char* operation, std::initializer_list<float> values = {});
    /// The live Box2D body, or null.
    const b2Body* Read(BodyHandle h) const;
    void ListMove(BodySlot& s, std::uint32_t bodyIndex);
    /// Puts a set mass back after Box2D recomputed the mass from the fixtures.
    void ApplyMass(BodySlot& s);
    void ApplyMassOf(const ColliderSlot& c);

    /// Joins body `bodyIndex`, or with -1 gets a static body of its own at its frame. Builds no fixtures.
    void Attach(ColliderSlot& c, std::uint32_t colliderIndex, std::int64_t bodyIndex);
    /// Destroys its fixtures and leaves its body (or destroys its own).
    void Detach(ColliderSlot& c, std::uint32_t colliderIndex);
    void BuildFixtures(std::uint32_t colliderIndex);
    void DestroyFixtures(ColliderSlot& c);
    /// Rebuilds after a change of shape or frame; pairs go on if they still touch after the next step.
    void Rebuild(std::uint32_t colliderIndex);
    void WakeTouching(b2Body* body);
    void WakeOverlapping(const ColliderSlot& c);
    void Refilter(int layerA, int layerB);

    static std::uint64_t PairKey(std::uint32_t a, std::uint32_t b);
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    /// The collider's pairs end (as far as they were reported) at the next resolve.
    void RemovePairs(std::uint32_t colliderIndex);
    void FreePair(std::uint32_t pairIndex);
    void MarkDirty(std::uint32_t pairIndex);
    bool Reporting(const PairSlot& p) const { return colliders[p.colliderA].reports || colliders[p.colliderB].reports; }
    /// Turns the changes since the last resolve into queued reports; during delivery only removals.
    void Resolve(bool afterStep);
    void Deliver();
    /// Appends to `out` the current points of solid contacts between collider `self` and `other` (any other
    /// when `other` is negative), normals as seen from `self`.
    void CollectPoints(std::uint32_t self, std::int64_t other, std::vector<ContactPoint>& out) const;
    /// The points of one touching contact, seen from collider `self`, appended to `out`.
    static void AppendPoints(b2Contact* contact, std::uint32_t self, std::vector<ContactPoint>& out);
    /// The points of a pair seen from its collider A, appended to `out`: read from its only contact when it has
    /// one, else collected from its contacts.
    void CollectPairPoints(const PairSlot& pair, std::vector<ContactPoint>& out) const;
    Vector2 VelocityOf(const ContactSide& side) const;

    bool Passes(const b2Fixture* f, const QueryFilter& filter) const;
    static std::uint32_t ColliderIndexOf(const b2Fixture* f)
    {
        return std::uint32_t(const_cast<b2Fixture*>(f)->GetUserData().pointer);
    }
};

/// A GJK proxy of one child of a shape; polygons and edges without Box2D's skin, so queries see the outline.
b2DistanceProxy QueryProxy(const b2Shape* shape, int child);

} // namespace Engine
