/*
 * Casts rays at 3D boxes and spheres and compares the object hit, the distance and the surface
 * normal with values worked out by hand. The fixture's helpers build one object per shape, and the
 * queries run straight afterwards with no frame in between, so they must see the current
 * transforms, layers and switches. The first test covers geometry, the second which collider is
 * chosen.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics3D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{

class Colliders3D : public Testing::WorldTest
{
protected:
    GameObject& Box(const std::string& name, Vector3 at, Vector3 size, Vector3 turn = {}, Vector3 scale = {1, 1, 1})
    {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles(turn);
        o.transform().SetLocalScale(scale);
        // The size is in the object's own space; turn and scale are applied on top of it.
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    GameObject& Ball(const std::string& name, Vector3 at, float radius, Vector3 scale = {1, 1, 1})
    {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(scale);
        o.AddComponent<SphereCollider>().radius = radius;
        return o;
    }
};

TEST_F(Colliders3D, RaysEnterBoxesAndSpheresAtTheirSurfacesThroughTurnsAndScales)
{
    Box("Crate", {0, 0, 0}, {2, 2, 2});
    Box("Plank", {10, 0, 0}, {4, 1, 1}, {0, 0, 90});       // standing up: 1 wide, 4 tall
    Box("Stretched", {20, 0, 0}, {1, 1, 1}, {}, {4, 1, 2}); // 4 wide, 2 deep
    Ball("Ball", {30, 0, 5}, 1);
    // A sphere stays round under uneven scale. At height 2.9 the surface of radius 3 lies sqrt(9 -
    // 8.41) = 0.77 before the centre, so a ray from z = -10 travels about 9.23.
    Ball("Egg", {40, 0, 0}, 1, {1, 3, 1}); // the largest scale: radius 3
    struct Case
    {
        Vector3 origin, direction;
        const char* hit; ///< null: nothing
        // Counted from the origin to the surface: the Ball's centre is at z = 5 with radius 1, so
        // a ray from -10 runs 14.
        float distance;
        Vector3 normal;
    } cases[] = {
        {{0, 0, -10}, {0, 0, 1}, "Crate", 9, {0, 0, -1}},
        {{-10, 0.5f, 0}, {1, 0, 0}, "Crate", 9, {-1, 0, 0}},
        {{0, 1.5f, -10}, {0, 0, 1}, nullptr, 0, {}},
        {{0, 0, 0}, {0, 0, 1}, nullptr, 0, {}}, // starting inside
        {{0, 0, 10}, {0, 0, 1}, nullptr, 0, {}}, // pointing away
        {{10, 1.8f, -10}, {0, 0, 1}, "Plank", 9.5f, {0, 0, -1}},
        {{11, 0, -10}, {0, 0, 1}, nullptr, 0, {}},
        {{21.8f, 0, -10}, {0, 0, 1}, "Stretched", 9, {0, 0, -1}},
        {{30, 0, -10}, {0, 0, 1}, "Ball", 14, {0, 0, -1}},
        {{30.99f, 0, -10}, {0, 0, 1}, "Ball", 14.86f, {0.99f, 0, -0.14f}},
        {{31.01f, 0, -10}, {0, 0, 1}, nullptr, 0, {}},
        {{40, 2.9f, -10}, {0, 0, 1}, "Egg", 9.24f, {0, 0.97f, -0.26f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.origin.x << ", " << c.origin.y << ", " << c.origin.z);
        RaycastHit hit = Physics3D::Raycast(Ray(c.origin, c.direction));
        if (!c.hit)
        {
            // An empty hit has no object to ask for a name, so the remaining checks are skipped.
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.gameObject()->name(), c.hit);
        // The expected values are rounded to two decimals, hence the wide tolerance.
        EXPECT_NEAR(hit.distance, c.distance, 0.02f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 0.02f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 0.02f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 0.02f);
    }
}

TEST_F(Colliders3D, TheNearestLiveColliderOnTheMasksLayersIsFoundFirst)
{
    GameObject& front = Box("Front", {0, 0, -1}, {1, 1, 1});
    Box("Back", {0, 0, 3}, {1, 1, 1});
    Ray ray({0, 0, -10}, {0, 0, 1});
    EXPECT_EQ(Physics3D::Raycast(ray).gameObject(), &front);
    EXPECT_THAT(Physics3D::RaycastAll(ray).size(), 2u);
    // Front's surface is at z = -1.5, 8.5 units away, while this ray already ends at z = -5.
    EXPECT_FALSE(Physics3D::Raycast(ray, 5)) << "beyond the distance";

    front.SetLayer(8);
    // The mask holds one bit per layer. Bit 0 alone leaves out layer 8, so the ray passes through
    // Front.
    EXPECT_EQ(Physics3D::Raycast(ray, Physics3D::Infinity, 1u << 0).gameObject()->name(), "Back");
    front.GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(Physics3D::Raycast(ray).gameObject()->name(), "Back");
    // Destroyed on the spot, so the ray finds nothing without a frame passing: Front is still
    // switched off.
    Engine::DestroyImmediate(scene.Find("Back"));
    EXPECT_FALSE(Physics3D::Raycast(ray));
}

} // namespace
