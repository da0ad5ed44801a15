/*
 * Walks a child toward a touch marker and checks where it halts, which way it faces and which
 * messages it sends. Tests place the marker first and then call `Move`, because the walk and the
 * turn both depend on where the marker is. From there the character stops itself through contacts
 * or a time limit, and the call log records the order of the outcomes. The remaining tests cover
 * states in which moving or stopping is silent or has less effect.
 */
#include "motion/PlayerMove.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Walker: a child pushed toward its touch marker, a wall to the right, an obstacle box above.
class PlayerMoveTest : public Testing::SceneTest
{
protected:
    // `loaded` is initialised before this body, so the frame runs in the loaded scene and its
    // components have had one update before a test touches them.
    PlayerMoveTest() : SceneTest("motion") { Frames(1); }

    PlayerMove& Player() { return *Object("Child")->GetComponent<PlayerMove>(); }
    Engine::Transform& Child() { return Object("Child")->transform(); }
    /// Puts the marker at `to`, starts a walk and lets up to `frames` frames pass while the child walks.
    void WalkTo(Vector3 to, int frames = 200)
    {
        Object("Touch")->transform().SetPosition(to);
        Calls().clear();
        Player().Move();
        for (int i = 0; i < frames && Player().moving(); ++i)
            Frames(1);
    }

    Engine::Scene& loaded = Load("Walker");
};

TEST_F(PlayerMoveTest, WalksToTheMarkerStopsThereAndFacesWhereItWent)
{
    WalkTo({3, 0, 0});
    EXPECT_FALSE(Player().moving());
    EXPECT_THAT(Calls(), ElementsAre("log:Say move", "log:Say stop"));
    // The stop comes when the bodies touch: within the child's and the marker's radii.
    EXPECT_LT(Vector3::Distance(Child().position(), {3, 0, 0}), 0.45f);
    EXPECT_GT(Child().localScale().x, 0) << "faces right";

    WalkTo({0, -2, 0});
    EXPECT_THAT(Calls(), ElementsAre("log:Say move", "log:Say stop"));
    EXPECT_LT(Child().localScale().x, 0) << "turned toward the marker on its left";
    // Further frames would reveal leftover velocity carrying the child away after the stop was
    // reported.
    Frames(5);
    EXPECT_LT(Vector3::Distance(Child().position(), {0, -2, 0}), 0.45f) << "halted where it stopped";
}

TEST_F(PlayerMoveTest, AWallStopsTheWalkRefusesItAndPlacesThePushBackMarkerAlongTheContact)
{
    // The marker lies beyond the wall, whose face is at x = 4.5, so the contact ends the walk and
    // not the marker.
    WalkTo({8, 0, 0});
    EXPECT_THAT(Calls(), ElementsAre("log:Say move", "log:Say stop", "log:Say not allowed", "log:Say pushed back"));
    const Engine::Transform& back = Object("PushBack")->transform();
    EXPECT_NEAR(back.position().x, 4.5f, 0.05f) << "the wall's face";
    EXPECT_NEAR(back.right().x, -1, 1e-3f) << "turned along the normal out of the wall";
    // The child's position is its centre, which stays short of the face by about its own radius.
    EXPECT_LT(Child().position().x, 4.3f);
}

TEST_F(PlayerMoveTest, AGoalInsideAnObstacleIsRefusedAfterThePushBack)
{
    WalkTo({0, 5, 0});
    // The last two messages come in the opposite order to those at the wall, where the refusal is
    // sent before the push back.
    EXPECT_THAT(Calls(), ElementsAre("log:Say move", "log:Say stop", "log:Say pushed back", "log:Say not allowed"));
    EXPECT_TRUE(Player().collideObstacle);
    EXPECT_NEAR(Object("PushBack")->transform().position().y, 4, 0.05f);
}

TEST_F(PlayerMoveTest, FrozenNoneAndStoppedCharactersAnswerAsTheirStateSays)
{
    Player().Stop();
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop")) << "a stopped character still reports the stop";

    Calls().clear();
    // `Freeze(true)` stops the character itself and accounts for the single message; the `Stop`
    // and `Move` that follow are ignored. Lifting the freeze sends nothing, so the later message
    // belongs to the explicit `Stop`.
    Player().Freeze(true);
    Player().Stop();
    Player().Move();
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop")) << "one stop from Freeze, nothing while frozen";
    Calls().clear();
    Player().Freeze(false);
    Player().Stop();
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop"));

    Calls().clear();
    Player().CollideType = PlayerMove::eCollideType::None;
    Object("Touch")->transform().SetPosition({-3, 0, 0});
    Player().Move();
    EXPECT_THAT(Calls(), ElementsAre("log:Say move"));
    EXPECT_FALSE(Player().moving());
    EXPECT_LT(Child().localScale().x, 0) << "turned all the same";
}

TEST_F(PlayerMoveTest, PressingAgainstAnObstacleGivesUpTwoSecondsIntoTheWalk)
{
    // Far enough away that the marker is not reached during the test, which leaves the time limit
    // as the reason for stopping.
    Object("Touch")->transform().SetPosition({0, -40, 0});
    Player().Move();
    Player().collideObstacle = true;
    Frames(75); // 1.5 s of walking
    EXPECT_TRUE(Player().moving());
    // At 0.02 s a frame, 75 + 27 = 102 frames make 2.04 s, just past the limit. The elapsed time
    // then goes back to 0, ready for the next walk.
    Frames(27);
    EXPECT_FALSE(Player().moving());
    EXPECT_FLOAT_EQ(Player().timeElapsed(), 0);
}

TEST_F(PlayerMoveTest, AnItemColliderMarkerDoesNotStopTheWalk)
{
    // The same marker position ends the walk in the first test; the tag alone makes the difference
    // here.
    Object("Touch")->SetTag("ItemCollider");
    WalkTo({3, 0, 0}, 70);
    EXPECT_TRUE(Player().moving());
    EXPECT_THAT(Calls(), ElementsAre("log:Say move"));
}

} // namespace
