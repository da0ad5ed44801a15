// Queries over the world (casts, overlaps) and over single colliders (point test, closest points).

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace Engine
{

namespace
{

/// Longest cast: farther than any scene, short enough for float precision.
constexpr float MaxCastDistance = 1.0e6f;
/// Closer than this counts as touching.
constexpr float TouchDistance = 1.0e-5f;

// Tests the values in order and logs one warning at the first NaN or infinity, after which the
// callers return an empty result. Cast distances are not passed in here, because CastLength gives
// an infinite distance a meaning.
bool QueryInputFinite(const char* query, std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
        {
            Log::Warning("Physics: {} got a value that is not a finite number; nothing is hit", query);
            return false;
        }
    return true;
}

// Maps any requested distance into 0..MaxCastDistance: -3 and NaN become 0, 2.5 stays 2.5, and
// infinity becomes 1.0e6. A result of 0 tells the casts to test the start only.
float CastLength(float distance)
{
    // NaN needs its own test: it compares false with everything, so it would get past `<= 0` and
    // come out of std::min unchanged.
    if (std::isnan(distance) || distance <= 0)
        return 0;
    return std::min(distance, MaxCastDistance);
}

/// The skin Box2D keeps around polygons and edges; circles have none beyond their radius.
float Skin(const b2Shape* shape)
{
    // A circle's m_radius is its real size, so subtracting it would shrink the circle to a point.
    return shape->GetType() == b2Shape::e_circle ? 0.0f : shape->m_radius;
}

// World-space result of ProxyDistance: pointA belongs to the first proxy and pointB to the second.
// When the two overlap, distance is 0 and both points are the same.
struct Gjk
{
    float distance;
    b2Vec2 pointA, pointB;
};

// Runs one GJK query between two convex proxies. It reports no depth: overlapping proxies give 0,
// never a negative value, which is why Distance turns to OverlapDepth for those.
Gjk ProxyDistance(const b2DistanceProxy& a, const b2Transform& xfA, const b2DistanceProxy& b, const b2Transform& xfB)
{
    b2DistanceInput in;
    in.proxyA = a;
    in.proxyB = b;
    in.transformA = xfA;
    in.transformB = xfB;
    // With radii on, the distance is measured between the rounded surfaces, so a circle proxy can
    // be a single point plus a radius.
    in.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess; a count of 0 marks it as empty, so the
    // other, unset members are not used.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return {out.distance, out.pointA, out.pointB};
}

/// Collects the fixtures whose bounds overlap a box and pass the filter, deduplicated by collider.
struct FixtureCollector : b2QueryCallback
{
    // Both references must outlive the collector, so it is made as a local inside a single query.
    const PhysicsWorld::Impl& world;
    const QueryFilter& filter;
    std::vector<b2Fixture*> fixtures;
    FixtureCollector(const PhysicsWorld::Impl& w, const QueryFilter& f) : world(w), filter(f) {}
    bool ReportFixture(b2Fixture* f) override
    {
        if (world.Passes(f, filter))
            fixtures.push_back(f);
        // Returning false would end the broad-phase query early and lose the remaining fixtures.
        return true;
    }
};

/// The overlap of two shapes through their manifold, when GJK says they touch: the deepest point.
bool OverlapDepth(const b2Shape* a, const b2Transform& xfA, const b2Shape* b, const b2Transform& xfB,
                  ColliderDistance& out)
{
    // The count stays 0 when no collide function below fits the pair, such as edge against edge,
    // so that case returns false like a pair without contact.
    b2Manifold m;
    m.pointCount = 0;
    bool flip = false;
    auto type = [](const b2Shape* s) { return s->GetType(); };
    const b2Shape *first = a, *second = b;
    b2Transform xf1 = xfA, xf2 = xfB;
    // Box2D's collide functions take the "larger" kind first: polygon before circle, edge before both.
    if ((type(a) == b2Shape::e_circle && type(b) != b2Shape::e_circle) ||
        (type(a) == b2Shape::e_polygon && type(b) == b2Shape::e_edge))
    {
        // Shape and transform must be swapped together; flip records it so the normal and points
        // can be handed back in the caller's order.
        std::swap(first, second);
        std::swap(xf1, xf2);
        flip = true;
    }
    auto t1 = type(first), t2 = type(second);
    if (t1 == b2Shape::e_circle && t2 == b2Shape::e_circle)
        b2CollideCircles(&m, static_cast<const b2CircleShape*>(first), xf1, static_cast<const b2CircleShape*>(second),
                         xf2);
    else if (t1 == b2Shape::e_polygon && t2 == b2Shape::e_circle)
        b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(first), xf1,
                                  static_cast<const b2CircleShape*>(second), xf2);
    else if (t1 == b2Shape::e_polygon && t2 == b2Shape::e_polygon)
        b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(first), xf1,
                          static_cast<const b2PolygonShape*>(second), xf2);
    else if (t1 == b2Shape::e_edge && t2 == b2Shape::e_circle)
        b2CollideEdgeAndCircle(&m, static_cast<const b2EdgeShape*>(first), xf1,
                               static_cast<const b2CircleShape*>(second), xf2);
    else if (t1 == b2Shape::e_edge && t2 == b2Shape::e_polygon)
        b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(first), xf1,
                                static_cast<const b2PolygonShape*>(second), xf2);
    if (m.pointCount == 0)
        return false;
    // Gives the normal from first to second, and for each manifold point its separation (negative
    // when the skinned surfaces overlap) and the spot midway between the two surfaces.
    b2WorldManifold wm;
    wm.Initialize(&m, xf1, first->m_radius, xf2, second->m_radius);
    // The most negative separation is the deepest point; with a single point the loop does not run
    // and index 0 stands.
    int deepest = 0;
    for (int i = 1; i < m.pointCount; ++i)
        if (wm.separations[i] < wm.separations[deepest])
            deepest = i;
    // The manifold measures between skinned surfaces; take the skins off to measure the outlines.
    float skin1 = Skin(first), skin2 = Skin(second);
    b2Vec2 n = wm.normal, mid = wm.points[deepest];
    float sep = wm.separations[deepest];
    // Steps from the midpoint to each outline. With sep -0.03 and both skins 0.01, p1 is mid +
    // 0.005n and p2 is mid - 0.005n, so the outlines overlap by 0.01, matching sep + skin1 +
    // skin2.
    b2Vec2 p1 = mid - (0.5f * sep + skin1) * n, p2 = mid + (0.5f * sep + skin2) * n;
    // Skins can overlap while the outlines do not: sep -0.005 with skins of 0.01 each gives
    // +0.015. The clamp keeps the result of an overlap from turning positive.
    out.distance = std::min(sep + skin1 + skin2, 0.0f);
    // After a swap n points from b to a, so it is negated to keep the normal running from a to b.
    out.normal = FromB2(flip ? -n : n);
    out.pointA = FromB2(flip ? p2 : p1);
    out.pointB = FromB2(flip ? p1 : p2);
    return true;
}

} // namespace

// Set copies the shape's radius into the proxy, and taking the skin off leaves 0 for polygons and
// edges and the full radius for circles. The proxy points at the shape's own vertices, so the
// shape must outlive it.
b2DistanceProxy QueryProxy(const b2Shape* shape, int child)
{
    b2DistanceProxy proxy;
    proxy.Set(shape, child);
    proxy.m_radius -= Skin(shape);
    return proxy;
}

// A collider passes when the bit for its layer is set in the mask and, if it is a trigger, the
// filter asks for triggers. For example, layer 3 needs the bit with value 8.
bool PhysicsWorld::Impl::Passes(const b2Fixture* f, const QueryFilter& filter) const
{
    const ColliderSlot& c = colliders[ColliderIndexOf(f)];
    return (filter.layerMask >> c.layer & 1u) != 0 && (filter.hitTriggers || !c.isTrigger);
}

namespace
{

// Fills a hit from the collider's current side data. The fraction is the part of the cast
// travelled, 2.5 of 10 being 0.25, and is 0 for a cast without length to avoid dividing by zero.
// The centroid starts as the hit point; circle casts overwrite it with the circle's centre.
RayHit MakeHit(const PhysicsWorld::Impl& w, std::uint32_t collider, Vector2 point, Vector2 normal, float distance,
               float length)
{
    ContactSide side = w.SideOf(collider);
    return {.collider = side.collider,
            .body = side.body,
            .colliderUserId = side.colliderUserId,
            .bodyUserId = side.bodyUserId,
            .point = point,
            .normal = normal,
            .distance = distance,
            .fraction = length > 0 ? distance / length : 0,
            .centroid = point};
}

/// Keeps the nearest hit per collider, nearest first (ties by slot).
std::vector<RayHit> NearestPerCollider(std::vector<RayHit> hits)
{
    // Sorting by slot and then distance puts each collider's nearest hit first in its group, and
    // std::unique keeps that first one. Hits (slot 4, 3.0), (slot 2, 1.0), (slot 4, 1.0) become
    // slot 2 at 1.0 and slot 4 at 1.0.
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& x, const RayHit& y) {
                  return x.collider.index != y.collider.index ? x.collider.index < y.collider.index
                                                              : x.distance < y.distance;
              });
    hits.erase(std::unique(hits.begin(), hits.end(),
                           [](const RayHit& x, const RayHit& y) { return x.collider.index == y.collider.index; }),
               hits.end());
    // The sort must be stable: the list is in slot order here, and that order is what settles
    // equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RayHit& x, const RayHit& y) { return x.distance < y.distance; });
    return hits;
}

/// Colliders containing the start of a cast, as hits at distance 0.
void StartHits(const PhysicsWorld::Impl& w, Vector2 origin, Vector2 direction, float length, const QueryFilter& filter,
               std::vector<RayHit>& hits)
{
    // Box2D's ray cast does not report a circle or polygon that the ray starts inside, so these
    // colliders are looked up separately with a tiny box around the origin.
    FixtureCollector collect(w, filter);
    b2AABB box;
    box.lowerBound = ToB2(origin) - b2Vec2(TouchDistance, TouchDistance);
    box.upperBound = ToB2(origin) + b2Vec2(TouchDistance, TouchDistance);
    w.world.QueryAABB(&collect, box);
    // The box query only compares bounds, so the exact point test decides. The normal faces back
    // along the cast.
    for (b2Fixture* f : collect.fixtures)
        if (f->TestPoint(ToB2(origin)))
            hits.push_back(MakeHit(w, PhysicsWorld::Impl::ColliderIndexOf(f), origin, -direction, 0, length));
}

// Shared by RayCast and RayCastAll. It gathers hits at the start, then along the ray, and reduces
// them to one per collider, sorted by distance.
std::vector<RayHit> RayHits(const PhysicsWorld::Impl& w, Vector2 origin, Vector2 direction, float distance,
                            const QueryFilter& filter, bool all)
{
    std::vector<RayHit> hits;
    if (!QueryInputFinite("RayCast", {origin.x, origin.y, direction.x, direction.y}))
        return hits;
    Vector2 dir = direction.Normalized();
    float length = CastLength(distance);
    // Without a direction or length there is no ray to trace, and Box2D expects a ray of non-zero
    // length. The query then becomes a point test at the origin, even if the filter leaves out
    // start colliders.
    bool pointOnly = dir == Vector2{} || length == 0;
    if (filter.startInColliders || pointOnly)
        StartHits(w, origin, dir, length, filter, hits);
    // For a single result, a hit at the start has distance 0 and nothing along the ray can beat
    // it, so the trace is skipped.
    if (!pointOnly && (all || hits.empty()))
    {
        struct Callback : b2RayCastCallback
        {
            const PhysicsWorld::Impl& w;
            const QueryFilter& filter;
            bool all;
            float length;
            std::vector<RayHit>& hits;
            Callback(const PhysicsWorld::Impl& w_, const QueryFilter& f, bool a, float l, std::vector<RayHit>& h)
                : w(w_), filter(f), all(a), length(l), hits(h)
            {
            }
            float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override
            {
                if (!w.Passes(f, filter))
                    return -1; // ignore and go on
                hits.push_back(MakeHit(w, PhysicsWorld::Impl::ColliderIndexOf(f), FromB2(point), FromB2(normal),
                                       fraction * length, length));
                // The return value sets how far the ray goes on: 1 keeps its full length so that
                // all hits are seen, while the fraction clips it here so that farther fixtures are
                // dropped.
                return all ? 1 : fraction;
            }
        } callback(w, filter, all, length, hits);
        w.world.RayCast(&callback, ToB2(origin), ToB2(origin + dir * length));
    }
    return NearestPerCollider(std::move(hits));
}

} // namespace

std::optional<RayHit> PhysicsWorld::RayCast(Vector2 origin, Vector2 direction, float distance,
                                            const QueryFilter& filter) const
{
    std::vector<RayHit> hits = RayHits(*_impl, origin, direction, distance, filter, false);
    if (hits.empty())
        return std::nullopt;
    // RayHits returns the list nearest first, so the front is the answer.
    return hits.front();
}

std::vector<RayHit> PhysicsWorld::RayCastAll(Vector2 origin, Vector2 direction, float distance,
                                             const QueryFilter& filter) const
{
    return RayHits(*_impl, origin, direction, distance, filter, true);
}

std::optional<RayHit> PhysicsWorld::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                               const QueryFilter& filter) const
{
    // Hits arrive in no set order, so the best is kept as they come; on equal distances the lower
    // slot wins, which keeps the result independent of that order.
    std::optional<RayHit> best;
    CircleCastHits(origin, radius, direction, distance, filter,
                   [&](const RayHit& hit)
                   {
                       if (!best || hit.distance < best->distance ||
                           (hit.distance == best->distance && hit.collider.index < best->collider.index))
                           best = hit;
                   });
    return best;
}

std::vector<RayHit> PhysicsWorld::CircleCastAll(Vector2 origin, float radius, Vector2 direction, float distance,
                                                const QueryFilter& filter) const
{
    std::vector<RayHit> hits;
    CircleCastHits(origin, radius, direction, distance, filter, [&](const RayHit& hit) { hits.push_back(hit); });
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b)
              { return a.distance != b.distance ? a.distance < b.distance : a.collider.index < b.collider.index; });
    return hits;
}

// Common part of CircleCast and CircleCastAll: it passes each hit to `consider` as it is found,
// unsorted, and the callers choose or sort. Candidates come from a box around the whole sweep,
// then each child shape is tested exactly.
void PhysicsWorld::CircleCastHits(Vector2 origin, float radius, Vector2 direction, float distance,
                                  const QueryFilter& filter, const std::function<void(const RayHit&)>& consider) const
{
    const Impl& w = *_impl;
    if (!QueryInputFinite("CircleCast", {origin.x, origin.y, radius, direction.x, direction.y}))
        return;
    // A negative radius is treated as 0, which sweeps a point.
    radius = std::max(radius, 0.0f);
    Vector2 dir = direction.Normalized();
    float length = dir == Vector2{} ? 0 : CastLength(distance);
    Vector2 end = origin + dir * length;

    FixtureCollector collect(w, filter);
    b2AABB box;
    // Bounds of the circle over its whole path: from (0, 0) to (10, 0) with radius 1 the box runs
    // from (-1, -1) to (11, 1).
    box.lowerBound = b2Vec2(std::min(origin.x, end.x) - radius, std::min(origin.y, end.y) - radius);
    box.upperBound = b2Vec2(std::max(origin.x, end.x) + radius, std::max(origin.y, end.y) + radius);
    w.world.QueryAABB(&collect, box);

    // The circle is one vertex at the local origin plus a radius; the transform places it. The
    // proxy keeps a pointer to `center`, so that variable must live until the loop ends.
    b2DistanceProxy circle;
    b2Vec2 center(0, 0);
    circle.Set(&center, 1, radius);
    const b2Transform start(ToB2(origin), b2Rot(0));

    for (b2Fixture* f : collect.fixtures)
    {
        const b2Shape* shape = f->GetShape();
        const b2Transform& xf = f->GetBody()->GetTransform();
        std::uint32_t ci = Impl::ColliderIndexOf(f);
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
        {
            b2DistanceProxy proxy = QueryProxy(shape, child);
            Gjk at = ProxyDistance(proxy, xf, circle, start);
            // The circle already touches this child, so there is no sweep to measure. It is a hit
            // at distance 0 if the filter wants start colliders; otherwise the child is passed
            // over.
            if (at.distance <= TouchDistance)
            {
                if (filter.startInColliders)
                {
                    RayHit hit = MakeHit(w, ci, FromB2(at.pointA), -dir, 0, length);
                    hit.centroid = origin;
                    consider(hit);
                }
                continue;
            }
            if (length == 0)
                continue;
            // Proxy A stands still and proxy B, the circle, moves by translationB. Lambda is the
            // part of that move made before touching: 0.25 of length 8 is a distance of 2.
            b2ShapeCastInput in;
            in.proxyA = proxy;
            in.proxyB = circle;
            in.transformA = xf;
            in.transformB = start;
            in.translationB = ToB2(dir * length);
            b2ShapeCastOutput out;
            if (!b2ShapeCast(&out, &in))
                continue;
            RayHit hit = MakeHit(w, ci, FromB2(out.point), FromB2(out.normal), out.lambda * length, length);
            // The circle's centre at the moment of contact, while `point` lies where the surfaces
            // meet.
            hit.centroid = origin + dir * hit.distance;
            consider(hit);
        }
    }
}

namespace
{

// Turns slot indices into handles in ascending slot order, each once. A collider with several
// fixtures can be in the input several times, and std::unique needs equal indices side by side,
// hence the sort.
std::vector<ColliderHandle> SortedColliders(const PhysicsWorld::Impl& w, const std::vector<std::uint32_t>& indices)
{
    std::vector<std::uint32_t> sorted = indices;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<ColliderHandle> out;
    out.reserve(sorted.size());
    for (std::uint32_t i : sorted)
        out.push_back(w.ColliderHandleOf(i));
    return out;
}

std::vector<ColliderHandle> PointOverlaps(const PhysicsWorld::Impl& w, Vector2 point, const QueryFilter& filter)
{
    if (!QueryInputFinite("OverlapPoint", {point.x, point.y}))
        return {};
    FixtureCollector collect(w, filter);
    b2AABB box;
    box.lowerBound = ToB2(point) - b2Vec2(TouchDistance, TouchDistance);
    box.upperBound = ToB2(point) + b2Vec2(TouchDistance, TouchDistance);
    w.world.QueryAABB(&collect, box);
    std::vector<std::uint32_t> found;
    for (b2Fixture* f : collect.fixtures)
        if (f->TestPoint(ToB2(point)))
            found.push_back(PhysicsWorld::Impl::ColliderIndexOf(f));
    return SortedColliders(w, found);
}

// A collider counts when the gap between its outline and the circle is at most TouchDistance, so
// bare contact is included. A negative radius acts as 0.
std::vector<ColliderHandle> CircleOverlaps(const PhysicsWorld::Impl& w, Vector2 center, float radius,
                                           const QueryFilter& filter)
{
    if (!QueryInputFinite("OverlapCircle", {center.x, center.y, radius}))
        return {};
    radius = std::max(radius, 0.0f);
    FixtureCollector collect(w, filter);
    b2AABB box;
    box.lowerBound = ToB2(center) - b2Vec2(radius, radius);
    box.upperBound = ToB2(center) + b2Vec2(radius, radius);
    w.world.QueryAABB(&collect, box);
    b2DistanceProxy circle;
    b2Vec2 origin(0, 0);
    circle.Set(&origin, 1, radius);
    const b2Transform at(ToB2(center), b2Rot(0));
    std::vector<std::uint32_t> found;
    for (b2Fixture* f : collect.fixtures)
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (ProxyDistance(QueryProxy(f->GetShape(), child), f->GetBody()->GetTransform(), circle, at).distance <=
                TouchDistance)
            {
                found.push_back(PhysicsWorld::Impl::ColliderIndexOf(f));
                // One touching child is enough for this fixture.
                break;
            }
    return SortedColliders(w, found);
}

} // namespace

ColliderHandle PhysicsWorld::OverlapPoint(Vector2 point, const QueryFilter& filter) const
{
    std::vector<ColliderHandle> all = PointOverlaps(*_impl, point, filter);
    // The list is in slot order, so of several overlapping colliders the one with the lowest slot
    // is returned, and a default handle when there is none.
    return all.empty() ? ColliderHandle{} : all.front();
}

std::vector<ColliderHandle> PhysicsWorld::OverlapPointAll(Vector2 point, const QueryFilter& filter) const
{
    return PointOverlaps(*_impl, point, filter);
}

ColliderHandle PhysicsWorld::OverlapCircle(Vector2 center, float radius, const QueryFilter& filter) const
{
    std::vector<ColliderHandle> all = CircleOverlaps(*_impl, center, radius, filter);
    return all.empty() ? ColliderHandle{} : all.front();
}

std::vector<ColliderHandle> PhysicsWorld::OverlapCircleAll(Vector2 center, float radius,
                                                           const QueryFilter& filter) const
{
    return CircleOverlaps(*_impl, center, radius, filter);
}

// Measures the outline from the shapes themselves instead of taking Box2D's fixture bounds, which
// include the skin. A handle that finds no slot, or a disabled collider, which has no fixtures,
// gives an empty Rect.
Rect PhysicsWorld::GetBounds(ColliderHandle collider) const
{
    const ColliderSlot* c = _impl->Find(collider);
    if (!c || c->fixtures.empty())
        return {};
    // Starting from inverted infinities lets the first point set both corners.
    b2Vec2 lo(INFINITY, INFINITY), hi(-INFINITY, -INFINITY);
    auto grow = [&](b2Vec2 p, float r)
    {
        lo = b2Min(lo, p - b2Vec2(r, r));
        hi = b2Max(hi, p + b2Vec2(r, r));
    };
    for (const b2Fixture* f : c->fixtures)
    {
        const b2Transform& xf = f->GetBody()->GetTransform();
        const b2Shape* s = f->GetShape();
        switch (s->GetType())
        {
        case b2Shape::e_circle:
            // A circle adds its centre widened by the radius; polygon and edge vertices are added
            // with 0, leaving their skin out.
            grow(b2Mul(xf, static_cast<const b2CircleShape*>(s)->m_p), s->m_radius);
            break;
        case b2Shape::e_polygon:
        {
            const auto* p = static_cast<const b2PolygonShape*>(s);
            for (int32 i = 0; i < p->m_count; ++i)
                grow(b2Mul(xf, p->m_vertices[i]), 0);
            break;
        }
        case b2Shape::e_edge:
        {
            const auto* e = static_cast<const b2EdgeShape*>(s);
            grow(b2Mul(xf, e->m_vertex1), 0);
            grow(b2Mul(xf, e->m_vertex2), 0);
            break;
        }
        default:
            break;
        }
    }
    // Rect takes a corner and a size: corners (1, 2) and (4, 3) give {1, 2, 3, 1}.
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Unlike the world queries, this returns false for a value that is not finite without logging. A
// disabled collider has no fixtures, so the loop finds nothing.
bool PhysicsWorld::OverlapPoint(ColliderHandle collider, Vector2 point) const
{
    const ColliderSlot* c = _impl->Find(collider);
    if (!c || !IsFinite(point))
        return false;
    for (const b2Fixture* f : c->fixtures)
        if (f->TestPoint(ToB2(point)))
            return true;
    return false;
}

Vector2 PhysicsWorld::ClosestPoint(ColliderHandle collider, Vector2 point) const
{
    const ColliderSlot* c = _impl->Find(collider);
    // The point itself is returned when there is nothing to measure or it lies inside. The inside
    // test must come first, as GJK gives a midpoint on overlap: for a circle of radius 2 at the
    // origin and point (1, 0) it would answer (0.5, 0).
    if (!c || c->fixtures.empty() || !IsFinite(point) || OverlapPoint(collider, point))
        return point;
    b2DistanceProxy dot;
    b2Vec2 origin(0, 0);
    dot.Set(&origin, 1, 0);
    const b2Transform at(ToB2(point), b2Rot(0));
    Gjk best{INFINITY, b2Vec2_zero, b2Vec2_zero};
    for (const b2Fixture* f : c->fixtures)
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
        {
            Gjk g = ProxyDistance(QueryProxy(f->GetShape(), child), f->GetBody()->GetTransform(), dot, at);
            if (g.distance < best.distance)
                best = g;
        }
    // The collider's proxy was passed first, so pointA is the point on its outline.
    return FromB2(best.pointA);
}

// Compares every child of one collider with every child of the other and keeps the smallest signed
// distance. The result stays invalid for a missing or disabled collider, or when both handles are
// the same.
ColliderDistance PhysicsWorld::Distance(ColliderHandle a, ColliderHandle b) const
{
    const ColliderSlot* ca = _impl->Find(a);
    const ColliderSlot* cb = _impl->Find(b);
    ColliderDistance result;
    if (!ca || !cb || ca->fixtures.empty() || cb->fixtures.empty() || a == b)
        return result;
    result.isValid = true;
    result.distance = INFINITY;
    for (const b2Fixture* fa : ca->fixtures)
        for (const b2Fixture* fb : cb->fixtures)
        {
            const b2Transform& xfA = fa->GetBody()->GetTransform();
            const b2Transform& xfB = fb->GetBody()->GetTransform();
            for (int32 i = 0; i < fa->GetShape()->GetChildCount(); ++i)
                for (int32 j = 0; j < fb->GetShape()->GetChildCount(); ++j)
                {
                    Gjk g = ProxyDistance(QueryProxy(fa->GetShape(), i), xfA, QueryProxy(fb->GetShape(), j), xfB);
                    ColliderDistance d;
                    // Apart, GJK gives the gap and the normal runs from a to b. Touching or
                    // overlapping, OverlapDepth supplies a distance of 0 or below, and if it finds
                    // no manifold point the pair counts as touching at 0.
                    if (g.distance > TouchDistance)
                    {
                        d.distance = g.distance;
                        d.pointA = FromB2(g.pointA);
                        d.pointB = FromB2(g.pointB);
                        d.normal = (d.pointB - d.pointA).Normalized();
                    }
                    else if (!OverlapDepth(fa->GetShape(), xfA, fb->GetShape(), xfB, d))
                    {
                        d.distance = 0;
                        d.pointA = FromB2(g.pointA);
                        d.pointB = FromB2(g.pointB);
                    }
                    // Overlaps are negative, so the deepest one beats any gap: of 0.3, -0.05 and
                    // -0.2 the last is kept.
                    if (d.distance < result.distance)
                    {
                        // The assignment below replaces the whole result, so the flag has to be
                        // set on `d` first.
                        d.isValid = true;
                        result = d;
                    }
                }
        }
    return result;
}

} // namespace Engine
