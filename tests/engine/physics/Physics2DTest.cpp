/*
 * Checks the static Physics2D queries against small scenes of boxes: rays, circle casts, overlaps,
 * distances, closest points and rays in 3D from a camera. Scene changes made through transforms or
 * layers are pushed to the world with SyncTransforms before a query has to see them. NameOf turns
 * results into object names, so a hit, a miss and a list of picks can be compared as text. The
 * last test runs without the scene fixture to cover queries made when there is no world.
 */
#include "PhysicsSceneSupport.h"

#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"

using namespace Engine;

namespace
{

class Physics2DQueries : public Testing::PhysicsSceneTest
{
protected:
    /// Three static boxes along +x: A on layer 0 at x = 2, B on layer 8 at x = 4, C a trigger on layer 9 at x = 6,
    /// and D on "Ignore Raycast" at x = 8.
    void Row()
    {
        struct Item
        {
            const char* name;
            float x;
            int layer;
            bool trigger;
        };
        for (const Item& i :
             {Item{"A", 2, 0, false}, Item{"B", 4, 8, false}, Item{"C", 6, 9, true}, Item{"D", 8, 2, false}})
        {
            GameObject& o = BoxObject(i.name, {i.x, 0, 0}, {1, 1}, false);
            o.SetLayer(i.layer);
            o.GetComponent<BoxCollider2D>()->SetIsTrigger(i.trigger);
        }
        Physics2D::SyncTransforms(); // layers changed after the colliders were made count from here
    }
    // A miss and a hit whose collider has since been destroyed both read as "none", because the
    // overload for hits goes through the collider reference.
    static std::string NameOf(const Collider2D* c) { return c ? c->gameObject().name() : "none"; }
    static std::string NameOf(const RaycastHit2D& h) { return NameOf(h.collider.Get()); }
};

TEST_F(Physics2DQueries, CastsAndOverlapsHonourLayerMasks)
{
    Row();
    struct Case
    {
        std::uint32_t mask;
        bool hitTriggers;
        const char* ray;   // first along +x from the origin
        const char* point; // at each box's centre, the first found: A B C D
        std::size_t all;   // everything along the ray
    };
    // The point column joins four names without separators: with the mask for layer 8, A gives
    // "none", B gives "B", C and D give "none", hence "noneBnonenone". C drops out when triggers
    // are off, and D is outside the default mask.
    const Case cases[] = {
        {Physics2D::DefaultRaycastLayers, true, "A", "ABCnone", 3},
        {Physics2D::AllLayers, true, "A", "ABCD", 4},
        {1u << 8, true, "B", "noneBnonenone", 1},
        {1u << 9, true, "C", "nonenoneCnone", 1},
        {1u << 9, false, "none", "nonenonenonenone", 0},
        {(1u << 8) | (1u << 9), false, "B", "noneBnonenone", 1},
        {0, true, "none", "nonenonenonenone", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mask " << c.mask << (c.hitTriggers ? "" : " without triggers"));
        // This setting is shared by all queries, so it is put back after the loop whatever the
        // last row used.
        Physics2D::SetQueriesHitTriggers(c.hitTriggers);
        EXPECT_EQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}, Physics2D::Infinity, c.mask)), c.ray);
        EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 100, c.mask).size(), c.all);
        std::string points;
        for (float x : {2.0f, 4.0f, 6.0f, 8.0f})
            points += NameOf(Physics2D::OverlapPoint({x, 0}, c.mask));
        EXPECT_EQ(points, c.point);
        // The circle at (3, 0) with radius 2 covers x from 1 to 5, so it reaches A and B but not
        // C, which starts at 5.5. The falling cast passes C by as well, so in the row with C alone
        // both sides are "none" although the ray finds C.
        EXPECT_EQ(NameOf(Physics2D::CircleCast({0, 3}, 0.5f, {1, -1}, 10, c.mask)),
                  std::string(c.ray) == "none" ? "none" : NameOf(Physics2D::OverlapCircle({3, 0}, 2, c.mask)))
            << "the circle comes down onto the first box of the mask";
        // This circle spans x from 0 to 10 and so takes in all four boxes, which makes its count
        // equal to that of the long ray.
        EXPECT_EQ(Physics2D::OverlapCircleAll({5, 0}, 5, c.mask).size(), c.all);
    }
    Physics2D::SetQueriesHitTriggers(true);

    // A is 1 wide and centred at x = 2, so the ray meets its face at 1.5; out of a length of 10
    // that is a fraction of 0.15. A ray of length 1.4 stops just before it.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10);
    EXPECT_NEAR(hit.point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.fraction, 0.15f, 1e-4f);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {1, 0}).fraction, 0) << "an endless cast has no fraction";
    EXPECT_EQ(hit.normal, (Vector2{-1, 0}));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 1.4f)) << "too short";
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(Physics2DQueries, HitsNameTheirBodiesAndThePointTestPrefersTheNearestToTheCamera)
{
    GameObject& back = BoxObject("Back", {0, 0, 5}, {4, 4}, false);
    GameObject& front = BoxObject("Front", {0.5f, 0, -1}, {1, 1}, true);
    // A kinematic body does not fall, yet it still gives the hit a rigidbody to name, which the
    // static Back lacks.
    front.GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
    // Both boxes cover this point. Front has the smaller z, -1 against 5, and comes first; Back is
    // last in the full list.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0.5f, 0})), "Front");
    EXPECT_EQ(NameOf(Physics2D::OverlapPointAll({0.5f, 0}).back()), "Back");

    // The hit test of a touch: a ray of no direction at the world point.
    RaycastHit2D touch = Physics2D::Raycast({0.5f, 0}, {}, 5000, 1u << 0);
    EXPECT_EQ(NameOf(touch), "Front");
    EXPECT_EQ(touch.rigidbody.Get(), front.GetComponent<Rigidbody2D>());
    EXPECT_EQ(touch.distance, 0);
    EXPECT_EQ(touch.gameObject(), &front);
    // Front covers x from 0 to 1, so at -1.5 only Back, which covers -2 to 2, is under the point.
    EXPECT_EQ(NameOf(Physics2D::Raycast({-1.5f, 0}, {}, 5000)), "Back");
    EXPECT_FALSE(Physics2D::Raycast({-1.5f, 0}, {}, 5000).rigidbody);

    // A kept hit reads as nothing once its collider is gone.
    DestroyImmediate(&front);
    EXPECT_FALSE(touch);
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0.5f, 0})), "Back");
    EXPECT_EQ(back.GetComponent<BoxCollider2D>()->GetContacts().size(), 0u);
}

TEST_F(Physics2DQueries, ClosestPointsAndDistances)
{
    auto& a = *BoxObject("A", {0, 0, 0}, {1, 1}, false).GetComponent<BoxCollider2D>();
    GameObject& bObject = BoxObject("B", {3, 0.2f, 0}, {1, 1}, false);
    auto& b = *bObject.GetComponent<BoxCollider2D>();
    ColliderDistance d = Physics2D::Distance(a, b);
    ASSERT_TRUE(d.isValid);
    // The facing sides are at x = 0.5 and x = 2.5. The shift of 0.2 in y still leaves them
    // opposite each other, so the shortest way is purely horizontal and the normal points from a
    // to b.
    EXPECT_NEAR(d.distance, 2, 1e-4f);
    EXPECT_NEAR(d.pointA.x, 0.5f, 1e-4f);
    EXPECT_NEAR(d.pointB.x, 2.5f, 1e-4f);
    EXPECT_NEAR(d.normal.x, 1, 1e-4f);
    EXPECT_FALSE(d.IsOverlapped());

    bObject.transform().SetPosition({0.8f, 0, 0});
    // The query reads the colliders in the world, so the moved transform has to be synced first.
    Physics2D::SyncTransforms();
    d = Physics2D::Distance(a, b);
    // B's left side is now at 0.3 and A's right side at 0.5, so the overlap of 0.2 is given as a
    // negative distance.
    EXPECT_NEAR(d.distance, -0.2f, 1e-4f);
    EXPECT_TRUE(d.IsOverlapped());

    // An outside point is moved to the nearest place on the box, here its corner; a point inside
    // comes back unchanged.
    EXPECT_EQ(Physics2D::ClosestPoint({3, 2}, a), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(Physics2D::ClosestPoint({0.1f, 0.1f}, a), (Vector2{0.1f, 0.1f})) << "inside";
    b.SetEnabled(false);
    EXPECT_FALSE(Physics2D::Distance(a, b).isValid);
}

TEST_F(Physics2DQueries, RaysFromACameraMeetCollidersInTheirOwnPlanes)
{
    BoxObject("Near", {0, 0, 0}, {1, 1}, false);
    BoxObject("Far", {0, 0, 10}, {4, 4}, false);
    BoxObject("Aside", {5, 0, 10}, {1, 1}, false);

    // Straight down the view, as an orthographic camera's ray through a screen point.
    Ray down({0.2f, 0.2f, -10}, {0, 0, 1});
    RaycastHit2D hit = Physics2D::GetRayIntersection(down);
    EXPECT_EQ(NameOf(hit), "Near");
    EXPECT_NEAR(hit.distance, 10, 1e-4f);
    EXPECT_EQ(Physics2D::GetRayIntersectionAll(down).size(), 2u);
    // From z = -10, a length of 15 reaches z = 5, past Near at 0 but short of Far at 10. A length
    // of 5 stops at z = -5, before both.
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection(down, 15)), "Near");
    EXPECT_FALSE(Physics2D::GetRayIntersection(down, 5)) << "short of every plane";
    EXPECT_EQ(NameOf(Physics2D::GetRayIntersection({{1.5f, 0, -10}, {0, 0, 1}})), "Far");

    // A slanted ray passes over Near (its shadow crosses Near's, but not in Near's plane) and meets Aside in
    // its plane, at x = 5.
    Ray slanted({-2, 0, -10}, {0.35f, 0, 1});
    // At z = 0 the ray is at x = -2 + 3.5 = 1.5, outside Near's half width of 0.5. At z = 10 it is
    // at x = 5, the centre of Aside and outside Far's half width of 2.
    hit = Physics2D::GetRayIntersection(slanted);
    EXPECT_EQ(NameOf(hit), "Aside");
    EXPECT_NEAR(hit.point.x, 5, 1e-4f);
    // The distance is measured along the slanted ray, about 21.19, and not as the depth of 20 in
    // z.
    EXPECT_NEAR(hit.distance, 20 * std::sqrt(1 + 0.35f * 0.35f), 1e-3f);
    EXPECT_FALSE(Physics2D::GetRayIntersection(slanted, 100, 1u << 7)) << "no collider on the mask";
}

TEST_F(Physics2DQueries, TheMainCamerasRayThroughAScreenPointFindsWhatIsUnderIt)
{
    GameObject& eye = scene.CreateObject("Eye");
    // Camera::main() finds the camera by this tag, so it has to be set before the lookup below.
    eye.SetTag("MainCamera");
    eye.transform().SetPosition({2, 0, -10});
    eye.AddComponent<Camera>();
    BoxObject("Button", {3, 1, 2}, {1, 1}, false);
    Camera* camera = Camera::main();
    ASSERT_TRUE(camera);
    auto under = [&](Vector3 world)
    {
        // The point goes to the screen and back out as a ray, so an error in either conversion
        // would make the query miss.
        Vector3 screen = camera->WorldToScreenPoint(world);
        return NameOf(Physics2D::GetRayIntersection(camera->ScreenPointToRay(Vector2{screen.x, screen.y})));
    };
    // The point is at z = 0 but Button lies at z = 2, so this needs parallel rays. Rays spreading
    // from the eye would turn the offset of 1.4 at depth 10 into 1.68 at depth 12, x = 3.68,
    // beyond Button's edge at 3.5.
    EXPECT_EQ(under({3.4f, 1.4f, 0}), "Button");
    EXPECT_EQ(under({0, 1, 0}), "none");
}

// A plain TEST without the fixture, so no physics world is set up; queries must return empty
// results and log an error instead of failing.
TEST(Physics2DWithoutWorld, QueriesLogAndFindNothing)
{
    Engine::LogCapture log;
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Physics2D: there is no world; the query finds nothing"));
}

} // namespace
