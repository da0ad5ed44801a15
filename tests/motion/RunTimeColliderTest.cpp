/*
 * Checks how collider shapes are built from marker objects or, without markers, from the edges of
 * the camera's view, and how objects are kept inside a polygon and given a depth there. The tests
 * load a prepared scene, change a marker, camera or position, and then compare points, recorded
 * calls and logged errors. Shapes are rebuilt on enabling or by UpdateCollider, whereas
 * confinement and depth are worked out as frames run.
 */
#include "PathTestSupport.h"

#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/scene/GameObject.h"
#include "motion/RunTimeCollider2D.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Engine::Vector2;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

// The sizes are asserted first because the loop indexes both lists by the same counter; a failed
// assertion leaves only this helper, not the calling test.
void ExpectPoints(const std::vector<Vector2>& actual, const std::vector<Vector2>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << i;
    }
}

class RunTimeColliderTest : public Testing::PathSceneTest
{
protected:
    Engine::Scene& loaded = Load("Colliders");
};

TEST_F(RunTimeColliderTest, MarkersOutlineThePolygonAndCloseTheEdgeChain)
{
    Engine::GameObject* floor = Object("Floor");
    // World positions of the markers, as they are: not moved into the floor's own space.
    ExpectPoints(floor->GetComponent<Engine::PolygonCollider2D>()->points(), {{0, 0}, {4, 0}, {0, 3}});
    // An edge chain is open, so the first marker is repeated at its end; the polygon joins its
    // last point to the first by itself.
    ExpectPoints(floor->GetComponent<Engine::EdgeCollider2D>()->points(), {{0, 0}, {4, 0}, {0, 3}, {0, 0}});
    EXPECT_THAT(Calls(),
                ElementsAre("log:Saw RunTimeCollider2D Floor", "log:Saw RunTimeCollider2D Floor", "log:Say box"))
        << "once for each collider shaped; the screen's edge chain fires nothing";

    Calls().clear();
    Object("B")->transform().SetPosition({5, 1});
    auto* shaper = floor->GetComponent<RunTimeCollider2D>();
    // Disabling and enabling again makes the component read the markers anew, so B's corner goes
    // from (4, 0) to (5, 1).
    shaper->SetEnabled(false);
    shaper->SetEnabled(true);
    ExpectPoints(floor->GetComponent<Engine::PolygonCollider2D>()->points(), {{0, 0}, {5, 1}, {0, 3}});
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(RunTimeColliderTest, WithoutMarkersTheScreensEdgesAreTheShape)
{
    // The tests' screen, 160 x 120 pixels at 12 a unit, around the camera at the origin, seen from an object at
    // (1, 0).
    const float w = 80 / 12.0f;
    // Half the view is 80 / 12 = 6.67 wide and 60 / 12 = 5 high; seen from x 1 the sides lie at
    // -7.67 and 5.67.
    ExpectPoints(Object("Walls")->GetComponent<Engine::EdgeCollider2D>()->points(),
                 {{-w - 1, -5}, {-w - 1, 5}, {w - 1, 5}, {w - 1, -5}, {-w - 1, -5}});
    ExpectPoints(Object("Screen box")->GetComponent<Engine::PolygonCollider2D>()->points(),
                 {{-w, -5}, {-w, 5}, {w, 5}, {w, -5}, {-w, -5}});
}

TEST_F(RunTimeColliderTest, WithoutAMainCameraTheShapesStayAndNothingFires)
{
    Object("Main Camera")->SetActive(false);
    Calls().clear();
    auto* shaper = Object("Screen box")->GetComponent<RunTimeCollider2D>();
    // A copy, not a reference, so the comparison after the update would notice a change.
    auto before = Object("Screen box")->GetComponent<Engine::PolygonCollider2D>()->points();
    shaper->UpdateCollider();
    EXPECT_EQ(Object("Screen box")->GetComponent<Engine::PolygonCollider2D>()->points(), before);
    EXPECT_TRUE(Calls().empty());
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("RunTimeCollider2D on Screen box: no main camera (a live camera tagged \"MainCamera\") "
                            "was found, so the colliders along the screen's edges could not be made"));
    // Neither collider: nothing shaped, nothing fired.
    auto& bare = loaded.CreateObject("Bare").AddComponent<RunTimeCollider2D>();
    bare.pointList.push_back(Object("A"));
    bare.UpdateCollider();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(RunTimeColliderTest, ConfinementPutsStraysOnTheNearestEdge)
{
    Engine::Transform& inside = Object("Inside")->transform();
    Frames(3);
    EXPECT_EQ(inside.position(), Vector3(21, 1.5f, 7)) << "never moved while inside, whatever its depth";
    inside.SetPosition({25, 1.5f, 7});
    Frames(1);
    EXPECT_EQ(inside.position(), Vector3(22, 1.5f, 0)) << "on the nearest point of the edge, z 0";
    inside.SetPosition({24, 3});
    Frames(1);
    EXPECT_EQ(inside.position(), Vector3(22, 2, 0)) << "a corner";
}

TEST_F(RunTimeColliderTest, DepthAtThePolygonsEdge)
{
    // The stray's depth setter comes after its confinement: on the bottom edge in the same frame, and as
    // near as the band goes there.
    Engine::Transform& stray = Object("Stray")->transform();
    EXPECT_FLOAT_EQ(stray.position().z, -2) << "in the middle of the band";
    // The confinement lifts y from -5 to -2 and would leave z at 0; z -4 shows that the depth was
    // set after it.
    stray.SetPosition({20, -5, -2});
    Frames(1);
    EXPECT_EQ(stray.position(), Vector3(20, -2, -4));
    stray.SetPosition({20, 2.5f, -2});
    Frames(1);
    EXPECT_EQ(stray.position(), Vector3(20, 2, 0)) << "the top edge is the far end";
}

} // namespace
