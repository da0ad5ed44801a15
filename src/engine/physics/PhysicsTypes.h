#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Engine
{

/// A body of a PhysicsWorld: a slot index plus the slot's generation. Reads as invalid once destroyed.
struct BodyHandle
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0; ///< 0 is never issued: a default handle is null.

    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const BodyHandle&) const = default;
};

/// A collider of a PhysicsWorld; same rules as BodyHandle.
struct ColliderHandle
{
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr bool IsNull() const { return generation == 0; }
    constexpr bool operator==(const ColliderHandle&) const = default;
};

enum class BodyType
{
    Dynamic,   ///< Moved by gravity, forces and contacts.
    Kinematic, ///< Moved only by its velocity or MoveBodyPosition; pushes dynamic bodies.
    Static     ///< Never moves by simulation.
};

/// Bit flags; combine with |.
enum class BodyConstraints : std::uint32_t
{
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b)
{
    return BodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr BodyConstraints operator&(BodyConstraints a, BodyConstraints b)
{
    return BodyConstraints(std::uint32_t(a) & std::uint32_t(b));
}
constexpr BodyConstraints operator~(BodyConstraints a)
{
    return BodyConstraints(~std::uint32_t(a) & 7u);
}
constexpr bool HasFlag(BodyConstraints set, BodyConstraints flag)
{
    return (set & flag) == flag;
}

enum class ForceMode
{
    Force,  ///< Newtons, applied over the next step.
    Impulse ///< Newton-seconds, changes the velocity at once.
};

/// Options of a new body. Angles in degrees, counter-clockwise; angular velocity in degrees per second.
struct BodyDef
{
    BodyType type = BodyType::Dynamic;
    Vector2 position{};
    float rotation = 0;
    Vector2 velocity{};
    float angularVelocity = 0;
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float mass = 0; ///< Above 0: replaces the colliders' mass (see PhysicsWorld::SetMass).
    BodyConstraints constraints = BodyConstraints::None;
    bool simulated = true;
    bool awake = true;
    bool sleepingAllowed = true;
    bool continuous = false;  ///< Swept collision against other dynamic bodies (for fast movers).
    std::uint64_t userId = 0; ///< Opaque to physics; the component layer maps it back to its handles.
};

enum class ShapeType
{
    Box,
    Circle,
    Capsule,
    Polygon, ///< Any simple outlines, convex or not; split into convex pieces internally.
    Edge     ///< An open chain of segments through the points, solid from both sides.
};

enum class CapsuleDirection
{
    Vertical,
    Horizontal
};

/// The geometry of a collider in its own frame (before the collider's offset).
struct ColliderShape
{
    ShapeType type = ShapeType::Box;
    Vector2 size{1, 1};  ///< Box and capsule: full width and height.
    float radius = 0.5f; ///< Circle.
    CapsuleDirection direction = CapsuleDirection::Vertical;
    std::vector<std::vector<Vector2>> paths; ///< Polygon: outlines; edge: paths[0] is the chain.

    static ColliderShape Box(Vector2 size) { return {.type = ShapeType::Box, .size = size}; }
    static ColliderShape Circle(float radius) { return {.type = ShapeType::Circle, .radius = radius}; }
    static ColliderShape Capsule(Vector2 size, CapsuleDirection direction = CapsuleDirection::Vertical)
    {
        return {.type = ShapeType::Capsule, .size = size, .direction = direction};
    }
    static ColliderShape Polygon(std::vector<Vector2> points)
    {
        return {.type = ShapeType::Polygon, .paths = {std::move(points)}};
    }
    static ColliderShape Edge(std::vector<Vector2> points)
    {
        return {.type = ShapeType::Edge, .paths = {std::move(points)}};
    }
};

/// Options of a new collider.
struct ColliderDef
{
    ColliderShape shape;
    /// The body it moves with. Null: the collider is static, placed in the world by position and rotation.
    BodyHandle body{};
    /// The collider's frame: relative to its body, or in the world when it has none. Degrees.
    Vector2 position{};
    float rotation = 0;
    /// Shifts the shape inside the collider's frame.
    Vector2 offset{};
    bool isTrigger = false;
    bool enabled = true;
    /// Whether its contacts are reported; a pair is reported when either collider asks. Pairs that nobody asks
    /// about cost no report at all.
    bool reports = true;
    int layer = 0; ///< 0 to 31.
    float density = 1;
    float friction = 0.4f;
    float restitution = 0;
    std::uint64_t userId = 0;
};

/// One side of a contact.
struct ContactSide
{
    ColliderHandle collider;
    BodyHandle body; ///< Null for a collider without a body.
    std::uint64_t colliderUserId = 0;
    std::uint64_t bodyUserId = 0;
};

struct ContactPoint
{
    Vector2 point;        ///< World position.
    Vector2 normal;       ///< Unit vector out of the other collider's surface toward this side's collider.
    float separation = 0; ///< Negative while overlapping.
    float normalImpulse = 0;
    float tangentImpulse = 0;
};

enum class ContactEvent
{
    CollisionBegin,
    CollisionStay,
    CollisionEnd,
    TriggerBegin,
    TriggerStay,
    TriggerEnd
};

/// A contact report, delivered after the physics step. Seen from side `a`; Swapped() gives b's view.
/// Every delivered begin is followed by exactly one end: when the colliders part, or when either is disabled,
/// destroyed or loses simulation. Stay reports come each step after the begin while a body of the pair is awake.
struct ContactReport
{
    ContactEvent event = ContactEvent::CollisionBegin;
    ContactSide a, b;
    Vector2 relativeVelocity; ///< a's body velocity minus b's, at delivery.

    bool IsTrigger() const { return event >= ContactEvent::TriggerBegin; }
    bool IsBegin() const { return event == ContactEvent::CollisionBegin || event == ContactEvent::TriggerBegin; }
    bool IsStay() const { return event == ContactEvent::CollisionStay || event == ContactEvent::TriggerStay; }
    bool IsEnd() const { return event == ContactEvent::CollisionEnd || event == ContactEvent::TriggerEnd; }

    /// Contact points of collision begin and stay; none for triggers and ends.
    std::size_t PointCount() const { return _points.size(); }
    /// Normals as seen from a (or from b after Swapped()).
    ContactPoint GetPoint(std::size_t i) const
    {
        ContactPoint p = _points[i];
        if (_swapped)
            p.normal = -p.normal;
        return p;
    }
    ContactReport Swapped() const
    {
        ContactReport r = *this;
        std::swap(r.a, r.b);
        r.relativeVelocity = -relativeVelocity;
        r._swapped = !_swapped;
        return r;
    }

private:
    friend class PhysicsWorld;
    /// The points live in a buffer of the world, valid only during the listener call.
    std::span<const ContactPoint> _points;
    bool _swapped = false;
};

/// What a query may hit.
struct QueryFilter
{
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    /// Ray and circle casts also hit colliders that already contain their start (at distance 0).
    bool startInColliders = true;
};

struct RayHit
{
    ColliderHandle collider;
    BodyHandle body;
    std::uint64_t colliderUserId = 0;
    std::uint64_t bodyUserId = 0;
    Vector2 point;      ///< On the hit surface; for a circle cast, where the circle touches it.
    Vector2 normal;     ///< Surface normal at the point; for a hit at the start, the reverse of the direction.
    float distance = 0; ///< Along the cast, from its start.
    float fraction = 0; ///< distance divided by the cast's length.
    Vector2 centroid;   ///< Circle casts: the circle's centre at the hit; ray casts: the point.
};

/// Closest points between two colliders.
struct ColliderDistance
{
    bool isValid = false;
    float distance = 0; ///< Negative when they overlap (the depth).
    Vector2 pointA;     ///< On A's surface.
    Vector2 pointB;     ///< On B's surface.
    Vector2 normal;     ///< Unit vector from A toward B; moving B along it by -distance separates overlapping ones.
    bool IsOverlapped() const { return distance < 0; }
};

} // namespace Engine
