/*
 * Checks the questions a physics world can answer about its colliders: ray and circle casts,
 * overlaps, distances, closest points and bounds, and where shapes end up. The cast and overlap
 * tests share one row of three boxes and vary the start, layer mask and trigger option. Most tests
 * run no step, so a query must see a collider as soon as it is created, changed or destroyed. The
 * edge chain test does step, to let bodies come to rest on the chain. The last test covers the Ray
 * type, which needs no world.
 */
#include "PhysicsTestSupport.h"

#include "engine/math/Ray.h"

using namespace Engine;
using Testing::PhysicsTest;

namespace
{

void ExpectNear(Vector2 actual, Vector2 expected, float eps = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
}

/// Three unit boxes in a row along x at 2, 4 and 6, on layers 0, 3 and 5; the middle one a trigger.
class PhysicsQuery : public PhysicsTest
{
protected:
    ColliderHandle near_, middle, far_;
    PhysicsQuery()
    {
        // The boxes cover x from 1.5 to 2.5, 3.5 to 4.5 and 5.5 to 6.5, each reaching half a unit
        // above and below y = 0. The distances expected in the tests follow from these faces.
        near_ = StaticBox(1, {2, 0}, {1, 1}, 0);
        middle = StaticBox(2, {4, 0}, {1, 1}, 3, true);
        far_ = StaticBox(3, {6, 0}, {1, 1}, 5);
    }
};

TEST_F(PhysicsQuery, RayCastHitsTheNearestColliderOnTheMask)
{
    struct Case
    {
        std::uint32_t mask;
        bool hitTriggers;
        std::uint64_t expected; // 0: nothing
        float distance;
    };
    // From the origin the distance is that of the box's left face, such as 2 - 0.5 = 1.5. The mask
    // ~1u leaves out layer 0, so the ray passes the first box; with triggers off as well it passes
    // the second and meets the third at 5.5.
    const Case cases[] = {
        {PhysicsLayers::AllLayers, true, 1, 1.5f},
        {~1u, true, 2, 3.5f},
        {~1u, false, 3, 5.5f},
        {1u << 5, true, 3, 5.5f},
        {1u << 7, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::optional<RayHit> hit =
            world.RayCast({0, 0}, {1, 0}, 100, {.layerMask = c.mask, .hitTriggers = c.hitTriggers});
        if (c.expected == 0)
        {
            EXPECT_FALSE(hit) << c.mask;
            // An empty result has no fields to read, so the checks below are skipped.
            continue;
        }
        ASSERT_TRUE(hit) << c.mask;
        EXPECT_EQ(hit->colliderUserId, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        ExpectNear(hit->normal, {-1, 0});
        ExpectNear(hit->point, {c.distance, 0});
    }
    EXPECT_FALSE(world.RayCast({0, 0}, {1, 0}, 1.4f)); // too short
    std::vector<RayHit> all = world.RayCastAll({0, 0}, {1, 0}, 100);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].colliderUserId, 1u);
    EXPECT_EQ(all[2].colliderUserId, 3u);
    // The fraction is the distance over the ray's length, 5.5 / 100.
    EXPECT_NEAR(all[2].fraction, 0.055f, 1e-5f);
}

TEST_F(PhysicsQuery, RaysStartingInsideAColliderAndZeroRaysTestTheStartPoint)
{
    // The start is the centre of the first box. Such a hit has no face to take a normal from, so
    // the normal points back against the ray.
    std::optional<RayHit> inside = world.RayCast({2, 0}, {1, 0}, 100);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->collider, near_);
    EXPECT_EQ(inside->distance, 0.0f);
    ExpectNear(inside->normal, {-1, 0});
    // With this option off, the box around the start is passed over altogether and the next one
    // along is hit.
    std::optional<RayHit> skipped = world.RayCast({2, 0}, {1, 0}, 100, {.startInColliders = false});
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->collider, middle);

    // A ray with no direction is a point test, as touches use it.
    std::optional<RayHit> point = world.RayCast({6.2f, 0.3f}, {0, 0}, 5000, {.layerMask = 1u << 5});
    ASSERT_TRUE(point);
    EXPECT_EQ(point->collider, far_);
    EXPECT_FALSE(world.RayCast({6.2f, 0.3f}, {0, 0}, 5000, {.layerMask = 1u}));
    EXPECT_FALSE(world.RayCast({3, 3}, {0, 0}, 5000));
}

TEST_F(PhysicsQuery, CircleCastTouchesTheFirstColliderOnItsWay)
{
    std::optional<RayHit> hit = world.CircleCast({0, 0}, 0.25f, {1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, near_);
    // The distance is how far the centre travels: the circle touches the face at 1.5 when its
    // centre is at 1.5 - 0.25 = 1.25. The hit's point is on the box, while its centroid is that
    // centre.
    EXPECT_NEAR(hit->distance, 1.25f, 0.02f);
    ExpectNear(hit->point, {1.5f, 0}, 0.02f);
    ExpectNear(hit->normal, {-1, 0}, 1e-3f);
    ExpectNear(hit->centroid, {1.25f, 0}, 0.02f);

    // Passing above the boxes: a circle whose edge grazes their tops within its radius.
    std::optional<RayHit> grazing = world.CircleCast({0, 0.7f}, 0.25f, {1, 0}, 10);
    ASSERT_TRUE(grazing);
    ExpectNear(grazing->normal, {-0.6f, 0.8f}, 0.05f); // off the top left corner
    EXPECT_FALSE(world.CircleCast({0, 0.8f}, 0.25f, {1, 0}, 10));

    std::optional<RayHit> masked = world.CircleCast({0, 0}, 0.25f, {1, 0}, 10, {.layerMask = 1u << 5});
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->collider, far_);
    EXPECT_NEAR(masked->distance, 5.25f, 0.02f);

    // Starting in a collider.
    std::optional<RayHit> start = world.CircleCast({2.6f, 0}, 0.25f, {1, 0}, 10);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->collider, near_);
    EXPECT_EQ(start->distance, 0.0f);

    // All of them, nearest first: the one containing the start, then the others along the way.
    std::vector<RayHit> all = world.CircleCastAll({2.6f, 0}, 0.25f, {1, 0}, 10);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, near_);
    EXPECT_EQ(all[1].collider, middle);
    // The second box's face is at 3.5, so the centre moves 3.5 - 0.25 - 2.6 = 0.65.
    EXPECT_NEAR(all[1].distance, 0.65f, 0.02f);
    EXPECT_EQ(all[2].collider, far_);
    EXPECT_TRUE(world.CircleCastAll({0, 3}, 0.25f, {1, 0}, 10).empty());
}

TEST_F(PhysicsQuery, OverlapsHonourMasksAndTriggers)
{
    EXPECT_EQ(world.OverlapPoint(Vector2{4.4f, 0.4f}), middle);
    // A null handle stands for no hit, whether the trigger option, the mask or the place rules the
    // collider out.
    EXPECT_EQ(world.OverlapPoint(Vector2{4.4f, 0.4f}, {.hitTriggers = false}), ColliderHandle{});
    EXPECT_EQ(world.OverlapPoint(Vector2{4.4f, 0.4f}, {.layerMask = 1u}), ColliderHandle{});
    EXPECT_EQ(world.OverlapPoint(Vector2{4.6f, 0}), ColliderHandle{});

    // A circle between the boxes reaching both neighbours.
    EXPECT_EQ(world.OverlapCircleAll({3, 0}, 0.6f), (std::vector<ColliderHandle>{near_, middle}));
    EXPECT_EQ(world.OverlapCircleAll({3, 0}, 0.45f), std::vector<ColliderHandle>{});
    EXPECT_EQ(world.OverlapCircle({3, 0}, 0.6f, {.layerMask = 1u << 3}), middle);
    EXPECT_EQ(world.OverlapCircle({3, 0}, 0.6f, {.layerMask = 1u << 5}), ColliderHandle{});
}

TEST_F(PhysicsQuery, BadQueryInputHitsNothingWithAWarning)
{
    EXPECT_FALSE(world.RayCast({NAN, 0}, {1, 0}, 10));
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Physics: RayCast got a value that is not a finite number; nothing is hit"));
    // Infinity is accepted as a length, unlike NAN in a position; a negative length finds nothing.
    EXPECT_TRUE(world.RayCast({0, 0}, {1, 0}, INFINITY)); // an endless ray is a long one
    EXPECT_FALSE(world.RayCast({0, 0}, {1, 0}, -1));
}

TEST_F(PhysicsTest, ClosestPointsBetweenColliders)
{
    ColliderHandle box = StaticBox(1, {0, 0}, {2, 2});
    ColliderHandle circle =
        world.CreateCollider({.shape = ColliderShape::Circle(0.5f), .position = {3, 0}, .userId = 2});
    // The box's right face is at 1 and the circle's left edge at 3 - 0.5 = 2.5, leaving 1.5. The
    // normal points from the first collider to the second, so swapping the arguments below flips
    // it but keeps the distance.
    ColliderDistance d = world.Distance(box, circle);
    ASSERT_TRUE(d.isValid);
    EXPECT_NEAR(d.distance, 1.5f, 1e-4f);
    ExpectNear(d.pointA, {1, 0});
    ExpectNear(d.pointB, {2.5f, 0});
    ExpectNear(d.normal, {1, 0});
    EXPECT_FALSE(d.IsOverlapped());

    // This box starts at x = 0.75, so it overlaps by 0.25 along x but by 1.3 along y. The shorter
    // way out decides: the distance is -0.25, the normal lies along x, and each point is on its
    // own collider's face.
    ColliderHandle overlapping = StaticBox(3, {1.25f, 0.2f}, {1, 1});
    ColliderDistance o = world.Distance(box, overlapping);
    ASSERT_TRUE(o.isValid);
    EXPECT_TRUE(o.IsOverlapped());
    EXPECT_NEAR(o.distance, -0.25f, 1e-3f);
    ExpectNear(o.normal, {1, 0});
    EXPECT_NEAR(o.pointA.x, 1.0f, 1e-3f);
    EXPECT_NEAR(o.pointB.x, 0.75f, 1e-3f);

    ColliderDistance swapped = world.Distance(circle, box);
    EXPECT_NEAR(swapped.distance, 1.5f, 1e-4f);
    ExpectNear(swapped.normal, {-1, 0});

    world.DestroyCollider(circle);
    // A destroyed collider gives an invalid result, so isValid must be checked before the other
    // fields are used.
    EXPECT_FALSE(world.Distance(box, circle).isValid);
}

TEST_F(PhysicsTest, AColliderTestsPointsAndFindsItsClosestPoint)
{
    // An L: the notch at the top right is outside.
    ColliderHandle l = world.CreateCollider(
        {.shape = ColliderShape::Polygon({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}), .userId = 1});
    EXPECT_TRUE(world.OverlapPoint(l, {1, 3}));
    EXPECT_TRUE(world.OverlapPoint(l, {3, 1}));
    EXPECT_FALSE(world.OverlapPoint(l, {3, 3}));
    // The point lies in the notch, 1 from the side at x = 2 and 1.5 from the one at y = 2, so the
    // nearer side wins. The next point is beyond a corner and gets the corner itself.
    ExpectNear(world.ClosestPoint(l, {3, 3.5f}), {2, 3.5f});
    ExpectNear(world.ClosestPoint(l, {5, -1}), {4, 0});
    ExpectNear(world.ClosestPoint(l, {1, 1}), {1, 1}); // inside: the point itself
    Rect bounds = world.GetBounds(l);
    EXPECT_EQ(bounds, (Rect{0, 0, 4, 4}));

    // Run-time points: the L becomes a small triangle.
    world.SetPoints(l, {{0, 0}, {1, 0}, {0, 1}});
    EXPECT_FALSE(world.OverlapPoint(l, {1, 3}));
    EXPECT_TRUE(world.OverlapPoint(l, {0.2f, 0.2f}));
    // Three points on one line enclose nothing. The collider then has no shape at all instead of
    // keeping the earlier triangle, as the last check shows.
    world.SetPoints(l, {{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Physics: polygon collider 1 has no outline with an area; it touches nothing"));
    EXPECT_FALSE(world.OverlapPoint(l, {0.2f, 0.2f}));
}

TEST_F(PhysicsTest, ColliderFramesAndOffsetsPlaceShapes)
{
    BodyHandle body = world.CreateBody({.type = BodyType::Kinematic, .position = {10, 0}, .rotation = 90});
    ColliderHandle box = world.CreateCollider(
        {.shape = ColliderShape::Box({2, 1}), .body = body, .position = {1, 0}, .offset = {0, 1}, .userId = 1});
    // The body turns the frame: local (1, 0) is world (0, 1) from the body; the offset (0, 1) then turns to (-1, 0).
    EXPECT_TRUE(world.OverlapPoint(box, {9, 1}));
    // The quarter turn stands the 2 by 1 box on end, so its bounds are 1 wide.
    EXPECT_EQ(world.GetBounds(box).width, 1.0f);

    ColliderHandle capsule = world.CreateCollider(
        {.shape = ColliderShape::Capsule({1, 3}), .position = {0, 10}, .rotation = 0, .userId = 2});
    EXPECT_TRUE(world.OverlapPoint(capsule, {0, 11.4f}));
    // The cap is centred at (0, 11) with radius 0.5. This point is about 0.6 from there and so
    // outside, although a plain 1 by 3 box would contain it.
    EXPECT_FALSE(world.OverlapPoint(capsule, {0.45f, 11.4f})); // the rounded end
    EXPECT_TRUE(world.OverlapPoint(capsule, {0.45f, 10}));
    // Turned by 90 degrees, the capsule reaches 1.5 along x, which brings 1.4 inside.
    world.SetColliderFrame(capsule, {0, 20}, 90);
    EXPECT_TRUE(world.OverlapPoint(capsule, {1.4f, 20}));
}

TEST_F(PhysicsTest, EdgeChainsAreSolidFromBothSides)
{
    ColliderHandle edge = world.CreateCollider({.shape = ColliderShape::Edge({{-5, 0}, {0, 0}, {5, 0}}), .userId = 1});
    // The negative gravity scale makes this body fall upwards, so it meets the chain from below
    // while the other lands from above. Each comes to rest one radius, 0.25, from the line.
    BodyHandle up = world.CreateBody({.position = {1, -1.5f}, .gravityScale = -1});
    world.CreateCollider({.shape = ColliderShape::Circle(0.25f), .body = up, .userId = 2});
    BodyHandle down = world.CreateBody({.position = {-1, 1.5f}});
    world.CreateCollider({.shape = ColliderShape::Circle(0.25f), .body = down, .userId = 3});
    Steps(60);
    EXPECT_NEAR(world.GetBodyPosition(up).y, -0.25f, 0.03f);
    EXPECT_NEAR(world.GetBodyPosition(down).y, 0.25f, 0.03f);
    // A chain has no inside, so even a point on the line does not overlap it.
    EXPECT_FALSE(world.OverlapPoint(edge, {0, 0}));
    std::optional<RayHit> hit = world.RayCast({3, -2}, {0, 1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, edge);
    // The normal faces the side the ray came from, here below.
    ExpectNear(hit->normal, {0, -1});

    // The chain closed into a loop, as run-time colliders make it.
    world.SetPoints(edge, {{0, 0}, {4, 0}, {0, 3}, {0, 0}});
    EXPECT_EQ(world.GetPoints(edge).size(), 4u);
    // The nearest side runs from (0, 3) back to (0, 0), the one the repeated first point closes.
    // The query point is inside the loop but is not returned itself, as it would be for a polygon.
    ExpectNear(world.ClosestPoint(edge, {0.5f, 1}), {0, 1});
}

TEST(Ray, MeetsTheZPlane)
{
    // The direction is brought to length 1 on construction, so distances along the ray are in
    // world units whatever length was passed in.
    Ray camera({1, 2, -10}, {0, 0, 2});
    EXPECT_EQ(camera.direction, (Vector3{0, 0, 1}));
    ASSERT_TRUE(camera.PointOnPlaneZ());
    EXPECT_EQ(*camera.PointOnPlaneZ(), (Vector2{1, 2}));
    EXPECT_FALSE(camera.PointOnPlaneZ(0, 5)); // beyond the cast's length
    EXPECT_EQ(*camera.DistanceToPlaneZ(-4), 6.0f);

    Ray slanted({0, 0, -10}, {1, 0, 1});
    // The plane is 10 away in z and the ray gains as much x as z, so it arrives at x = 10.
    ExpectNear(*slanted.PointOnPlaneZ(), {10, 0});
    EXPECT_FALSE(Ray({0, 0, -10}, {0, 0, -1}).PointOnPlaneZ()); // pointing away
    EXPECT_FALSE(Ray({0, 0, -10}, {1, 0, 0}).PointOnPlaneZ());  // parallel
    // This ray is parallel too, but it starts on the plane, so its own origin is the answer.
    EXPECT_EQ(*Ray({3, 4, 0}, {1, 0, 0}).PointOnPlaneZ(), (Vector2{3, 4}));
}

} // namespace
