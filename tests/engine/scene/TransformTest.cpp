/*
 * Checks how a transform's local values, its parent chain and its world values follow from one
 * another. Tests set one side, by position, angles, scale, axis or parent, and read the other
 * back. The expected numbers are small enough to work out by hand and are compared with a
 * tolerance, since rotations leave rounding errors.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/TestSupport.h"

using namespace Engine;

namespace
{

class TransformTest : public Testing::WorldTest
{
};

// Compares each component as a plain number, so angles that differ by a full turn do not match
// even though they mean the same rotation.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(TransformTest, WorldValuesComposeThroughTheParentChain)
{
    Transform& parent = scene.CreateObject("Parent").transform();
    Transform& child = parent.gameObject().CreateChild("Child").transform();
    parent.SetLocalPosition({10, 0, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 1});
    child.SetLocalPosition({1, 0, 0});

    // Scale applies first, then rotation, then translation: (1, 0, 0) grows to (2, 0, 0), turns to
    // (0, 2, 0) and moves to (10, 2, 0).
    ExpectNear(child.position(), {10, 2, 0}, "position");
    ExpectNear(child.eulerAngles(), {0, 0, 90}, "rotation");
    ExpectNear(child.lossyScale(), {2, 2, 1}, "scale");
    ExpectNear(child.right(), {0, 1, 0}, "right axis");
    ExpectNear(child.up(), {-1, 0, 0}, "up axis");

    child.SetPosition({10, 0, 0});
    ExpectNear(child.localPosition(), {0, 0, 0}, "world position set through the parent");
    Vector3 p{3, -4, 0.5f};
    ExpectNear(child.InverseTransformPoint(child.TransformPoint(p)), p, "point round trip");
    ExpectNear(child.InverseTransformVector(child.TransformVector(p)), p, "vector round trip");
    // A direction is only rotated: the parent's scale of 2 would otherwise give (0, 2, 0).
    ExpectNear(parent.TransformDirection({1, 0, 0}), {0, 1, 0}, "direction");
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalValues)
{
    Transform& parent = scene.CreateObject("Parent").transform();
    parent.SetLocalPosition({5, 5, 0});
    parent.SetLocalEulerAngles({0, 0, 45});
    parent.SetLocalScale({2, 2, 2});

    Transform& keepWorld = scene.CreateObject("KeepWorld").transform();
    keepWorld.SetLocalPosition({1, 2, 3});
    keepWorld.SetLocalEulerAngles({0, 0, 10});
    keepWorld.SetParent(&parent, true);
    ExpectNear(keepWorld.position(), {1, 2, 3}, "world position kept");
    ExpectNear(keepWorld.eulerAngles(), {0, 0, 10}, "world rotation kept");
    ExpectNear(keepWorld.lossyScale(), {1, 1, 1}, "world scale kept");
    // World scale 1 under a parent scaled by 2 needs a local scale of 1 / 2.
    ExpectNear(keepWorld.localScale(), {0.5f, 0.5f, 0.5f}, "local scale adjusted");

    Transform& keepLocal = scene.CreateObject("KeepLocal").transform();
    keepLocal.SetLocalPosition({1, 0, 0});
    keepLocal.SetParent(&parent, false);
    ExpectNear(keepLocal.localPosition(), {1, 0, 0}, "local position kept");
    // The untouched local position now counts in the parent's space: 2 units along 45 degrees from
    // (5, 5, 0), about (6.414, 6.414, 0).
    ExpectNear(keepLocal.position(), parent.TransformPoint({1, 0, 0}), "moves with the parent");

    keepWorld.SetParent(nullptr, true);
    ExpectNear(keepWorld.localPosition(), {1, 2, 3}, "back to the root");
    EXPECT_EQ(keepWorld.parent(), nullptr);
    EXPECT_EQ(parent.childCount(), 1u);
    EXPECT_EQ(parent.Find("KeepLocal"), &keepLocal);
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY)
{
    Transform& t = scene.CreateObject("T").transform();
    t.SetEulerAngles({90, 90, 0});
    // z first, then x, then y: the rotation is Ry * Rx * Rz.
    Vector3 f = t.forward();
    // The order shows in the result: x first tips forward to (0, -1, 0), which the turn about y
    // leaves alone, while y first would end at (1, 0, 0).
    Quaternion expected = Quaternion::AngleAxis(90, Vector3::Up()) * Quaternion::AngleAxis(90, Vector3::Right());
    ExpectNear(f, expected * Vector3::Forward(), "forward");
    // With x at 90 the y and z angles turn about the same line, so many pairs describe this
    // rotation; reading back must settle on z = 0.
    ExpectNear(t.eulerAngles(), {90, 90, 0}, "read back");
}

TEST_F(TransformTest, SettingAnAxisTurnsTheTransform)
{
    Transform& t = scene.CreateObject("T").transform();
    t.SetRight({0, 1, 0});
    ExpectNear(t.right(), {0, 1, 0}, "right");
    ExpectNear(t.eulerAngles(), {0, 0, 90}, "a quarter turn about z");
    t.SetUp({1, 0, 0});
    ExpectNear(t.up(), {1, 0, 0}, "up");
    t.SetForward({1, 0, 0});
    ExpectNear(t.forward(), {1, 0, 0}, "forward");

    // Clears what the axis setters left behind, so the move below starts from the origin with a
    // known rotation.
    t.SetRotation(Quaternion::Identity());
    t.SetPosition({0, 0, 0});
    t.Rotate({0, 0, 90});
    t.Translate({1, 0, 0}, true);
    ExpectNear(t.position(), {0, 1, 0}, "moved along its own right axis");
    t.LookAt({0, 1, 5});
    ExpectNear(t.forward(), {0, 0, 1}, "looks at the point");
}

} // namespace
