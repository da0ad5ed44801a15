/*
 * Runs the motion components in a loaded scene and checks the transforms and reports they produce.
 * A test moves an object through its Transform, lets Frames run the components' updates, then
 * reads the transform or Calls(), the shared list of reports, which grows until it is cleared.
 * FaceTo, IsGrounded and resetEyeBall take effect at once, so their results are read without a
 * frame in between.
 */
#include "motion/GameObjectMotion.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/EyeAction.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Facing: a mover, grounds of three shapes, a looker and a pair of eyes.
class GameObjectMotionTest : public Testing::SceneTest
{
protected:
    // The member initializer of loaded runs before this body, so the scene is there when the first
    // frame runs.
    GameObjectMotionTest() : SceneTest("motion") { Frames(1); }

    // The result is dereferenced unchecked: the path must name an object that has the component.
    GameObjectMotion& Motion(const std::string& path) { return *Object(path)->GetComponent<GameObjectMotion>(); }
    Engine::Transform& At(const std::string& path) { return Object(path)->transform(); }

    Engine::Scene& loaded = Load("Facing");
};

TEST_F(GameObjectMotionTest, MovingThreeFramesReportsOneStartAndOneStopAndFacesTheWayOfTheMove)
{
    Calls().clear();
    Frames(3);
    EXPECT_THAT(Calls(), IsEmpty()) << "standing still reports nothing";
    for (int i = 0; i < 3; ++i)
    {
        // One step of 0.1 to the left per frame. Moving on in the second and third frame must not
        // report a second start.
        At("Mover").Translate({-0.1f, 0, 0});
        Frames(1);
    }
    EXPECT_THAT(Calls(), ElementsAre("log:Say moved"));
    // A negative x scale is the mirrored sprite, facing left.
    EXPECT_LT(At("Mover").localScale().x, 0);
    // The first frame without a step is enough to report the stop.
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say moved", "log:Say stopped"));

    // Moves below the threshold never turn it back.
    for (int i = 0; i < 3; ++i)
    {
        // The three steps to the right add up to 0.12, more than one of the steps above, and the
        // mover still faces left.
        At("Mover").Translate({0.04f, 0, 0});
        Frames(1);
    }
    EXPECT_LT(At("Mover").localScale().x, 0);
}

TEST_F(GameObjectMotionTest, FaceToMirrorsByTheRotationSignAndIsNotTakenForMovement)
{
    // Turned by 120 or 200 degrees, the mover's own x axis points left (cos 120° = -0.5), so it
    // needs the mirrored scale to face right. At 300 degrees the cosine is 0.5 again and the scale
    // must return from -1 to 1.
    struct Case
    {
        float turn;
        float scaleX;
    } cases[] = {{0, 1}, {45, 1}, {120, -1}, {200, -1}, {300, 1}};
    Engine::Transform& goal = At("Goal"); // to the right
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.turn);
        At("Mover").SetEulerAngles({0, 0, c.turn});
        // Lets the turn pass through one update, so that the frame after FaceTo shows the effect
        // of FaceTo alone.
        Frames(1);
        Calls().clear();
        Motion("Mover").FaceTo(&goal);
        EXPECT_FLOAT_EQ(At("Mover").localScale().x, c.scaleX);
        Frames(1);
        EXPECT_THAT(Calls(), IsEmpty());
    }
}

TEST_F(GameObjectMotionTest, TheGroundProbeFollowsEdgeChainsAndCirclesAndKeepsOtherShapesUpright)
{
    // Each case holds the place to probe, the up direction expected there and the z expected
    // afterwards. A slope rising at 45 degrees to the right has the normal (-0.7071, 0.7071).
    struct Case
    {
        Vector3 at;
        Vector3 up;
        float z;
    } cases[] = {
        {{19, 0, 0}, {0, 1, 0}, -1},                  // flat segment of the chain
        {{21, 1, 0}, {-0.7071f, 0.7071f, 0}, -1},     // its slope
        {{30.7071f, -0.3f, 0}, {0.7071f, 0.7071f, 0}, 3}, // the circle, its centre placed with the offset
        {{40, 0, 0}, {0, 1, 0}, -1},                  // a box: no normal, upright
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.at.x);
        At("Walker").SetPosition(c.at);
        // Clears the tilt of the previous case; otherwise the box, which gives no normal, would be
        // checked with the circle's tilt still on the walker.
        At("Walker").SetRotation(Engine::Quaternion::Identity());
        // This query also aligns the walker and sets its z, so it must come before the checks
        // below. No frame runs here that could do it instead.
        EXPECT_TRUE(Motion("Walker").IsGrounded());
        EXPECT_NEAR(At("Walker").up().x, c.up.x, 1e-3f);
        EXPECT_NEAR(At("Walker").up().y, c.up.y, 1e-3f);
        EXPECT_NEAR(At("Walker").position().z, c.z, 1e-4f) << "the ground's z plus offZ";
    }
}

TEST_F(GameObjectMotionTest, LandingAndLeavingAreReportedOnceAndLogged)
{
    At("Walker").SetPosition({19, 0, 0});
    // Nothing is cleared before the first check below, so it also shows that standing on the
    // ground from the start reports no landing.
    Frames(2);
    At("Walker").SetPosition({19, 5, 0});
    // Two frames in the air give one report: the change counts, not the state.
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say left ground"));
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "grounded = false"));
    At("Walker").SetPosition({19, 0, 0});
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say left ground", "log:Say landed"));
    EXPECT_TRUE(log.Has(Engine::Log::Level::Info, "grounded = true"));
}

TEST_F(GameObjectMotionTest, GetCurrentVelocityNeedsAVector3)
{
    // The object Log only serves as a host for the value component.
    GameObjectValue& value = Object("Log")->AddComponent<GameObjectValue>();
    value.type = GameObjectValue::Type::Float;
    value.floatVar = 7;
    Motion("Mover").GetCurrentVelocity(&value);
    EXPECT_TRUE(log.Has(Engine::Log::Level::Error, "Invalid parameter type in GetCurrentDirection"));
    // A value of the wrong type is refused before anything is written to it.
    EXPECT_FLOAT_EQ(value.floatVar, 7);
}

TEST_F(GameObjectMotionTest, LookAtStopsTurningInsideItsSquaredDistance)
{
    At("Goal").SetPosition({0, -7, 0}); // 3 above: 9 > 4, turns
    Frames(1);
    EXPECT_NEAR(At("Looker").right().y, 1, 1e-3f);
    // Had the looker turned, its right side would point left along x and y would be near 0, so the
    // unchanged 1 shows that it kept its direction.
    At("Goal").SetPosition({-1.5f, -10, 0}); // 2.25 < 4: stays
    Frames(1);
    EXPECT_NEAR(At("Looker").right().y, 1, 1e-3f);
}

TEST_F(GameObjectMotionTest, PupilsTravelAFractionOfTheEyeWidthTowardTheTarget)
{
    EyeAction& eyes = *Object("Face")->GetComponent<EyeAction>();
    Frames(1);
    EXPECT_FLOAT_EQ(At("Face/EyeL/Ball").localPosition().x, 0) << "no target: the pupils stay";
    At("Goal").SetPosition({20, 10, 0});
    // The target is set here, but the pupils move in the next frame's update.
    eyes.LookAt(Object("Goal"));
    Frames(1);
    const Vector3 p = At("Face/EyeL/Ball").localPosition();
    // The goal is far to the right at the height of the eyes, so the whole offset lies along x.
    // The pupil's own z of -0.5 must survive the move.
    EXPECT_NEAR(p.x, 0.2f, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -0.5f);
    At("Goal").SetPosition({1, 10, 0}); // at the right eye itself
    Frames(1);
    // The direction from eye to goal has no length here. Dividing by that length would give NaN,
    // which also fails this check.
    EXPECT_NEAR(At("Face/EyeR/Ball").localPosition().x, 0, 1e-5f);
    eyes.resetEyeBall();
    EXPECT_FLOAT_EQ(At("Face/EyeL/Ball").localPosition().x, 0);
    EXPECT_FLOAT_EQ(At("Face/EyeL/Ball").localPosition().z, -0.5f);

    // Any scale other than one will do: disabling the component must set it back at once, without
    // a frame.
    At("Face/EyeL").SetLocalScale({2, 3, 1});
    eyes.SetEnabled(false);
    EXPECT_EQ(At("Face/EyeL").localScale(), Vector3::One());
}

} // namespace
