/*
 * Checks how a physics world moves bodies, reports contacts and treats handles, and how outlines
 * are cut into convex pieces. The world tests create bodies and colliders, advance time in steps
 * of 0.02 seconds, then read back positions, velocities or recorded events. Events come from the
 * fixture's listener, which files them by user id, so a pair is looked up by the ids given at
 * creation. Refused input is checked by its log text together with the state it must leave alone.
 * The geometry test needs no world.
 */
#include "PhysicsTestSupport.h"

#include "engine/physics/PolygonGeometry.h"

using namespace Engine;
using Testing::PhysicsTest;
using E = ContactEvent;

namespace
{

TEST_F(PhysicsTest, BodiesFollowGravityScaleVelocityAndImpulses)
{
    world.SetGravity({0, -10});
    BodyHandle falling = world.CreateBody({.position = {0, 0}});
    BodyHandle floating = world.CreateBody({.position = {5, 0}, .gravityScale = 0});
    BodyHandle pushed = world.CreateBody({.position = {10, 0}, .gravityScale = 0});
    for (BodyHandle b : {falling, floating, pushed})
        world.CreateCollider({.shape = ColliderShape::Box({1, 1}), .body = b}); // mass 1
    EXPECT_NEAR(world.GetMass(pushed), 1.0f, 1e-5f);

    world.AddForce(pushed, {2, 0}, ForceMode::Impulse);
    EXPECT_NEAR(world.GetVelocity(pushed).x, 2.0f, 1e-5f); // at once
    // A plain force acts over time: 50 on a mass of 1 for one 0.02 second step gives 50 * 0.02 = 1
    // of speed. Were it kept up for all 50 steps, the speed would reach 50.
    world.AddForce(floating, {0, 50});                     // over the next step only
    Steps(50);                                             // one second
    EXPECT_NEAR(world.GetVelocity(falling).y, -10.0f, 0.01f);
    EXPECT_NEAR(world.GetBodyPosition(pushed).x, 12.0f, 0.01f);
    EXPECT_NEAR(world.GetVelocity(floating).y, 1.0f, 1e-4f);

    // A force off the centre spins; frozen rotation does not.
    world.SetConstraints(floating, BodyConstraints::FreezeRotation);
    world.AddForceAtPosition(floating, {0, 10}, {5.5f, 0}, ForceMode::Impulse);
    // This body has drifted 2 units to x = 12, so the point at 12.5 lies half a unit right of its
    // centre and an upward push there turns it in the positive direction.
    world.AddForceAtPosition(pushed, {0, 10}, {10.5f + 2, 0}, ForceMode::Impulse);
    EXPECT_EQ(world.GetAngularVelocity(floating), 0.0f);
    EXPECT_GT(world.GetAngularVelocity(pushed), 0.0f);
}

TEST_F(PhysicsTest, FrozenAxesHoldTheirCoordinate)
{
    BodyHandle body = world.CreateBody({.position = {0, 5}, .velocity = {3, 0}});
    world.CreateCollider({.shape = ColliderShape::Circle(0.5f), .body = body});
    world.SetConstraints(body, BodyConstraints::FreezePositionY);
    // Ten steps are 0.2 seconds, so a speed of 3 takes x to 0.6 while y is held against gravity.
    // The exact comparison of y rules out even a slight sag.
    Steps(10);
    EXPECT_EQ(world.GetBodyPosition(body).y, 5.0f);
    EXPECT_NEAR(world.GetBodyPosition(body).x, 0.6f, 1e-3f);
    world.SetConstraints(body, BodyConstraints::FreezePosition);
    Steps(5);
    EXPECT_NEAR(world.GetBodyPosition(body).x, 0.6f, 1e-3f);
    world.SetBodyPosition(body, {2, 2}); // setting it moves the frozen coordinate too
    Steps(5);
    EXPECT_EQ(world.GetBodyPosition(body), (Vector2{2, 2}));
    world.SetConstraints(body, BodyConstraints::None);
    Steps(5);
    EXPECT_LT(world.GetBodyPosition(body).y, 2.0f);
}

TEST_F(PhysicsTest, KinematicMoveReachesItsTargetAndPushes)
{
    BodyHandle paddle = world.CreateBody({.type = BodyType::Kinematic, .position = {0, 0}});
    world.CreateCollider({.shape = ColliderShape::Box({1, 1}), .body = paddle});
    // The ball's left edge starts at 0.75 and the paddle's right face at 0.5, so contact comes
    // about halfway through the ten moves.
    BodyHandle ball = world.CreateBody({.position = {1.0f, 0}, .gravityScale = 0});
    world.CreateCollider({.shape = ColliderShape::Circle(0.25f), .body = ball});
    for (int i = 1; i <= 10; ++i)
    {
        // A new target is given before each step. Covering 0.05 in 0.02 seconds amounts to 2.5
        // units per second, which is what the ball feels although the paddle's own velocity reads
        // 0.
        world.MoveBodyPosition(paddle, {0.05f * float(i), 0});
        world.Step(Dt);
    }
    EXPECT_NEAR(world.GetBodyPosition(paddle).x, 0.5f, 1e-4f);
    EXPECT_EQ(world.GetVelocity(paddle), (Vector2{0, 0})); // its own velocity is untouched
    EXPECT_GT(world.GetVelocity(ball).x, 0.5f);            // pushed along

    world.MoveBodyRotation(paddle, 45);
    world.Step(Dt);
    EXPECT_NEAR(world.GetBodyRotation(paddle), 45.0f, 1e-3f);
    world.SetBodyType(paddle, BodyType::Static);
    EXPECT_EQ(world.GetBodyType(paddle), BodyType::Static);
}

TEST_F(PhysicsTest, SleepingAndWaking)
{
    BodyHandle body = world.CreateBody({.velocity = {1, 0}, .gravityScale = 0});
    world.CreateCollider({.shape = ColliderShape::Circle(0.5f), .body = body});
    // Putting a body to sleep drops its velocity, so the three steps below leave it exactly where
    // it was.
    world.Sleep(body);
    EXPECT_FALSE(world.IsAwake(body));
    EXPECT_EQ(world.GetVelocity(body), (Vector2{0, 0}));
    Steps(3);
    EXPECT_EQ(world.GetBodyPosition(body), (Vector2{0, 0}));
    world.WakeUp(body);
    EXPECT_TRUE(world.IsAwake(body));
    // The following 60 steps are 1.2 seconds without gravity or contacts, so nothing but this
    // setting is there to keep the body awake.
    world.SetSleepingAllowed(body, false);
    Steps(60);
    EXPECT_TRUE(world.IsAwake(body));
}

TEST_F(PhysicsTest, HandlesReadInvalidOnceDestroyed)
{
    BodyHandle body = world.CreateBody({.userId = 7});
    ColliderHandle collider = world.CreateCollider({.shape = ColliderShape::Circle(1), .body = body, .userId = 8});
    ColliderHandle bodiless = world.CreateCollider({.shape = ColliderShape::Circle(1), .userId = 9});
    EXPECT_EQ(world.GetColliderBody(collider), body);
    EXPECT_TRUE(world.GetColliderBody(bodiless).IsNull());
    EXPECT_EQ(world.GetBodyColliders(body), std::vector<ColliderHandle>{collider});
    world.DestroyBody(body);
    EXPECT_FALSE(world.IsValid(body));
    EXPECT_FALSE(world.IsValid(collider)); // went with its body
    EXPECT_TRUE(world.IsValid(bodiless));
    // A dead handle reads as user id 0 instead of the 7 it was created with.
    EXPECT_EQ(world.GetBodyUserId(body), 0u);
    EXPECT_EQ(world.GetColliderUserId(collider), 0u);

    // The new body takes over the freed index, yet its handle differs from the old one. Without
    // that difference the stale handle would reach the new body, and the SetVelocity below would
    // move the wrong object.
    BodyHandle reused = world.CreateBody({.userId = 10});
    EXPECT_EQ(reused.index, body.index);
    EXPECT_NE(reused, body);
    EXPECT_FALSE(world.IsValid(body));
    world.SetVelocity(body, {1, 1});
    EXPECT_EQ(world.GetVelocity(reused), (Vector2{0, 0}));
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Physics: SetVelocity on a destroyed body is ignored"));
    // No user id is set here, which is why the message speaks of collider 0.
    EXPECT_TRUE(world.CreateCollider({.body = body}).IsNull());
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "Physics: collider 0 was asked for on a destroyed body; it is not created"));

    world.SetBodyPosition(reused, {NAN, 0});
    EXPECT_EQ(world.GetBodyPosition(reused), (Vector2{0, 0}));
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "Physics: SetBodyPosition got a value that is not a finite number; it is ignored"));
}

TEST_F(PhysicsTest, CollidersMoveBetweenBodies)
{
    // The zone is a trigger covering -2 to 2 on both axes, so the ball starts inside it and the
    // first step reports the begin.
    StaticBox(1, {0, 0}, {4, 4}, 0, true);
    ColliderHandle ball = Ball(2, {0, 0}, 0.25f);
    BodyHandle first = world.GetColliderBody(ball);
    Steps(1);
    // A null body handle detaches the collider. The point test right below already finds it at its
    // new place, before another step has run.
    world.SetColliderBody(ball, {}, {10, 0}); // now static, out of the zone
    EXPECT_TRUE(world.GetColliderBody(ball).IsNull());
    EXPECT_TRUE(world.GetBodyColliders(first).empty());
    EXPECT_TRUE(world.OverlapPoint(ball, {10, 0.2f}));
    Steps(1);
    EXPECT_EQ(EventsOf(1, 2), (std::vector<E>{E::TriggerBegin, E::TriggerEnd}));
    // With a body given, the position is relative to that body, which is still within the zone, so
    // a second begin follows.
    world.SetColliderBody(ball, first, {0, 0});
    Steps(1);
    EXPECT_EQ(EventsOf(1, 2).back(), E::TriggerBegin);
}

TEST_F(PhysicsTest, TheLayerMatrixDecidesWhoCollides)
{
    world.SetLayerName(8, "Enemy");
    world.SetLayerName(9, "Ghost");
    EXPECT_EQ(world.Layers().NameToLayer("Enemy"), 8);
    EXPECT_EQ(world.Layers().NameToLayer("Default"), 0);
    EXPECT_EQ(world.Layers().NameToLayer("Nobody"), -1);
    // The unknown name adds no bit to the mask; its index of -1 could not be shifted by.
    EXPECT_EQ(world.Layers().GetMask({"Enemy", "Ghost", "Nobody"}), (1u << 8) | (1u << 9));

    world.SetLayerCollision(0, 9, false);
    EXPECT_FALSE(world.GetLayerCollision(9, 0)); // symmetric
    // The ground's top is at 0.5, so a ball of radius 0.5 that lands on it rests at y = 1. The two
    // balls are 4 units apart and cannot disturb each other.
    ColliderHandle ground = StaticBox(1, {0, 0}, {10, 1}, 0);
    ColliderHandle ghost = Ball(2, {-2, 1.5f}, 0.5f, 9);
    ColliderHandle enemy = Ball(3, {2, 1.5f}, 0.5f, 8);
    Steps(50);
    EXPECT_LT(world.GetBodyPosition(world.GetColliderBody(ghost)).y, -2.0f); // fell through
    EXPECT_NEAR(world.GetBodyPosition(world.GetColliderBody(enemy)).y, 1.0f, 0.03f);
    EXPECT_TRUE(EventsOf(1, 2).empty());

    // Cutting a pair at run time ends it; the matrix applies to triggers too.
    world.SetLayerCollision(0, 8, false);
    Steps(2);
    EXPECT_EQ(EventsOf(1, 3).back(), E::CollisionEnd);
    EXPECT_FALSE(world.IsTouching(ground, enemy));
    // The ground leaves layer 0 for the valid layer 9, so the refused 42 below has a known layer
    // to fall back on.
    world.SetLayer(ground, 9);
    world.SetLayerCollision(0, 8, true);
    world.SetLayer(ground, 42);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Physics: layer 42 does not exist; collider 1 stays on layer 9"));
}

TEST(PolygonGeometry, SplitsOutlinesIntoConvexPieces)
{
    using namespace PolygonGeometry;
    struct Case
    {
        const char* name;
        std::vector<Vector2> outline;
        // An outline that encloses no area is expected to give 0 pieces, and the loop over them
        // then adds up an area of 0.
        std::size_t pieces;
        float area;
    };
    // The clockwise case expects a positive area like the others, so pieces must come out
    // counterclockwise whatever the input order. The L is a 4 by 2 block plus a 2 by 2 block, 8 +
    // 4 = 12.
    const Case cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"clockwise square with repeats", {{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1, 1},
        {"point on a side", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, 1},
        {"L", {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}}, 2, 12},
        {"line", {{0, 0}, {1, 1}, {2, 2}}, 0, 0},
        {"two points", {{0, 0}, {1, 0}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The 8 is the largest number of points a piece may have, as checked below.
        std::vector<std::vector<Vector2>> pieces = ConvexPieces(c.outline, 8, 0.005f);
        EXPECT_EQ(pieces.size(), c.pieces) << c.name;
        float area = 0;
        for (const auto& piece : pieces)
        {
            EXPECT_TRUE(IsConvex(piece)) << c.name;
            EXPECT_LE(piece.size(), 8u) << c.name;
            // The sum must match the outline's area: a gap between pieces would lower it and an
            // overlap would raise it.
            area += TwiceSignedArea(piece) / 2;
        }
        EXPECT_NEAR(area, c.area, 1e-4f) << c.name;
    }

    // A circle of 20 points is convex but needs several pieces of at most 8 points.
    std::vector<Vector2> round;
    // The angle step is a twentieth of a full turn, so the points run once around counterclockwise
    // without repeating the first.
    for (int i = 0; i < 20; ++i)
        round.push_back({std::cos(float(i) * 0.314159f), std::sin(float(i) * 0.314159f)});
    std::vector<std::vector<Vector2>> pieces = ConvexPieces(round, 8, 0.005f);
    // Cut along its diagonals, a 20-point outline holds 18 triangles and a piece of 8 points
    // covers at most 6 of them, so 18 / 6 = 3 pieces is the least possible.
    EXPECT_GE(pieces.size(), 3u);
    float area = 0;
    for (const auto& piece : pieces)
    {
        EXPECT_LE(piece.size(), 8u);
        area += TwiceSignedArea(piece) / 2;
    }
    // The area is compared with that of the 20-sided outline, about 3.09, not with the true
    // circle's 3.14.
    EXPECT_NEAR(area, TwiceSignedArea(round) / 2, 1e-4f);
}

} // namespace
