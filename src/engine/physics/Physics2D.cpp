/*
 * Answers static 2D physics questions through the current world's PhysicsSubsystem, turning its
 * raw handles and hits into components. A cast or overlap fetches the subsystem through System,
 * builds a filter from the layer mask and the subsystem's two query flags, asks the physics world,
 * and converts what comes back; lists are then ordered by distance or depth. The settings live in
 * the subsystem and its physics world, so nothing is stored here. Without a current world, System
 * logs an error, getters and queries give zero, false, null or empty results, and setters do
 * nothing.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSubsystem.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

GameObject* RaycastHit2D::gameObject() const
{
    Collider2D* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* RaycastHit2D::transform() const
{
    Collider2D* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

namespace
{

float DepthOf(const Collider2D& c)
{
    const Transform& t = c.transform();
    // An object without a parent has equal local and world positions, so the world position is
    // asked for only when there is a parent.
    return t.parent() ? t.position().z : t.localPosition().z;
}

QueryFilter FilterOf(const PhysicsSubsystem& s, std::uint32_t layerMask)
{
    // The flags are read anew for each query, so a changed setting applies from the next one.
    return {.layerMask = layerMask, .hitTriggers = s.queriesHitTriggers, .startInColliders = s.queriesStartInColliders};
}

/// `length` is the cast's as asked for: an endless cast has no fraction.
RaycastHit2D HitOf(const PhysicsSubsystem& s, const RayHit& h, float length)
{
    return {.collider = s.ColliderOf(h.colliderUserId),
            .rigidbody = s.BodyOf(h.bodyUserId),
            .point = h.point,
            .normal = h.normal,
            .distance = h.distance,
            .fraction = std::isinf(length) ? 0.0f : h.fraction,
            .centroid = h.centroid};
}

/// Components of the handles in the world's order (creation), then sorted by depth, keeping that order among
/// equals.
std::vector<Collider2D*> ByDepth(const PhysicsSubsystem& s, const std::vector<ColliderHandle>& handles)
{
    std::vector<Collider2D*> out;
    out.reserve(handles.size());
    for (ColliderHandle h : handles)
        if (Collider2D* c = s.ColliderOf(h))
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Collider2D* a, const Collider2D* b) { return DepthOf(*a) < DepthOf(*b); });
    return out;
}

/// The hits of collider components (colliders made on the physics world directly have none), hits at the same
/// distance ordered by depth.
void OrderTies(std::vector<RaycastHit2D>& hits)
{
    // Erasing first means the sort sees only hits whose collider is alive, which the depth
    // comparison needs.
    std::erase_if(hits, [](const RaycastHit2D& h) { return !h.collider; });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit2D& a, const RaycastHit2D& b)
                     {
                         // Depth decides only between exactly equal distances: hits at (distance
                         // 2, z 5), (2, z 1) and (1, z 9) end up as (1, z 9), (2, z 1), (2, z 5).
                         // Full ties keep the order the physics world gave.
                         if (a.distance != b.distance)
                             return a.distance < b.distance;
                         const Collider2D* x = a.collider.Get();
                         const Collider2D* y = b.collider.Get();
                         return x && y && DepthOf(*x) < DepthOf(*y);
                     });
}

} // namespace

PhysicsSubsystem* Physics2D::System()
{
    World* world = World::Current();
    if (!world)
    {
        Log::Error("Physics2D: there is no world; the query finds nothing");
        return nullptr;
    }
    return &PhysicsSubsystem::Of(*world);
}

Vector2 Physics2D::gravity()
{
    PhysicsSubsystem* s = System();
    return s ? s->physicsWorld().GetGravity() : Vector2{};
}

void Physics2D::SetGravity(Vector2 gravity)
{
    if (PhysicsSubsystem* s = System())
        s->physicsWorld().SetGravity(gravity);
}

bool Physics2D::queriesHitTriggers()
{
    PhysicsSubsystem* s = System();
    return s && s->queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool hit)
{
    if (PhysicsSubsystem* s = System())
        s->queriesHitTriggers = hit;
}

bool Physics2D::queriesStartInColliders()
{
    PhysicsSubsystem* s = System();
    return s && s->queriesStartInColliders;
}

void Physics2D::SetQueriesStartInColliders(bool hit)
{
    if (PhysicsSubsystem* s = System())
        s->queriesStartInColliders = hit;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (PhysicsSubsystem* s = System())
        s->physicsWorld().SetLayerCollision(a, b, !ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b)
{
    PhysicsSubsystem* s = System();
    // An invalid layer number reads as not ignored, and the validity tests keep it from reaching
    // the matrix.
    return s && PhysicsLayers::IsValidLayer(a) && PhysicsLayers::IsValidLayer(b) &&
           !s->physicsWorld().GetLayerCollision(a, b);
}

std::uint32_t Physics2D::GetLayerCollisionMask(int layer)
{
    PhysicsSubsystem* s = System();
    return s ? s->physicsWorld().Layers().CollisionMask(layer) : 0;
}

void Physics2D::SyncTransforms()
{
    if (PhysicsSubsystem* s = System())
        s->SyncTransforms();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask)
{
    PhysicsSubsystem* s = System();
    if (!s)
        return {};
    QueryFilter filter = FilterOf(*s, layerMask);
    std::optional<RayHit> hit = s->physicsWorld().RayCast(origin, direction, distance, filter);
    if (!hit)
        return {};
    // The common case ends here: a component's collider, met beyond the start, needs no second
    // cast. A hit at distance 0 goes on, because several colliders may contain the start and depth
    // must choose among them.
    if (RaycastHit2D first = HitOf(*s, *hit, distance); first && hit->distance > 0)
        return first;
    // Hits at the start (the one nearest the camera among the colliders containing it), or a first hit that
    // is no component's.
    std::vector<RaycastHit2D> hits;
    const bool atStart = hit->distance == 0;
    // For a start hit the zero direction limits the second cast to colliders at the origin.
    // Otherwise the full ray is cast again, so that the first hit belonging to a component can be
    // found behind one that has none.
    for (const RayHit& h : s->physicsWorld().RayCastAll(origin, atStart ? Vector2{} : direction, distance, filter))
        hits.push_back(HitOf(*s, h, distance));
    OrderTies(hits);
    if (hits.empty())
        return {};
    RaycastHit2D best = hits.front();
    // The second cast had no direction to derive a normal from, so the normal of the first cast is
    // put back.
    if (atStart)
        best.normal = hit->normal;
    return best;
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask)
{
    std::vector<RaycastHit2D> hits;
    PhysicsSubsystem* s = System();
    if (!s)
        return hits;
    for (const RayHit& h : s->physicsWorld().RayCastAll(origin, direction, distance, FilterOf(*s, layerMask)))
        hits.push_back(HitOf(*s, h, distance));
    OrderTies(hits);
    return hits;
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   std::uint32_t layerMask)
{
    PhysicsSubsystem* s = System();
    if (!s)
        return {};
    std::optional<RayHit> hit =
        s->physicsWorld().CircleCast(origin, radius, direction, distance, FilterOf(*s, layerMask));
    return hit ? HitOf(*s, *hit, distance) : RaycastHit2D{}; // reads as false for a collider that is no component's
}

std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                   std::uint32_t layerMask)
{
    std::vector<RaycastHit2D> hits;
    PhysicsSubsystem* s = System();
    if (!s)
        return hits;
    for (const RayHit& h :
         s->physicsWorld().CircleCastAll(origin, radius, direction, distance, FilterOf(*s, layerMask)))
        hits.push_back(HitOf(*s, h, distance));
    // Besides ordering equal distances by depth, this removes hits on colliders that have no
    // component.
    OrderTies(hits);
    return hits;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask)
{
    std::vector<Collider2D*> all = OverlapPointAll(point, layerMask);
    // The list is sorted by ascending depth, so its front is the collider with the lowest world z.
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask)
{
    PhysicsSubsystem* s = System();
    if (!s)
        return {};
    return ByDepth(*s, s->physicsWorld().OverlapPointAll(point, FilterOf(*s, layerMask)));
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask)
{
    std::vector<Collider2D*> all = OverlapCircleAll(center, radius, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 center, float radius, std::uint32_t layerMask)
{
    PhysicsSubsystem* s = System();
    if (!s)
        return {};
    return ByDepth(*s, s->physicsWorld().OverlapCircleAll(center, radius, FilterOf(*s, layerMask)));
}

ColliderDistance Physics2D::Distance(const Collider2D& a, const Collider2D& b)
{
    return a.Distance(b);
}

Vector2 Physics2D::ClosestPoint(Vector2 position, const Collider2D& collider)
{
    return collider.ClosestPoint(position);
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, std::uint32_t layerMask)
{
    std::vector<RaycastHit2D> hits;
    PhysicsSubsystem* s = System();
    if (!s)
        return hits;
    const PhysicsWorld& w = s->physicsWorld();
    QueryFilter filter = FilterOf(*s, layerMask);
    // The shadow may begin inside a collider that the ray itself meets only further along, so such
    // colliders must be candidates whatever the world's setting says.
    filter.startInColliders = true;
    const Vector3 d = ray.direction;
    if (d == Vector3{})
        return hits;
    // A NaN or negative distance becomes 0, leaving only colliders met right at the ray's origin.
    if (std::isnan(distance) || distance < 0)
        distance = 0;

    // The colliders under the ray's shadow on the x-y plane, each then met in its own plane.
    struct Candidate
    {
        ColliderHandle collider;
        float alongShadow;
    };
    std::vector<Candidate> candidates;
    const Vector2 start = ray.origin.xy();
    const Vector2 flat = d.xy();
    const float flatLength = flat.Length();
    // A ray running almost straight along z casts a shadow that is practically a point, so a point
    // test replaces the cast.
    if (flatLength < 1e-6f)
        for (ColliderHandle h : w.OverlapPointAll(start, filter))
            candidates.push_back({h, 0});
    else
        for (const RayHit& h : w.RayCastAll(start, flat, distance * flatLength, filter))
            candidates.push_back({h.collider, h.distance});
    for (const Candidate& candidate : candidates)
    {
        Collider2D* c = s->ColliderOf(candidate.collider);
        if (!c)
            continue;
        float z = DepthOf(*c);
        float t;
        if (std::abs(d.z) < 1e-6f)
        {
            // A ray that keeps its z meets only the colliders of its plane, where its shadow reaches them.
            if (std::abs(z - ray.origin.z) > 1e-5f)
                continue;
            // Dividing by the flat length turns a distance along the shadow back into one along
            // the ray.
            t = candidate.alongShadow / flatLength;
        }
        else
        {
            // Solves for where the ray crosses the collider's plane: from z = -10 with d.z = 0.8,
            // the plane z = 0 is reached at t = 12.5. A negative t lies behind the origin. Having
            // the shadow cross the collider is not enough, so the crossing point itself must lie
            // inside it.
            t = (z - ray.origin.z) / d.z;
            if (t < 0 || !w.OverlapPoint(candidate.collider, ray.GetPoint(t).xy()))
                continue;
        }
        // The limit is checked again in ray units, since the shadow search only bounds where the
        // shadow enters a collider, not where the ray crosses its plane.
        if (t > distance)
            continue;
        Vector2 point = ray.GetPoint(t).xy();
        hits.push_back({.collider = c,
                        .rigidbody = c->attachedRigidbody(),
                        .point = point,
                        .normal = (-flat).Normalized(),
                        .distance = t,
                        .fraction = std::isinf(distance) || distance == 0 ? 0 : t / distance,
                        .centroid = point});
    }
    // Candidates were gathered in shadow order, which can differ from the order along the ray when
    // the planes differ, so the hits are sorted by t here.
    OrderTies(hits);
    return hits;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, std::uint32_t layerMask)
{
    std::vector<RaycastHit2D> hits = GetRayIntersectionAll(ray, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

} // namespace Engine
