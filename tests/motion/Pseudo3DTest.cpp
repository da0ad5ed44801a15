/*
 * Checks how height on screen turns into depth, how depth turns into scale, and how a probe finds
 * and snaps onto a surface. The band's world component supplies the mapping, setters write the
 * resulting z to their objects, and the scale component reads that z afterwards. Some tests let
 * frames drive this chain, others call a single step directly to see it alone. The probe tests use
 * the contact messages and the resulting position instead.
 */
#include "PathTestSupport.h"

#include "engine/render/SpriteShapeController.h"
#include "engine/scene/GameObject.h"
#include "motion/GameObjectPseudo3D.h"
#include "motion/Pseudo3DScale.h"
#include "motion/Pseudo3DSetter.h"
#include "motion/Pseudo3DWorld.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

class Pseudo3DTest : public Testing::PathSceneTest
{
protected:
    Engine::Scene& loaded = Load("Depth");
    float Z(const char* name) { return Object(name)->transform().position().z; }
};

TEST_F(Pseudo3DTest, DepthFollowsHeightInTheBand)
{
    struct Case
    {
        const char* object;
        float z;
    };
    // The band spans depths from -10 at its bottom to 0 at its top. Objects above or below it are
    // held at the nearer end instead of being extrapolated.
    for (Case c : {Case{"Bottom", -10}, Case{"Middle", -5}, Case{"Above", 0}, Case{"Below", -10}})
        EXPECT_FLOAT_EQ(Z(c.object), c.z) << c.object;
    // Created before the band in the file, and still in it: the foot point 1 below the position.
    EXPECT_FLOAT_EQ(Z("Mover"), -7.5f);
    EXPECT_EQ(Object("Mover")->transform().position().x, 1) << "x and y stay";
    EXPECT_EQ(Pseudo3DWorld::self.Get(), Object("Band")->GetComponent<Pseudo3DWorld>());
}

TEST_F(Pseudo3DTest, StaticSettersKeepTheDepthTheyGotWhenEnabled)
{
    Engine::Transform& middle = Object("Middle")->transform();
    // The height alone would give 0, so the -5 written by hand shows whether the static setter
    // runs again during the frames.
    middle.SetPosition({0, 2, -5});
    Frames(2);
    EXPECT_FLOAT_EQ(Z("Middle"), -5);
    middle.GetComponent<Pseudo3DSetter>()->SetEnabled(false);
    middle.GetComponent<Pseudo3DSetter>()->SetEnabled(true);
    EXPECT_FLOAT_EQ(Z("Middle"), 0) << "placed again when enabled";

    Engine::Transform& mover = Object("Mover")->transform();
    mover.SetPosition({1, 2, 0});
    Frames(1);
    // The foot point is at 2 - 1 = 1 and gives -2.5, three quarters of the way from -10 to 0. The
    // scale goes from 1 to 0.5 over the same range: 1 - 0.75 x 0.5 = 0.625.
    EXPECT_FLOAT_EQ(Z("Mover"), -2.5f) << "a setter that is not static places every frame";
    EXPECT_FLOAT_EQ(mover.localScale().x, 0.625f) << "and the scale follows the depth";

    Object("Band")->GetComponent<Pseudo3DWorld>()->SetEnabled(false);
    mover.SetPosition({1, -1, 0});
    Frames(1);
    // The 0 is the z just written by the test; the setter leaves it alone when there is no enabled
    // world to ask.
    EXPECT_FLOAT_EQ(Z("Mover"), 0) << "a disabled world places nothing";
}

TEST_F(Pseudo3DTest, ScaleGoesFromNearToFarKeepingItsSigns)
{
    Engine::Transform& mover = Object("Mover")->transform();
    auto* scale = mover.GetComponent<Pseudo3DScale>();
    struct Case
    {
        float z, scale;
    };
    // The size 2 shows that the scale is replaced and not multiplied, while the negative x shows
    // that a mirrored object stays mirrored.
    mover.SetLocalScale({-2, 2, 1});
    mover.GetComponent<Pseudo3DSetter>()->SetEnabled(false);
    // Depths outside -10 to 0 are clamped: -20 scales like -10, and 3 like 0.
    for (Case c : {Case{-10, 1}, Case{-5, 0.75f}, Case{0, 0.5f}, Case{-20, 1}, Case{3, 0.5f}})
    {
        mover.SetPosition({1, 0, c.z});
        scale->SetScale();
        EXPECT_FLOAT_EQ(mover.localScale().x, -c.scale) << c.z;
        EXPECT_FLOAT_EQ(mover.localScale().y, c.scale) << c.z;
    }
    EXPECT_EQ(mover.localScale().z, 1);
}

TEST_F(Pseudo3DTest, ABandWithoutHeightPutsEverythingNear)
{
    auto* controller = Object("Band")->GetComponent<Engine::SpriteShapeController>();
    // With every point at y = 1 the height is 0, and a share of it cannot be computed by division.
    // The near depth is used instead, even for an object at y = 7, which would otherwise count as
    // above the band.
    controller->points = {{.position = {-4, 1}}, {.position = {4, 1}}, {.position = {0, 1}}};
    Engine::Transform& middle = Object("Middle")->transform();
    middle.SetPosition({0, 7, 0});
    // Called directly because the setter is static and would not place the object again on a later
    // frame.
    middle.GetComponent<Pseudo3DSetter>()->SetZPosition();
    EXPECT_FLOAT_EQ(Z("Middle"), -10);
}

TEST_F(Pseudo3DTest, TheProbeReportsTouchingOnceAndLeaving)
{
    Engine::Transform& probe = Object("Probe")->transform();
    Frames(2);
    EXPECT_TRUE(Calls().empty());
    probe.SetPosition({0, 2});
    Frames(3);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began")) << "once while it keeps touching";
    EXPECT_TRUE(probe.GetComponent<GameObjectPseudo3D>()->contacted());
    probe.SetPosition({5, 2});
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say ended"));
}

TEST_F(Pseudo3DTest, TheProbeSnapsOntoWhatItTouches)
{
    Engine::Transform& probe = Object("Probe")->transform();
    auto* p = probe.GetComponent<GameObjectPseudo3D>();
    p->snap = true;
    p->snapOffset = 0.5f;
    probe.SetPosition({0.5f, 2, -3});
    Frames(1);
    // The hit is 0.75 above the probe, so y = 2 + 0.75. The shelf's depth of 2 plus the offset of
    // 0.5 gives z = 2.5, and the probe's own -3 is dropped.
    EXPECT_EQ(probe.position(), Vector3(0.5f, 2.75f, 2.5f)) << "on the hit point, at the shelf's depth and the offset";

    // In space the ray meets the shelf in its own plane, and the probe moves along the ray.
    p->detect3d = true;
    // Moves the probe off the shelf first, so that the contact checked below is a new one made in
    // space.
    probe.SetPosition({5, 2, 2});
    Frames(1);
    ASSERT_FALSE(p->contacted());
    probe.SetPosition({0, 2, 2});
    Frames(1);
    EXPECT_TRUE(p->contacted());
    Vector3 at = probe.position();
    // Here the offset is added along the ray and not to the depth: 2 + 0.75 + 0.5 = 3.25, while z
    // stays 2.
    EXPECT_NEAR(at.y, 3.25f, 1e-4) << "0.75 along the ray, and the offset";
    EXPECT_EQ(at.z, 2);
}

} // namespace
