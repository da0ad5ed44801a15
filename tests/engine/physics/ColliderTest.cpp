/*
 * Checks that 2D colliders stay in step with their objects: activation, parents, bodies, scale,
 * shape changes, layers and the fields of a scene file. Switching, adding and resizing show up in
 * queries at once, while moving, turning or relayering an existing object is checked after Frames
 * has run a step. Bounds are compared as rectangles given by their lowest corner and size. The
 * second fixture loads a whole scene from the test assets and lets it run.
 */
#include "PhysicsSceneSupport.h"

#include "engine/assets/Assets.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace Engine;

namespace
{

class PhysicsColliders : public Testing::PhysicsSceneTest
{
};

void ExpectRect(const Rect& r, Rect expected)
{
    EXPECT_NEAR(r.x, expected.x, 1e-4f);
    EXPECT_NEAR(r.y, expected.y, 1e-4f);
    EXPECT_NEAR(r.width, expected.width, 1e-4f);
    EXPECT_NEAR(r.height, expected.height, 1e-4f);
}

TEST_F(PhysicsColliders, CollidersFollowActivationAndTheirSwitch)
{
    GameObject& parent = scene.CreateObject("Shelf");
    GameObject& box = parent.CreateChild("Box");
    box.transform().SetPosition({3, 0, 0});
    auto& collider = box.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), &collider) << "found at once, without a step";
    EXPECT_EQ(collider.attachedRigidbody(), nullptr) << "static without a body";

    collider.SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    // A collider that is switched off has no shape in the world and reports an empty rectangle.
    EXPECT_EQ(collider.bounds(), (Rect{}));
    collider.SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), &collider);

    // Only the parent is switched off; the box below it must disappear as well.
    parent.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({3, 0}), nullptr);
    box.transform().SetPosition({4, 0, 0}); // moved while away
    parent.SetActive(true);
    EXPECT_EQ(Physics2D::OverlapPoint({4, 0}), &collider);
    // This point lies inside the old box, which reached to 3.5, but outside the new one, which
    // starts there. A shape left behind would be found here.
    EXPECT_EQ(Physics2D::OverlapPoint({3.4f, 0}), nullptr);

    // A static collider follows its transform at the next step.
    box.transform().SetPosition({8, 0, 0});
    Frames(1);
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0}), &collider);
}

TEST_F(PhysicsColliders, AColliderMovesWithTheNearestBodyOnItsObjectOrAbove)
{
    GameObject& cart = scene.CreateObject("Cart");
    GameObject& lamp = cart.CreateChild("Lamp");
    lamp.transform().SetLocalPosition({0, 2, 0});
    auto& collider = lamp.AddComponent<CircleCollider2D>();

    // A body added above takes the collider along.
    auto& body = cart.AddComponent<Rigidbody2D>();
    body.SetGravityScale(0);
    // The link to a body added above is there at once, before a step.
    EXPECT_EQ(collider.attachedRigidbody(), &body);
    body.SetVelocity({5, 0});
    Frames(10);
    // Ten steps at speed 5 cover 1 unit, so one step is 0.02 s.
    EXPECT_NEAR(lamp.transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(collider.bounds().center().x, 1, 1e-4f);
    EXPECT_NEAR(collider.bounds().center().y, 2, 1e-4f);

    // Moved within its body, it keeps up.
    lamp.transform().SetLocalPosition({0, 3, 0});
    Frames(1);
    EXPECT_NEAR(collider.bounds().center().y, 3, 1e-4f);

    // Without the body it stays where it is, as a static collider.
    Destroy(&body);
    // The body is gone only after this frame, so the collider is asked about it afterwards.
    Frames(1);
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    // The place is read back because the cart kept rolling during the frames in between.
    Vector2 at = collider.bounds().center();
    Frames(5);
    // Compared exactly: a static collider must not drift at all.
    EXPECT_EQ(collider.bounds().center(), at);
    EXPECT_EQ(Physics2D::OverlapPoint(at), &collider);

    // Put under another body's object, it moves with that body from the next step on.
    GameObject& truck = BallObject("Truck", {at.x, at.y - 5, 0});
    truck.GetComponent<Rigidbody2D>()->SetGravityScale(0);
    truck.GetComponent<Rigidbody2D>()->SetVelocity({0, -5});
    // The lamp keeps its place in the world when it changes parents, 5 units above the truck.
    lamp.SetParent(&truck);
    Frames(2);
    EXPECT_EQ(collider.attachedRigidbody(), truck.GetComponent<Rigidbody2D>());
    // Two steps of 0.02 s at speed -5 give -0.2, so the collider already moves in the first step
    // after the change.
    EXPECT_NEAR(collider.bounds().center().y, at.y - 0.2f, 1e-3f);
}

TEST_F(PhysicsColliders, TheObjectsScaleStretchesAndMirrorsShapes)
{
    struct Case
    {
        const char* name;
        Vector3 scale, euler;
        Vector2 offset;
        Rect bounds;
    };
    // Scale acts on offset and size alike: in "wide" the centre moves from 1 to 2 and the width
    // becomes 2, so the box spans 1 to 3. In "quarter turn" the 1 x 2 box lies down to 2 x 1 and
    // its offset (1, 0) turns to (0, 1), giving x from -1 to 1 and y from 0.5 to 1.5.
    const Case cases[] = {
        {"plain", {1, 1, 1}, {}, {1, 0}, {0.5f, -0.5f, 1, 1}},
        {"wide", {2, 1, 1}, {}, {1, 0}, {1, -0.5f, 2, 1}},
        {"facing left", {1, 1, 1}, {0, 180, 0}, {1, 0}, {-1.5f, -0.5f, 1, 1}},
        {"negative x scale", {-1, 1, 1}, {}, {1, 0}, {-1.5f, -0.5f, 1, 1}},
        {"quarter turn", {1, 2, 1}, {0, 0, 90}, {1, 0}, {-1, 0.5f, 2, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& o = scene.CreateObject(c.name);
        o.transform().SetLocalScale(c.scale);
        o.transform().SetEulerAngles(c.euler);
        auto& box = o.AddComponent<BoxCollider2D>();
        box.SetOffset(c.offset);
        ExpectRect(box.bounds(), c.bounds);
        // Takes the object away before the next case builds its own at the same place.
        Destroy(&o);
        Frames(1);
    }

    GameObject& round = scene.CreateObject("Round");
    round.transform().SetLocalScale({1, 3, 1});
    auto& circle = round.AddComponent<CircleCollider2D>();
    // A circle cannot become an ellipse, so the largest scale counts: radius 0.5 times 3 is 1.5 in
    // both directions.
    ExpectRect(circle.bounds(), {-1.5f, -1.5f, 3, 3});

    // A triangle pointing right points left on an object that faces left; a scale change is seen at the step.
    GameObject& arrow = scene.CreateObject("Arrow");
    auto& polygon = arrow.AddComponent<PolygonCollider2D>();
    polygon.SetPoints({{0, 0}, {2, 0}, {0, 1}});
    // At x = 1.5 the slanted side is 0.25 high, so a height of 0.1 is just inside.
    EXPECT_TRUE(polygon.OverlapPoint({1.5f, 0.1f}));
    arrow.transform().SetEulerAngles({0, 180, 0});
    Frames(1);
    EXPECT_FALSE(polygon.OverlapPoint({1.5f, 0.1f}));
    EXPECT_TRUE(polygon.OverlapPoint({-1.5f, 0.1f}));
}

TEST_F(PhysicsColliders, ShapesChangeAtRunTime)
{
    GameObject& o = scene.CreateObject("Shape");
    o.transform().SetPosition({10, 0, 0});
    auto& box = o.AddComponent<BoxCollider2D>();
    box.SetSize({4, 2});
    ExpectRect(box.bounds(), {8, -1, 4, 2});
    box.SetSize({-1, 2});
    EXPECT_TRUE(
        log.Has(Log::Level::Warning, "BoxCollider2D of \"Shape\": a size of (-1, 2) is refused; sides are 0 or more"));
    // The refused call leaves the earlier size untouched.
    EXPECT_EQ(box.size(), (Vector2{4, 2}));

    auto& capsule = scene.CreateObject("Capsule").AddComponent<CapsuleCollider2D>();
    capsule.SetSize({1, 3});
    ExpectRect(capsule.bounds(), {-0.5f, -1.5f, 1, 3});
    capsule.SetDirection(CapsuleDirection::Horizontal);
    capsule.SetSize({3, 1});
    ExpectRect(capsule.bounds(), {-1.5f, -0.5f, 3, 1});
    // The right end is a half circle of radius 0.5 around (1, 0). The point is 0.64 away from that
    // centre, so it is outside the shape although inside its bounds.
    EXPECT_FALSE(capsule.OverlapPoint({1.45f, 0.45f})) << "the ends are round";

    auto& circle = scene.CreateObject("Circle").AddComponent<CircleCollider2D>();
    circle.SetRadius(2);
    circle.SetOffset({0, 5});
    ExpectRect(circle.bounds(), {-2, 3, 4, 4});

    auto& polygon = scene.CreateObject("Polygon").AddComponent<PolygonCollider2D>();
    // The polygon starts with one path, so index 1 is the next free place and adds a second.
    polygon.SetPath(1, {{20, 0}, {21, 0}, {21, 1}});
    EXPECT_EQ(polygon.pathCount(), 2u);
    EXPECT_TRUE(polygon.OverlapPoint({20.9f, 0.2f}));
    EXPECT_TRUE(polygon.OverlapPoint({0, 0})) << "the default square stays as path 0";
    // Index 5 would leave a gap after the two paths, so it is refused with a warning and nothing
    // is added.
    polygon.SetPath(5, {{0, 0}});
    EXPECT_TRUE(log.Has(Log::Level::Warning, "PolygonCollider2D of \"Polygon\" has 2 paths; path 5 cannot be set"));
    // Cutting the count to 1 drops the triangle and keeps path 0.
    polygon.SetPathCount(1);
    EXPECT_FALSE(polygon.OverlapPoint({20.9f, 0.2f}));

    GameObject& wall = scene.CreateObject("Wall");
    auto& edge = wall.AddComponent<EdgeCollider2D>();
    edge.SetPoints({{-5, 2}, {5, 2}, {5, 8}});
    ExpectRect(edge.bounds(), {-5, 2, 10, 6});
    // The ray goes up from y = 1 and meets the edge at 2, before the circle above, whose lowest
    // point is at 3.
    RaycastHit2D hit = Physics2D::Raycast({0, 1}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.Get(), &edge);
    EXPECT_NEAR(hit.point.y, 2, 1e-4f);
}

TEST_F(PhysicsColliders, ObjectLayersMeetThroughTheCollisionMatrix)
{
    GameObject& ground = Ground();
    ground.SetLayer(9);
    GameObject& ball = BallObject("Ball", {0, 1, 0});
    ball.SetLayer(8);
    Physics2D::IgnoreLayerCollision(8, 9);
    // Set as 8 and 9 but read as 9 and 8: the matrix is symmetric.
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
    EXPECT_EQ(Physics2D::GetLayerCollisionMask(8) & (1u << 9), 0u);
    Frames(40);
    EXPECT_LT(ball.transform().position().y, -1) << "through the ground";

    // A layer change of the object is seen at the next step.
    ball.transform().SetPosition({0, 1, 0});
    // Without this reset the ball would carry the speed of its fall into the second half.
    ball.GetComponent<Rigidbody2D>()->SetVelocity({});
    // Only the pair 8 and 9 is ignored, so on layer 0 the ball meets the ground again.
    ball.SetLayer(0);
    Frames(60);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f) << "on the ground";
    Physics2D::IgnoreLayerCollision(8, 9, false);
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
}

} // namespace

namespace
{

class PhysicsSceneFile : public Testing::PhysicsSceneTest
{
protected:
    // The asset folder is static state. It must point at the fixtures before LoadScene looks a
    // scene up by name, and the destructor sets it back for other tests.
    PhysicsSceneFile() { Assets::SetFolder(Testing::Fixture("assets")); }
    ~PhysicsSceneFile() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }
};

TEST_F(PhysicsSceneFile, ScenesPlaceBodiesAndCollidersWithTheirFields)
{
    ASSERT_TRUE(world.scenes().LoadScene("Physics"));
    // Problems in a scene file go to the log, so a successful load alone does not prove that its
    // fields were understood.
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));
    Scene& s = *world.scenes().activeScene();
    GameObject* ball = s.Find("Ball");
    GameObject* platform = s.Find("Platform");
    ASSERT_TRUE(ball && platform);

    auto* body = ball->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->gravityScale(), 2);
    EXPECT_EQ(body->constraints(), BodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(body->mass(), 2);
    auto* circle = ball->GetComponent<CircleCollider2D>();
    EXPECT_EQ(circle->radius(), 0.25f);
    EXPECT_EQ(circle->offset(), (Vector2{0, 0.25f}));
    EXPECT_EQ(circle->friction(), 0.8f);
    EXPECT_EQ(circle->attachedRigidbody(), body);
    // Asked of the physics world by handle, to show that the object's layer reached the simulated
    // shape.
    EXPECT_EQ(physics.physicsWorld().GetLayer(circle->handle()), 8);

    auto* zone = s.Find("Zone")->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(zone->isTrigger());
    EXPECT_EQ(physics.physicsWorld().GetLayer(zone->handle()), 4) << "by name";
    ExpectRect(zone->bounds(), {4, -1, 2, 2});

    EXPECT_EQ(platform->GetComponent<Rigidbody2D>()->bodyType(), BodyType::Kinematic);
    EXPECT_EQ(platform->GetComponent<CapsuleCollider2D>()->direction(), CapsuleDirection::Horizontal);
    ExpectRect(platform->GetComponent<CapsuleCollider2D>()->bounds(), {-6.5f, 2.5f, 3, 1});
    EXPECT_EQ(platform->GetComponent<PolygonCollider2D>()->points(), (std::vector<Vector2>{{0, 1}, {1, 1}, {0, 2}}));
    // Seen from the capsule's centre at (-5, 3) this point is (0.2, 1.2), which lies within the
    // triangle listed above.
    EXPECT_TRUE(platform->GetComponent<PolygonCollider2D>()->OverlapPoint({-4.8f, 4.2f}));
    EXPECT_EQ(platform->GetComponent<EdgeCollider2D>()->pointCount(), 3u);
    // The capsule, the polygon and the edge share the platform's one body.
    EXPECT_EQ(platform->GetComponent<Rigidbody2D>()->GetAttachedColliders().size(), 3u);

    Frames(60);
    // Radius 0.25 and offset 0.25 put the circle's lowest point at the object's origin, so at rest
    // the object itself stands at height 0.
    EXPECT_NEAR(ball->transform().position().y, 0, 0.02f) << "the offset circle rests on the ground";

    // A copy has a body of its own with the same settings.
    GameObject* copy = world.Instantiate(*ball, Vector3{3, 2, 0}, Quaternion::Identity());
    ASSERT_TRUE(copy);
    auto* copied = copy->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->handle(), body->handle());
    EXPECT_EQ(copied->gravityScale(), 2);
    // The copy's circle must hang on the copy's own body; tied to the original's, it would not
    // fall with its object.
    EXPECT_EQ(copy->GetComponent<CircleCollider2D>()->attachedRigidbody(), copied);
    Frames(60);
    // It drops straight down from x = 3 and comes to rest at the same height as the original.
    EXPECT_NEAR(copy->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(copy->transform().position().y, 0, 0.02f);
}

} // namespace
