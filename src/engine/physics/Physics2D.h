#pragma once

#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine
{

class Collider2D;
class GameObject;
class PhysicsSubsystem;
class Rigidbody2D;
class Transform;
class World;

/// What a cast found. Reads as false when nothing was hit.
struct RaycastHit2D
{
    Ref<Collider2D> collider;
    /// The body the collider moves with; absent for a static collider.
    Ref<Rigidbody2D> rigidbody;
    /// On the hit surface; for a circle cast where the circle touches it.
    Vector2 point;
    /// The surface normal at the point; for a hit at the start, the reverse of the direction.
    Vector2 normal;
    /// Along the cast from its start (for ray intersections: along the 3D ray).
    float distance = 0;
    /// distance divided by the cast's length (0 for an endless cast).
    float fraction = 0;
    /// Circle casts: the circle's centre at the hit; otherwise the point.
    Vector2 centroid;

    explicit operator bool() const { return collider.IsAlive(); }
    GameObject* gameObject() const;
    Transform* transform() const;
};

/// Questions to the 2D physics of the running world (World::Current()), answered with components. Layer masks
/// select the object layers to look at (bit n: layer n). Where several colliders qualify at once (a point in
/// overlapping colliders, casts starting inside colliders) the one nearest the camera, the lowest world z,
/// comes first; among equals, the one created first.
///
/// Queries see colliders as they were at the last physics step, plus what was changed through the physics
/// components since; call SyncTransforms first to see transforms moved in between.
class Physics2D
{
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    /// Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The world's gravity, (0, -9.81) by default.
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);
    /// Whether queries find triggers (default true) and casts colliders containing their start (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static bool queriesStartInColliders();
    static void SetQueriesStartInColliders(bool hit);

    /// The collision matrix: colliders on layers a and b pass through each other while ignored.
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    /// The layers that colliders on `layer` touch.
    static std::uint32_t GetLayerCollisionMask(int layer);

    /// Brings the physics up to date with transforms moved since the last step.
    static void SyncTransforms();

    /// The first collider along the ray. A zero direction or distance tests the start point only: the hit test
    /// of a touch at a world point.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = Infinity,
                                std::uint32_t layerMask = DefaultRaycastLayers);
    /// Every collider along the ray, nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = Infinity,
                                                std::uint32_t layerMask = DefaultRaycastLayers);
    /// The first collider a circle moving along the direction touches.
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = Infinity,
                                   std::uint32_t layerMask = DefaultRaycastLayers);
    /// Every collider the moving circle touches, nearest first (a body's own colliders among them).
    static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                   float distance = Infinity,
                                                   std::uint32_t layerMask = DefaultRaycastLayers);
    /// The collider containing the point; null when none does. The pointer is good for the current call.
    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = DefaultRaycastLayers);
    /// A collider overlapping the circle; null when none does.
    static Collider2D* OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius,
                                                     std::uint32_t layerMask = DefaultRaycastLayers);
    /// Closest points between two colliders, or their overlap; not valid when either is not live.
    static ColliderDistance Distance(const Collider2D& a, const Collider2D& b);
    /// The collider's nearest point to `position`; the position itself when inside.
    static Vector2 ClosestPoint(Vector2 position, const Collider2D& collider);

    /// The first collider a ray in space meets, each collider taken as lying in the plane z = its object's world
    /// z: how a ray from a camera through a screen point finds what is under it. `distance` along the ray.
    static RaycastHit2D GetRayIntersection(const Ray& ray, float distance = Infinity,
                                           std::uint32_t layerMask = DefaultRaycastLayers);
    /// Every such collider, nearest along the ray first.
    static std::vector<RaycastHit2D> GetRayIntersectionAll(const Ray& ray, float distance = Infinity,
                                                           std::uint32_t layerMask = DefaultRaycastLayers);

private:
    static PhysicsSubsystem* System();
};

} // namespace Engine
