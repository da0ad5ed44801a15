#pragma once

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Ref.h"
#include "engine/world/Subsystem.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Engine
{

class Collider2D;
struct Collision2D;
class Component;
class GameObject;
class Rigidbody2D;
class World;

/// The 2D physics of a world: one PhysicsWorld, the Rigidbody2D and collider components placed in the world's
/// scenes, and the contact reports to their objects' listeners.
///
/// At each physics step (after FixedUpdate): transforms moved since the last step teleport their bodies and
/// move their colliders; the world is simulated; simulated bodies write their position and turn back to their
/// transforms. Then, in the world's contact-report hook, every report goes to the CollisionListener2D or
/// TriggerListener2D components of both sides' objects (a collider's object, and its body's object when that
/// is another one), side A's listeners first. Listeners run with the world consistent and may change, disable
/// or destroy anything.
///
/// Added to a world by the first physics component that needs it (or by hand). Main thread only.
class PhysicsSubsystem final : public Subsystem
{
public:
    PhysicsSubsystem();
    ~PhysicsSubsystem() override;

    /// The world's physics subsystem, added to the world when it has none.
    static PhysicsSubsystem& Of(World& world);

    PhysicsWorld& physicsWorld() { return _world; }
    const PhysicsWorld& physicsWorld() const { return _world; }

    /// Whether queries find trigger colliders (default true).
    bool queriesHitTriggers = true;
    /// Whether casts find colliders that contain their start (default true).
    bool queriesStartInColliders = true;

    /// Brings bodies and colliders up to date with transforms moved since the last step, so that queries made
    /// before the next step see them. Each step does this by itself.
    void SyncTransforms();

    /// The components behind physics user ids and handles; null when gone.
    Collider2D* ColliderOf(std::uint64_t userId) const;
    Collider2D* ColliderOf(ColliderHandle handle) const;
    Rigidbody2D* BodyOf(std::uint64_t userId) const;

    void OnPhysicsStep(World& world, double step) override;
    void OnContactReports(World& world) override;

private:
    friend class Rigidbody2D;
    friend class Collider2D;

    /// The components behind user ids: an index into the slots plus the slot's generation (high 32 bits).
    struct Slot
    {
        Rigidbody2D* body = nullptr;
        Collider2D* collider = nullptr;
        std::uint32_t generation = 1;
    };
    std::uint64_t TakeSlot(Rigidbody2D* body, Collider2D* collider);
    void FreeSlot(std::uint64_t userId);
    const Slot* FindSlot(std::uint64_t userId) const;

    /// Adds to or takes from a list of live components; false when it already was or was not in it.
    template <typename T> static bool JoinLive(std::vector<T*>& list, T& component);
    template <typename T> static bool LeaveLive(std::vector<T*>& list, T& component);

    // Bodies.
    void AddBody(Rigidbody2D& body);
    void BodyLive(Rigidbody2D& body, bool live);
    void RemoveBody(Rigidbody2D& body);
    void SyncBody(Rigidbody2D& body);
    void WriteBack(Rigidbody2D& body);
    /// Every live collider on `below` or under it goes to its nearest body.
    void ReassignColliders(GameObject& below);

    // Colliders.
    void AddCollider(Collider2D& collider);
    void ColliderLive(Collider2D& collider, bool live);
    void RemoveCollider(Collider2D& collider);
    /// The body component on the collider's object or the nearest one above it, or null.
    Rigidbody2D* NearestBody(const Collider2D& collider) const;
    /// Brings the collider's body, frame, shape scale and layer up to date (creating its physics collider when
    /// it has none); `rebuild` rebuilds the shape anyway. Unless `bodiesSynced`, its body is synced first.
    void SyncCollider(Collider2D& collider, bool rebuild, bool bodiesSynced);
    void RebuildShape(Collider2D& collider);

    /// Whether the collider's object, or its body's object, has contact listeners.
    bool HasListeners(Collider2D& collider, Rigidbody2D* owner);
    void Deliver(const ContactReport& report);
    void DeliverSide(const ContactReport& view, Collider2D& own);

    PhysicsWorld _world;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    /// Live components (a component leaving swaps the last one into its place).
    std::vector<Rigidbody2D*> _liveBodies;
    std::vector<Collider2D*> _liveColliders;
    /// Bodies by the object they are on.
    std::unordered_map<const GameObject*, Rigidbody2D*> _bodyOfObject;
    std::unique_ptr<Collision2D> _collision; ///< Reused for every report.
    /// Counts the steps. Inside one, listener lists are looked at once; outside, at every ask.
    std::uint64_t _round = 0;
    bool _inStep = false;
};

} // namespace Engine
