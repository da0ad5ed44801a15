/*
 * Checks how contact reports reach the components of scene objects, using ContactRecorder
 * components as listeners. A test builds its objects through the fixture, attaches recorders,
 * advances with Frames, and then reads the event strings and stored collisions. Recorders mostly
 * go on before the first frame so that they hear a contact begin; two tests add one later on
 * purpose. Two other tests destroy or deactivate an object from onReport, in the middle of
 * delivery, and check what the object on the other side still hears.
 */
#include "PhysicsSceneSupport.h"

#include <gmock/gmock.h>

using namespace Engine;
using Testing::ContactRecorder;
using ::testing::ElementsAre;

namespace
{

class PhysicsContacts : public Testing::PhysicsSceneTest
{
};

/// The events of `r` are one enter, then only stays, then (when `ended`) one exit.
void ExpectEnterStaysExit(const ContactRecorder& r, const std::string& enter, const std::string& stay,
                          const std::string& exit, bool ended = true)
{
    // A fatal assertion here leaves this helper but not the calling test. With `ended` set, two
    // events pass as enter followed by exit, since stays are not required.
    ASSERT_GE(r.events.size(), 2u);
    EXPECT_EQ(r.events.front(), enter);
    // With five events and `ended`, i runs over 1 to 3 and leaves index 4 for the exit check;
    // without `ended` it runs to 4.
    for (std::size_t i = 1; i + (ended ? 1 : 0) < r.events.size(); ++i)
    {
        EXPECT_EQ(r.events[i], stay) << "event " << i;
    }
    if (ended)
    {
        EXPECT_EQ(r.events.back(), exit);
    }
}

TEST_F(PhysicsContacts, CollisionEnterStayExitReachBothObjectsWithPointsAndNormals)
{
    GameObject& ground = Ground();
    GameObject& ball = BallObject("Ball", {0, 1, 0});
    auto& onGround = ground.AddComponent<ContactRecorder>();
    auto& onBall = ball.AddComponent<ContactRecorder>();
    // Reports reach disabled components too, so they can switch themselves on.
    auto& disabled = ball.AddComponent<ContactRecorder>();
    disabled.SetEnabled(false);
    Frames(40);

    ASSERT_FALSE(onBall.collisions.empty());
    // The stored collision is read before more frames run, because later reports of the same pair
    // are added to the same container.
    const Collision2D& seenByBall = onBall.collisions.front();
    EXPECT_EQ(seenByBall.gameObject(), &ground);
    // In a report, `collider`, `rigidbody` and `gameObject()` name the other party, while
    // `otherCollider` and `otherRigidbody` name the receiver's own side.
    EXPECT_EQ(seenByBall.collider.Get(), ground.GetComponent<BoxCollider2D>());
    EXPECT_EQ(seenByBall.otherCollider.Get(), ball.GetComponent<CircleCollider2D>());
    EXPECT_FALSE(seenByBall.rigidbody) << "the ground is static";
    EXPECT_EQ(seenByBall.otherRigidbody.Get(), ball.GetComponent<Rigidbody2D>());
    ASSERT_EQ(seenByBall.contactCount(), 1u);
    EXPECT_NEAR(seenByBall.GetContact(0).point.x, 0, 1e-3f);
    EXPECT_NEAR(seenByBall.GetContact(0).point.y, 0, 0.02f);
    EXPECT_NEAR(seenByBall.GetContact(0).normal.y, 1, 1e-3f) << "out of the ground, toward the ball";

    ASSERT_FALSE(onGround.collisions.empty());
    // The same pair seen from the ground: the parties trade places and the normal changes sign,
    // from +1 to -1 in y, while the contact point stays exactly equal.
    const Collision2D& seenByGround = onGround.collisions.front();
    EXPECT_EQ(seenByGround.gameObject(), &ball);
    EXPECT_EQ(seenByGround.rigidbody.Get(), ball.GetComponent<Rigidbody2D>());
    ASSERT_EQ(seenByGround.contactCount(), 1u);
    EXPECT_NEAR(seenByGround.GetContact(0).normal.y, -1, 1e-3f);
    EXPECT_EQ(seenByGround.GetContact(0).point, seenByBall.GetContact(0).point);

    // A listener added during the contact hears its stays (which come while a body of the pair is awake).
    auto& late = ground.AddComponent<ContactRecorder>();
    // Waking the ball makes both frames yield a stay even if it had come to rest. No enter is
    // expected, since this pair was already being reported to the ground's first recorder.
    ball.GetComponent<Rigidbody2D>()->WakeUp();
    Frames(2);
    EXPECT_THAT(late.events, ElementsAre("CollisionStay Ball", "CollisionStay Ball"));

    // Moving the transform teleports the body out of the contact.
    ball.transform().SetPosition({0, 5, 0});
    // One frame is enough for the teleport to be noticed and the exit delivered to both sides.
    Frames(1);
    ExpectEnterStaysExit(onBall, "CollisionEnter Ground", "CollisionStay Ground", "CollisionExit Ground");
    ExpectEnterStaysExit(onGround, "CollisionEnter Ball", "CollisionStay Ball", "CollisionExit Ball");
    EXPECT_EQ(disabled.events, onBall.events);
    EXPECT_TRUE(onGround.collisions.back().contacts.empty()) << "exits have no points";
}

TEST_F(PhysicsContacts, CollidersTellWhatTheyTouch)
{
    GameObject& ground = Ground();
    GameObject& ball = BallObject("Ball", {0, 1, 0});
    Frames(40);
    auto& circle = *ball.GetComponent<CircleCollider2D>();
    auto& box = *ground.GetComponent<BoxCollider2D>();
    EXPECT_EQ(circle.GetContacts(), std::vector<Collider2D*>{&box});
    EXPECT_TRUE(circle.IsTouching(box));
    // Layer masks carry one bit per layer: bit 0 matches the ground's layer, while bit 8 matches
    // nothing the ball touches.
    EXPECT_TRUE(circle.IsTouchingLayers(1u << 0));
    EXPECT_FALSE(circle.IsTouchingLayers(1u << 8));
    std::vector<ContactPoint> points = circle.GetContactPoints(&box);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0].normal.y, 1, 1e-3f) << "toward the asking collider";
    EXPECT_NEAR(box.GetContactPoints(&circle).at(0).normal.y, -1, 1e-3f);
    // No frame runs between disabling the box and the checks below, so the pair has to disappear
    // from the queries immediately.
    box.SetEnabled(false);
    EXPECT_TRUE(circle.GetContacts().empty());
    EXPECT_TRUE(circle.GetContactPoints(&box).empty()) << "not the points of every contact";
}

// The wheels have no body of their own, so their colliders belong to the cart's. A wheel's contact
// is reported to the wheel and also to the object holding the body.
TEST_F(PhysicsContacts, ABodysObjectHearsTheContactsOfItsChildColliders)
{
    GameObject& ground = Ground();
    GameObject& cart = scene.CreateObject("Cart");
    cart.transform().SetPosition({0, 1, 0});
    auto& body = cart.AddComponent<Rigidbody2D>();
    // Without this the cart could tip, and the height check at the end relies on it standing level
    // on both wheels.
    body.SetConstraints(BodyConstraints::FreezeRotation);
    for (float x : {-1.0f, 1.0f})
    {
        GameObject& wheel = cart.CreateChild(x < 0 ? "Left" : "Right");
        wheel.transform().SetLocalPosition({x, 0, 0});
        wheel.AddComponent<CircleCollider2D>().SetRadius(0.25f);
    }
    auto& onCart = cart.AddComponent<ContactRecorder>();
    auto& onLeft = cart.Find("Left")->AddComponent<ContactRecorder>();
    auto& onGround = ground.AddComponent<ContactRecorder>();
    Frames(40);

    EXPECT_EQ(onCart.Count("CollisionEnter Ground"), 2u) << "one per wheel";
    // A single entry shows that the left wheel hears its own contact and not the right wheel's,
    // which would add a second enter.
    EXPECT_THAT(onLeft.WithoutStays(), ElementsAre("CollisionEnter Ground"));
    // The ground is told the name of the child that holds the collider, not the cart's, although
    // the rigidbody in the report is the cart's.
    EXPECT_EQ(onGround.Count("CollisionEnter Left"), 1u);
    EXPECT_EQ(onGround.Count("CollisionEnter Right"), 1u);
    ASSERT_FALSE(onGround.collisions.empty());
    EXPECT_EQ(onGround.collisions.front().rigidbody.Get(), &body);
    // The wheels sit at the cart's own height, so with the ground's top at y = 0 the cart rests
    // one wheel radius, 0.25, above it.
    EXPECT_NEAR(cart.transform().position().y, 0.25f, 0.02f) << "the wheels carry the cart";
}

TEST_F(PhysicsContacts, TriggersReportEnterStayExitToBothObjectsAndNoCollision)
{
    GameObject& zone = BoxObject("Zone", {0, 0, 0}, {2, 2}, false);
    zone.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject& mover = BoxObject("Mover", {-3, 0, 0}, {0.5f, 0.5f}, true);
    auto& body = *mover.GetComponent<Rigidbody2D>();
    // Without gravity the mover keeps a straight path at constant speed, so any change in velocity
    // would have to come from the zone.
    body.SetGravityScale(0);
    body.SetVelocity({5, 0});
    auto& onZone = zone.AddComponent<ContactRecorder>();
    auto& onMover = mover.AddComponent<ContactRecorder>();
    // The zone spans x from -1 to 1 and the mover is 0.5 wide, so they overlap while its centre is
    // between -1.25 and 1.25. Starting from -3, it must travel 4.25 units for the exit to come.
    Frames(100);

    ExpectEnterStaysExit(onMover, "TriggerEnter Zone", "TriggerStay Zone", "TriggerExit Zone");
    ExpectEnterStaysExit(onZone, "TriggerEnter Mover", "TriggerStay Mover", "TriggerExit Mover");
    EXPECT_TRUE(onZone.collisions.empty());
    EXPECT_NEAR(body.velocity().x, 5, 1e-4f) << "a trigger does not push";
}

TEST_F(PhysicsContacts, AComponentDestroyingItsOwnObjectInsideAReport)
{
    for (bool immediate : {false, true})
    {
        SCOPED_TRACE(immediate ? "DestroyImmediate" : "Destroy");
        // The first round's ground stays in the scene, so the second round uses another name and
        // moves 50 units away to keep the two apart.
        GameObject& ground = Ground(immediate ? "Ground2" : "Ground1");
        ground.transform().SetPosition({immediate ? 50.0f : 0.0f, -0.5f, 0});
        GameObject& ball = BallObject("Ball", {immediate ? 50.0f : 0.0f, 1, 0});
        Ref<GameObject> ballRef(ball);
        auto& onBall = ball.AddComponent<ContactRecorder>();
        // This second recorder sits behind `onBall` on the same object, so the object is destroyed
        // while one of its listeners may still be waiting for the report.
        auto& after = ball.AddComponent<ContactRecorder>();
        auto& onGround = ground.AddComponent<ContactRecorder>();
        onBall.onReport = [immediate](ContactRecorder& self, const std::string&)
        {
            if (immediate)
                DestroyImmediate(&self.gameObject()); // `self` is gone after this line
            else
                Destroy(&self.gameObject());
        };
        // The plain references to the ball and its recorders dangle once the object is destroyed.
        // A Ref turns false instead, so the checks after the frames use those.
        Ref<ContactRecorder> afterRef(after);
        Frames(40);

        EXPECT_FALSE(ballRef);
        EXPECT_FALSE(afterRef);
        ASSERT_FALSE(onGround.events.empty());
        // The ball no longer exists when its exit is delivered, so the recorder has no name to
        // write. The ground must still get exactly one exit, with no stay before it.
        EXPECT_EQ(onGround.events.back(), "CollisionExit (gone)");
        EXPECT_EQ(onGround.Count("CollisionExit (gone)"), 1u);
        EXPECT_EQ(onGround.Count("CollisionStay Ball"), 0u);
        EXPECT_EQ(physics.physicsWorld().GetTouchingColliders(ground.GetComponent<BoxCollider2D>()->handle()).size(),
                  0u);
    }
}

TEST_F(PhysicsContacts, DeactivatingTheOtherObjectInsideAReportEndsTheContactAtOnce)
{
    GameObject& pad = Ground("Pad");
    GameObject& ball = BallObject("Ball", {0, 1, 0});
    auto& onPad = pad.AddComponent<ContactRecorder>();
    auto& onBall = ball.AddComponent<ContactRecorder>();
    onPad.onReport = [&](ContactRecorder&, const std::string& event)
    {
        if (event == "CollisionEnter Ball")
            ball.SetActive(false);
    };
    Frames(40);

    // The ball is inactive but still exists, so the exit carries its name, unlike the exit of a
    // destroyed object.
    EXPECT_THAT(onPad.events, ElementsAre("CollisionEnter Ball", "CollisionExit Ball"));
    // Which side hears the enter first is left open. If the pad is first, the ball is already
    // inactive and hears nothing; otherwise it has one enter. Neither order gives it an exit.
    EXPECT_THAT(onBall.WithoutStays(), ::testing::AnyOf(ElementsAre(), ElementsAre("CollisionEnter Pad")))
        << "an inactive object hears nothing";
    // Left in place, this callback would switch the ball off again on the new enter, and the last
    // event would be an exit.
    onPad.onReport = nullptr;
    ball.SetActive(true);
    Frames(1);
    EXPECT_EQ(onPad.events.back(), "CollisionEnter Ball") << "back on, it touches anew";
}

TEST_F(PhysicsContacts, AListenerAddedToAQuietObjectHearsItsContactsBegin)
{
    GameObject& ground = Ground();
    // The ball starts where it rests, so the contact exists for 30 frames while neither object has
    // a listener.
    GameObject& ball = BallObject("Ball", {0, 0.5f, 0});
    Frames(30);
    auto& onBall = ball.AddComponent<ContactRecorder>();
    Frames(1);
    // The pair was never reported before, so the new listener gets an enter rather than a stay,
    // and no second event in the same frame.
    EXPECT_THAT(onBall.events, ElementsAre("CollisionEnter Ground"));
    Destroy(&onBall);
    Frames(2); // gone at the end of the first, seen at the step of the second
    EXPECT_FALSE(physics.physicsWorld().GetReports(ball.GetComponent<CircleCollider2D>()->handle()));
    EXPECT_FALSE(physics.physicsWorld().GetReports(ground.GetComponent<BoxCollider2D>()->handle()));
}

} // namespace
