/*
 * Checks the Rigidbody2D component inside a running scene, where a transform and its physics body
 * have to agree. Objects are built with the fixture's helpers, changed through the component or
 * the transform, and advanced with Frames, one 0.02 second step a frame. After a step the results
 * are read from both sides: a simulated body writes its pose to the transform, while a transform
 * moved from outside overrides the body. Some settings are checked with no frame in between, since
 * they must take effect at once.
 */
#include "PhysicsSceneSupport.h"

#include "engine/physics/Physics2D.h"

using namespace Engine;

namespace
{

class PhysicsBodies : public Testing::PhysicsSceneTest
{
};

TEST_F(PhysicsBodies, SimulatedBodiesMoveTheirTransformsAndMovedTransformsTeleportTheirBodies)
{
    GameObject& ball = BallObject("Ball", {0, 10, 3});
    GameObject& badge = ball.CreateChild("Badge");
    badge.transform().SetLocalPosition({0, 1, 0});
    auto& body = *ball.GetComponent<Rigidbody2D>();
    body.SetAngularVelocity(90);
    // Damping would slow the spin. Without it, 25 frames are 0.5 seconds, and 90 degrees per
    // second gives exactly the 45 expected below.
    body.SetAngularDamping(0);
    Frames(25);

    Vector3 p = ball.transform().position();
    EXPECT_LT(p.y, 9) << "it fell";
    EXPECT_EQ(p.x, body.position().x);
    EXPECT_EQ(p.y, body.position().y);
    EXPECT_EQ(p.z, 3) << "depth is the scene's, not the physics'";
    EXPECT_NEAR(ball.transform().eulerAngles().z, 45, 0.01f);
    EXPECT_NEAR(body.rotation(), 45, 0.01f);
    Vector3 badgeAt = badge.transform().position();
    // The badge sits 1 above the ball in local space, so a turn of 45 degrees swings it sin(45),
    // about 0.71, to the left.
    EXPECT_NEAR(badgeAt.x, p.x - std::sin(45 * Deg2Rad), 1e-4f) << "children ride along, turned with it";

    // A transform moved by anything else wins at the next step.
    ball.transform().SetPosition({5, 20, 3});
    ball.transform().SetEulerAngles({0, 0, 10});
    Frames(1);
    EXPECT_NEAR(body.position().x, 5, 1e-4f);
    // Teleporting keeps the velocity the ball had gained, so it falls on from y = 20 at that speed
    // and does not start from rest.
    EXPECT_NEAR(body.position().y, 20 + body.velocity().y * 0.02f, 1e-4f) << "from there, one step of its fall";
    EXPECT_NEAR(body.rotation(), 11.8f, 0.01f) << "10 degrees, then one step at 90 degrees per second";
}

TEST_F(PhysicsBodies, AMirroredObjectKeepsFacingWhileItsBodyTurns)
{
    GameObject& ball = BallObject("Walker", {0, 0, 0});
    // A half turn about y reads as a negative x scale in the 2D pose, with the angle left for the
    // body to drive.
    ball.transform().SetEulerAngles({0, 180, 0}); // facing left
    auto& body = *ball.GetComponent<Rigidbody2D>();
    body.SetGravityScale(0);
    body.SetAngularDamping(0);
    body.SetAngularVelocity(50);
    Frames(50);

    EXPECT_NEAR(body.rotation(), 50, 0.01f) << "the mirror does not turn the body";
    EXPECT_NEAR(Pose2D::Of(ball.transform()).angle, 50, 0.01f);
    EXPECT_LT(Pose2D::Of(ball.transform()).scale.x, 0) << "still facing left";
    // Up must lean left, as it would without the mirror. A turn of 50 degrees simply applied
    // within the flipped frame would lean it right and change the sign here.
    EXPECT_NEAR(ball.transform().up().x, -std::sin(50 * Deg2Rad), 1e-4f);
}

TEST_F(PhysicsBodies, KinematicMovePositionArrivesAndPushes)
{
    GameObject& pusher = BoxObject("Pusher", {-2, 0, 0}, {1, 1}, true, BodyType::Kinematic);
    GameObject& crate = BoxObject("Crate", {0, 0, 0}, {1, 1}, true);
    crate.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    auto& kinematic = *pusher.GetComponent<Rigidbody2D>();
    for (int i = 1; i <= 10; ++i)
    {
        // Ten moves of 0.2 end at x = 0. The pusher's right face is then at 0.5, so the crate,
        // half a unit wide on each side, has to be near x = 1.
        kinematic.MovePosition({-2 + 0.2f * float(i), 0});
        Frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 0, 1e-4f);
    EXPECT_EQ(kinematic.velocity(), (Vector2{})) << "moving there leaves its own velocity alone";
    EXPECT_GT(crate.transform().position().x, 0.9f) << "pushed out of the way";
}

TEST_F(PhysicsBodies, TypeConstraintsGravityScaleMassAndSimulated)
{
    GameObject& a = BoxObject("A", {0, 0, 0}, {1, 1}, true);
    auto& body = *a.GetComponent<Rigidbody2D>();
    EXPECT_FLOAT_EQ(body.mass(), 1) << "a set mass of 1 by default";
    body.SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(body.mass(), 1);
    a.GetComponent<BoxCollider2D>()->SetSize({2, 1});
    EXPECT_FLOAT_EQ(body.mass(), 2) << "area times density";
    // Setting a mass also switches the automatic mass off, so the 4 by 4 box below does not raise
    // it to 16.
    body.SetMass(3);
    a.GetComponent<BoxCollider2D>()->SetSize({4, 4});
    EXPECT_FLOAT_EQ(body.mass(), 3) << "a set mass outlasts shape changes";
    EXPECT_FALSE(body.useAutoMass());

    body.SetConstraints(BodyConstraints::FreezePositionX);
    // On a mass of 3 this impulse would mean a speed of 100 along x, so a freeze that leaked would
    // show clearly.
    body.AddForce({300, 0}, ForceMode::Impulse);
    Frames(5);
    EXPECT_EQ(a.transform().position().x, 0);
    EXPECT_LT(a.transform().position().y, 0) << "y is free and falls";

    body.SetGravityScale(0);
    body.SetVelocity({});
    body.SetConstraints(BodyConstraints::None);
    // Besides the spin, this gives the body an upward speed of 30 / 3 = 10. The five frames below
    // would lift it by about 1 unit if it were still simulated.
    body.AddForceAtPosition({0, 30}, {1, 0}, ForceMode::Impulse);
    EXPECT_GT(body.angularVelocity(), 0) << "an off-centre push turns it";

    float y = a.transform().position().y;
    body.SetSimulated(false);
    Frames(5);
    EXPECT_EQ(a.transform().position().y, y);
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), nullptr) << "an unsimulated body is not found";
    body.SetSimulated(true);
    // The body can be found again straight away, before another frame has run.
    EXPECT_EQ(Physics2D::OverlapPoint({0, y}), a.GetComponent<BoxCollider2D>());

    body.SetEnabled(false);
    EXPECT_FALSE(physics.physicsWorld().IsSimulated(body.handle())) << "a switched-off component does not simulate";
    body.SetEnabled(true);

    body.SetBodyType(BodyType::Static);
    // A static body stays put even when it is given a velocity.
    body.SetVelocity({5, 5});
    Frames(2);
    EXPECT_EQ(a.transform().position().y, y);
    EXPECT_EQ(body.bodyType(), BodyType::Static);
}

TEST_F(PhysicsBodies, SleepingAndWaking)
{
    Ground();
    GameObject& ball = BallObject("Ball", {0, 0.5f, 0});
    auto& body = *ball.GetComponent<Rigidbody2D>();
    // The ball starts touching the ground, so 60 frames, 1.2 seconds, are enough for it to settle
    // and fall asleep.
    Frames(60);
    EXPECT_TRUE(body.IsSleeping()) << "at rest on the ground";
    body.WakeUp();
    EXPECT_TRUE(body.IsAwake());
    body.SetVelocity({1, 0});
    body.Sleep();
    EXPECT_TRUE(body.IsSleeping());
    EXPECT_EQ(body.velocity(), (Vector2{}));
    body.SetSleepingAllowed(false);
    body.WakeUp();
    // The same 60 frames as before, now with sleeping forbidden, must leave the ball awake.
    Frames(60);
    EXPECT_TRUE(body.IsAwake());
}

TEST_F(PhysicsBodies, ASecondBodyOnAnObjectIsIgnored)
{
    GameObject& ball = BallObject("Ball", {0, 0, 0});
    auto& second = ball.AddComponent<Rigidbody2D>();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "\"Ball\" already has a Rigidbody2D; the second one is ignored"));
    EXPECT_TRUE(second.handle().IsNull());
    EXPECT_EQ(ball.GetComponent<CircleCollider2D>()->attachedRigidbody(), ball.GetComponent<Rigidbody2D>());
    second.SetVelocity({1, 1}); // harmless
    // The mass is checked and refused even though this component has no body behind it.
    second.SetMass(-1);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Rigidbody2D of \"Ball\": a mass of -1 is refused; masses are above 0"));
    // Removing the ignored component must not take the first one's body with it.
    Destroy(&second);
    Frames(1);
    EXPECT_TRUE(physics.physicsWorld().IsValid(ball.GetComponent<Rigidbody2D>()->handle()));
}

} // namespace
