/*
 * Checks how a motion component steers a physics body, by calling it on the cart of a loaded
 * scene, running whole frames and reading the velocity back from the body. Pushes and friction act
 * while frames run, so their effect is read after Frames, while RemoveVelocityAndStop and its X
 * form are read at once. For the _TS pushes the direction object supplies both the way and the
 * size.
 */
#include "motion/RigidBody2DMotion.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Vector2;

namespace
{

/// The scene Pushes: a cart without gravity (mass 1) and a direction object pointing right with a size of 2.
class RigidBody2DMotionTest : public Testing::SceneTest
{
protected:
    // The scene is loaded by a member initialiser, which runs before this body, so the frame here
    // already plays it.
    RigidBody2DMotionTest() : SceneTest("motion") { Frames(1); }

    RigidBody2DMotion& Motion() { return *Object("Cart")->GetComponent<RigidBody2DMotion>(); }
    Engine::Rigidbody2D& Body() { return *Object("Cart")->GetComponent<Engine::Rigidbody2D>(); }
    Engine::Transform& Dir() { return Object("Dir")->transform(); }
    float& Size() { return Object("Dir")->GetComponent<GameObjectValue>()->floatVar; }
    /// The change of the cart's horizontal speed over one frame.
    float GainOverAFrame()
    {
        // With a fixed mass and frame time the gain is proportional to the force, so comparing two
        // gains compares two forces.
        const float before = Body().velocity().x;
        Frames(1);
        return Body().velocity().x - before;
    }

    Engine::Scene& loaded = Load("Pushes");
};

TEST_F(RigidBody2DMotionTest, AVelocityPushReadsItsSizeEveryFrameAForcePushOnlyWhenItStarts)
{
    Motion().AddVelocity_TS(&Dir());
    Frames(1);
    EXPECT_NEAR(Body().velocity().x, 2, 1e-4f);
    EXPECT_NEAR(Body().velocity().y, 0, 1e-4f);
    Size() = 3;
    Frames(1);
    EXPECT_NEAR(Body().velocity().x, 3, 1e-4f) << "the new size on the next frame";

    Motion().RemoveVelocityAndStop();
    EXPECT_EQ(Body().velocity(), Vector2{});
    Motion().AddForce_TS(&Dir());
    Frames(1);
    // A force added at the end of a frame acts in the next one, so one frame has to pass before
    // the gain is steady.
    const float gain = GainOverAFrame();
    EXPECT_GT(gain, 0) << "a force of 3 accelerates the cart";
    Size() = 6;
    EXPECT_NEAR(GainOverAFrame(), gain, 1e-4f) << "the size was read when the push started";
    Motion().AddForce_TS(&Dir());
    Frames(1);
    EXPECT_NEAR(GainOverAFrame(), 2 * gain, 1e-4f) << "started again, it reads the new size";
}

TEST_F(RigidBody2DMotionTest, AVerticalPushReplacesAHorizontalOneAndHoldsOnlyItsOwnAxis)
{
    Motion().AddVelocityX(3);
    Frames(2);
    EXPECT_NEAR(Body().velocity().x, 3, 1e-4f);
    Motion().AddVelocityY(2);
    // Both axes are disturbed by hand: x stays at 1 because nothing holds it now, y climbs from 0
    // back to 2 because the new push does.
    Body().SetVelocity({1, 0});
    Frames(2);
    EXPECT_NEAR(Body().velocity().x, 1, 1e-4f) << "the horizontal speed is no longer held";
    EXPECT_NEAR(Body().velocity().y, 2, 1e-4f);
    Motion().RemoveVelocityAndStopX();
    EXPECT_NEAR(Body().velocity().x, 0, 1e-6f);
    EXPECT_NEAR(Body().velocity().y, 2, 1e-4f) << "the vertical speed is kept";
}

TEST_F(RigidBody2DMotionTest, HeldStillAfterTheLastPushEndsAndFrictionStopsASlowBodyAtOnce)
{
    Motion().keepFreezeAfterStop = true;
    Motion().AddForce_TS(&Dir());
    Frames(5);
    EXPECT_GT(Body().velocity().x, 0) << "not held while a push runs";
    Motion().RemoveForce();
    Frames(1);
    EXPECT_EQ(Body().velocity(), Vector2{}) << "held from the next frame on";
    Motion().keepFreezeAfterStop = false;

    Motion().AddFriction(1);
    Body().SetVelocity({0.05f, 0});
    Frames(1);
    EXPECT_EQ(Body().velocity(), Vector2{}) << "below 0.1 it stops at once";
    Body().SetVelocity({4, 0});
    Frames(10);
    // Ten frames take 0.2 off the speed, 0.02 a frame, so the tolerance of 0.03 allows for one
    // frame more or less of friction.
    EXPECT_NEAR(Body().velocity().x, 3.8f, 0.03f) << "a faster body slows by the force, 1 on a mass of 1";
    Motion().RemoveFriction();
    Frames(1); // the force added at the end of the last frame
    const float kept = Body().velocity().x;
    Frames(3);
    EXPECT_NEAR(Body().velocity().x, kept, 1e-4f);
}

TEST_F(RigidBody2DMotionTest, BodySettingsAndTheGuard)
{
    Motion().FreezePosition(true);
    EXPECT_EQ(Body().constraints(), Engine::BodyConstraints::FreezeAll) << "the rotation constraint is kept";
    Motion().FreezePosition(false);
    EXPECT_EQ(Body().constraints(), Engine::BodyConstraints::FreezeRotation);
    Motion().SetGravityScale(0.5f);
    EXPECT_FLOAT_EQ(Body().gravityScale(), 0.5f);
    Motion().SetRigidBodyType2D(1);
    EXPECT_EQ(Body().bodyType(), Engine::BodyType::Kinematic);
    Motion().SetRigidBodyType2D(0);

    Motion().SetEnabled(false);
    Motion().AddVelocityX(3);
    // Setters are ignored too while disabled: the scale stays at the 0.5 set above.
    Motion().SetGravityScale(2);
    Frames(2);
    EXPECT_FLOAT_EQ(Body().velocity().x, 0) << "a disabled component starts no push";
    EXPECT_FLOAT_EQ(Body().gravityScale(), 0.5f);
}

} // namespace
