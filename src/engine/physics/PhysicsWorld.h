#pragma once

#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/PhysicsTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine
{

/// The 2D physics of a scene: bodies, colliders, layers, contact reports and queries over a Box2D world.
/// Handles are checked on every call: a destroyed body or collider reads as absent (getters give neutral values,
/// setters do nothing). Main thread only. Angles are degrees, counter-clockwise.
class PhysicsWorld
{
public:
    /// Called once per report, after the step that produced it. The listener may create, change, disable and
    /// destroy bodies and colliders; reports about colliders destroyed or disabled meanwhile are not delivered
    /// (their pairs get their end report instead). It must not destroy the world or call Step. Ends caused
    /// between steps (a collider destroyed during an update) are delivered after the next step, before its begins.
    using ContactListener = std::function<void(const ContactReport&)>;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Default (0, -9.81).
    Vector2 GetGravity() const;
    void SetGravity(Vector2 gravity);
    /// Solver iterations per step: velocity 8 and position 3 by default.
    void SetIterations(int velocityIterations, int positionIterations);

    /// Simulates `dt` seconds (a fixed step, usually 0.02), then delivers the step's contact reports.
    /// Ignored with an error inside a contact report and with a warning for a step that is not positive.
    void Step(float dt);
    /// Step in two halves, for callers that have work between the simulation and the reports (moving scene
    /// objects to their bodies): Simulate queues the reports, DeliverReports hands them to the listener.
    /// A Simulate while reports are still queued delivers those first.
    void Simulate(float dt);
    void DeliverReports();
    /// The number of steps taken.
    std::uint64_t StepCount() const;

    /// Replaces the listener; null delivers nothing (pairs then begin anew for the next listener).
    void SetContactListener(ContactListener listener);

    const PhysicsLayers& Layers() const;
    /// Installs names and collision matrix; existing colliders are filtered anew.
    void SetLayers(const PhysicsLayers& layers);
    void SetLayerName(int layer, std::string name);
    /// Symmetric; colliders on those layers are filtered anew (pairs that may no longer touch end).
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    BodyHandle CreateBody(const BodyDef& def);
    /// Destroys the body and every collider attached to it; destroying twice is harmless.
    void DestroyBody(BodyHandle body);
    bool IsValid(BodyHandle body) const;
    std::uint64_t GetBodyUserId(BodyHandle body) const;
    /// The body's colliders, in creation order.
    std::vector<ColliderHandle> GetBodyColliders(BodyHandle body) const;

    BodyType GetBodyType(BodyHandle body) const;
    void SetBodyType(BodyHandle body, BodyType type);

    Vector2 GetBodyPosition(BodyHandle body) const;
    float GetBodyRotation(BodyHandle body) const;
    /// Teleports the body (no sweep through what lies between) and wakes it.
    void SetBodyPosition(BodyHandle body, Vector2 position);
    void SetBodyRotation(BodyHandle body, float degrees);
    /// Moves the body to `position` during the next step, with the velocity that gets it there, so it pushes
    /// what it meets. Meant for kinematic bodies; the body's own velocity is the same after the step as before.
    void MoveBodyPosition(BodyHandle body, Vector2 position);
    void MoveBodyRotation(BodyHandle body, float degrees);

    Vector2 GetVelocity(BodyHandle body) const;
    void SetVelocity(BodyHandle body, Vector2 velocity);
    /// Degrees per second.
    float GetAngularVelocity(BodyHandle body) const;
    void SetAngularVelocity(BodyHandle body, float degreesPerSecond);
    float GetGravityScale(BodyHandle body) const;
    void SetGravityScale(BodyHandle body, float scale);
    float GetLinearDamping(BodyHandle body) const;
    void SetLinearDamping(BodyHandle body, float damping);
    float GetAngularDamping(BodyHandle body) const;
    void SetAngularDamping(BodyHandle body, float damping);
    /// From the colliders' densities and areas (1 for a dynamic body without area), unless set.
    float GetMass(BodyHandle body) const;
    /// A mass above 0 replaces the colliders' for as long as the body lives (its rotational inertia scales with
    /// it); 0 goes back to the colliders' mass. Static and kinematic bodies have none either way.
    void SetMass(BodyHandle body, float mass);
    /// World position of the centre of mass.
    Vector2 GetWorldCenterOfMass(BodyHandle body) const;

    /// Frozen position axes keep the coordinate they had when frozen (or were last set to); a frozen rotation
    /// keeps the angle and zeroes the angular velocity.
    BodyConstraints GetConstraints(BodyHandle body) const;
    void SetConstraints(BodyHandle body, BodyConstraints constraints);

    /// At the centre of mass. Forces act on the next step; impulses change the velocity at once. Wakes the body.
    void AddForce(BodyHandle body, Vector2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyHandle body, Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyHandle body, float torque, ForceMode mode = ForceMode::Force);

    bool IsAwake(BodyHandle body) const;
    void WakeUp(BodyHandle body);
    /// Puts the body to sleep; its velocity becomes zero.
    void Sleep(BodyHandle body);
    void SetSleepingAllowed(BodyHandle body, bool allowed);

    /// An unsimulated body neither moves nor touches nor is found by queries; its pairs end.
    bool IsSimulated(BodyHandle body) const;
    void SetSimulated(BodyHandle body, bool simulated);

    ColliderHandle CreateCollider(const ColliderDef& def);
    void DestroyCollider(ColliderHandle collider);
    bool IsValid(ColliderHandle collider) const;
    std::uint64_t GetColliderUserId(ColliderHandle collider) const;
    /// Null for a static collider without a body.
    BodyHandle GetColliderBody(ColliderHandle collider) const;
    /// Moves the collider onto another body (null: makes it a static collider), its frame given relative to the
    /// new body or, with none, in the world.
    void SetColliderBody(ColliderHandle collider, BodyHandle body, Vector2 position = {}, float rotation = 0);

    const ColliderShape* GetShape(ColliderHandle collider) const;
    /// The shape changes in place; pairs that still touch after the next step go on without a new begin.
    void SetShape(ColliderHandle collider, const ColliderShape& shape);
    /// Changes the box or capsule size; other shapes ignore it.
    void SetSize(ColliderHandle collider, Vector2 size);
    void SetRadius(ColliderHandle collider, float radius);
    /// The points of a polygon's first outline or of an edge chain.
    std::vector<Vector2> GetPoints(ColliderHandle collider) const;
    void SetPoints(ColliderHandle collider, std::vector<Vector2> points);
    /// A polygon's outline `path`; one past the last adds an outline.
    void SetPath(ColliderHandle collider, int path, std::vector<Vector2> points);
    int GetPathCount(ColliderHandle collider) const;

    Vector2 GetOffset(ColliderHandle collider) const;
    void SetOffset(ColliderHandle collider, Vector2 offset);
    /// The collider's frame: relative to its body, or in the world when it has none.
    Vector2 GetColliderPosition(ColliderHandle collider) const;
    float GetColliderRotation(ColliderHandle collider) const;
    void SetColliderFrame(ColliderHandle collider, Vector2 position, float rotation);

    bool IsTrigger(ColliderHandle collider) const;
    /// Its pairs end and begin anew as the other kind.
    void SetTrigger(ColliderHandle collider, bool isTrigger);
    bool IsEnabled(ColliderHandle collider) const;
    /// A disabled collider neither touches nor is found by queries; its pairs end.
    void SetEnabled(ColliderHandle collider, bool enabled);
    bool GetReports(ColliderHandle collider) const;
    /// Whether the collider's contacts are reported (see ColliderDef::reports). Asking anew reports the pairs
    /// that touch now as beginning after the next step; no longer asking ends their stays (their end still comes).
    void SetReports(ColliderHandle collider, bool reports);
    int GetLayer(ColliderHandle collider) const;
    void SetLayer(ColliderHandle collider, int layer);
    void SetMaterial(ColliderHandle collider, float friction, float restitution);
    void SetDensity(ColliderHandle collider, float density);

    /// World bounds of the shape; empty for a disabled collider.
    Rect GetBounds(ColliderHandle collider) const;
    /// Whether the point lies inside the collider (edges contain no point).
    bool OverlapPoint(ColliderHandle collider, Vector2 point) const;
    /// The collider's nearest point to `point`; the point itself when inside.
    Vector2 ClosestPoint(ColliderHandle collider, Vector2 point) const;
    /// Closest points between two colliders, or their overlap.
    ColliderDistance Distance(ColliderHandle a, ColliderHandle b) const;
    bool IsTouching(ColliderHandle a, ColliderHandle b) const;
    /// The colliders now touching this one (triggers included), in a stable order.
    std::vector<ColliderHandle> GetTouchingColliders(ColliderHandle collider) const;
    /// Current contact points of solid contacts of this collider (with `other` only, when given); normals as
    /// seen from this collider.
    std::vector<ContactPoint> GetContactPoints(ColliderHandle collider, ColliderHandle other = {}) const;

    // Every query hits enabled colliders of simulated bodies on the filter's layers.

    /// The first collider along the ray. A zero direction or distance tests the start point only.
    std::optional<RayHit> RayCast(Vector2 origin, Vector2 direction, float distance,
                                  const QueryFilter& filter = {}) const;
    /// Every collider along the ray, nearest first.
    std::vector<RayHit> RayCastAll(Vector2 origin, Vector2 direction, float distance,
                                   const QueryFilter& filter = {}) const;
    /// The first collider a circle moving along the direction touches.
    std::optional<RayHit> CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                     const QueryFilter& filter = {}) const;
    /// Every collider the moving circle touches, nearest first.
    std::vector<RayHit> CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                      const QueryFilter& filter = {}) const;
    /// A collider containing the point (the earliest created when several do), or null.
    ColliderHandle OverlapPoint(Vector2 point, const QueryFilter& filter = {}) const;
    std::vector<ColliderHandle> OverlapPointAll(Vector2 point, const QueryFilter& filter = {}) const;
    /// A collider overlapping the circle (the earliest created when several do), or null.
    ColliderHandle OverlapCircle(Vector2 center, float radius, const QueryFilter& filter = {}) const;
    std::vector<ColliderHandle> OverlapCircleAll(Vector2 center, float radius, const QueryFilter& filter = {}) const;

    struct Impl;

private:
    /// Hands every collider a circle cast touches to `consider`, in no particular order.
    void CircleCastHits(Vector2 origin, float radius, Vector2 direction, float distance, const QueryFilter& filter,
                        const std::function<void(const RayHit&)>& consider) const;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
