/*
 * Feeds made-up touches and mouse presses into the input, one phase per frame, and checks which
 * touch and release calls the triggers of the Touches scene make. The touches belong to a single
 * finger, so a test lifts it before it begins the next press. Some checks go past the triggers and
 * ask the static helpers directly whether a screen point hits an object or what the touches
 * report. The last two tests load no scene file and pass plain touches and objects to Helper.
 */
#include "triggers/TouchEventTrigger.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/GlobalObject.h"
#include "services/Helper.h"
#include "services/PlayingCount.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Input;
using Engine::TouchPhase;
using Engine::Vector2;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Touches (see its file for where everything is on the 160 x 120 screen).
class TouchEventTriggerTest : public Testing::SceneTest
{
protected:
    TouchEventTriggerTest() : SceneTest("triggers") { Frames(1); }

    /// The finger goes down, moves or comes up at a screen point, seen from the next frame on.
    void Finger(TouchPhase phase, Vector2 at)
    {
        // The phase is injected before the frame runs, so on return the triggers have already
        // dealt with it; the fixed id 1 makes successive calls one and the same finger.
        Input::InjectTouch(1, phase, at);
        Frames(1);
    }

    Engine::Scene& loaded = Load("Touches");
};

TEST_F(TouchEventTriggerTest, APressOnTheObjectAndAReleaseAnywhereFireOneTouchAndOneRelease)
{
    Finger(TouchPhase::Began, {40, 60});
    EXPECT_THAT(Calls(), ElementsAre("log:Say box touch"));
    Finger(TouchPhase::Moved, {150, 10});
    Finger(TouchPhase::Ended, {150, 10});
    // Two idle frames give a second release the chance to show up, should the lift be handled
    // twice.
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say box touch", "log:Say box release"));
    // The marker went with the press and was left where the finger was lifted, at the box's depth.
    Engine::Vector3 marker = Object("Marker")->transform().position();
    // The screen centre (80, 60) is the world origin and 20 pixels make one unit: (150 - 80) / 20
    // is 3.5 and (10 - 60) / 20 is -2.5.
    EXPECT_NEAR(marker.x, 3.5f, 1e-4f);
    EXPECT_NEAR(marker.y, -2.5f, 1e-4f);
    EXPECT_NEAR(marker.z, 0.0f, 1e-4f);

    Calls().clear();
    Finger(TouchPhase::Began, {60, 60}); // beside the box
    Finger(TouchPhase::Ended, {40, 60}); // and lifted over it
    Frames(2);
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(TouchEventTriggerTest, SlidingOnAndOffTouchesAndReleasesAndLiftingAfterwardsFiresNothing)
{
    Finger(TouchPhase::Began, {80, 60});  // nothing there
    Finger(TouchPhase::Moved, {120, 60}); // onto the slider
    Finger(TouchPhase::Moved, {140, 60}); // onto the wall beside it
    Finger(TouchPhase::Moved, {120, 60}); // back
    Finger(TouchPhase::Moved, {80, 60});  // off onto nothing
    // The slider was already released when the finger slid off, so this lift has nothing left to
    // report.
    Finger(TouchPhase::Ended, {80, 60});
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say slider touch", "log:Say slider release", "log:Say slider touch",
                                     "log:Say slider release"))
        << "the box, without triggerOnMoving, ignores a finger sliding over it";

    Calls().clear();
    Finger(TouchPhase::Began, {80, 60});
    Finger(TouchPhase::Moved, {40, 60}); // over the box, which takes only presses that begin on it
    Finger(TouchPhase::Ended, {40, 60});
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(TouchEventTriggerTest, APressOnAWidgetNeverReachesTheSceneBelowIt)
{
    Finger(TouchPhase::Began, {15, 15});
    std::vector<Engine::Vector3> positions;
    EXPECT_EQ(Helper::GetTouchPosInScreen(positions), -1);
    EXPECT_THAT(positions, IsEmpty());
    Finger(TouchPhase::Ended, {15, 15});
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say clicked"));

    // The mouse on a desktop the same way: its press on the widget reports nothing while it stays there.
    Input::Reset();
    Input::InjectMouseButton(0, true, {15, 15});
    Frames(1);
    // The press must be swallowed both in the frame it begins and in the next one, where the
    // button is merely held.
    EXPECT_EQ(Helper::GetTouchPosInScreen(positions), -1);
    Frames(1);
    EXPECT_EQ(Helper::GetTouchPosInScreen(positions), -1);
    Input::InjectMouseButton(0, false, {15, 15});
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say clicked", "log:Say clicked"));
}

TEST_F(TouchEventTriggerTest, ABlockingPlayReleasesAHeldTouchAtOnceAndTheOverlayTakesLaterPresses)
{
    Finger(TouchPhase::Began, {40, 60});
    ASSERT_NE(PlayingCount::Instance(), nullptr);
    // The release has to come from within this call, since no frame runs before the check.
    PlayingCount::Instance()->AddPlaying();
    EXPECT_THAT(Calls(), ElementsAre("log:Say box touch", "log:Say box release"));
    // The finger that was pressing still has to come up, but its release was already told and must
    // not be told again.
    Finger(TouchPhase::Ended, {40, 60});
    Finger(TouchPhase::Began, {40, 60});
    Finger(TouchPhase::Ended, {40, 60});
    EXPECT_THAT(Calls(), ElementsAre("log:Say box touch", "log:Say box release")) << "the playing overlay covers all";

    PlayingCount::Instance()->RemovePlaying();
    Frames(1);
    Finger(TouchPhase::Began, {40, 60});
    // Again no frame follows, so switching the object off must itself fire the release.
    Object("Box")->SetActive(false);
    EXPECT_THAT(Calls(), ElementsAre("log:Say box touch", "log:Say box release", "log:Say box touch",
                                     "log:Say box release"))
        << "a trigger that stops being live while pressed ends the press";
}

TEST_F(TouchEventTriggerTest, ThreeDimensionalHitsTouchTheBallAndMoveTheMarker)
{
    EXPECT_TRUE(GlobalObject::Object3DHitByTouch(Object("Ball"), {80, 100}));
    // In world units this point is the origin, while the point that hits the ball is (0, 2).
    EXPECT_FALSE(GlobalObject::Object3DHitByTouch(Object("Ball"), {80, 60}));
    EXPECT_FALSE(GlobalObject::Object3DHitByTouch(Object("Box"), {40, 60})) << "2D colliders are not in 3D casts";
    EXPECT_TRUE(GlobalObject::Object2DHitByTouch(Object("Box"), {40, 60}));

    Finger(TouchPhase::Began, {84, 104});
    EXPECT_THAT(Calls(), ElementsAre("log:Say ball touch"));
    Engine::Vector3 marker = Object("Marker")->transform().position();
    EXPECT_NEAR(marker.x, 0.2f, 1e-4f);
    EXPECT_NEAR(marker.y, 2.2f, 1e-4f);

    Finger(TouchPhase::Moved, {80, 20}); // off the ball onto nothing: a 3D ray that finds nothing says nothing
    Finger(TouchPhase::Ended, {80, 20});
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say ball touch", "log:Say ball release"));
}

TEST(HelperTest, TouchesReportTheLastOfTheFingersThatBeganMovedOrEnded)
{
    using Engine::Touch;
    auto touch = [](TouchPhase phase, float x) { return Touch{.position = {x, 1}, .phase = phase}; };
    struct Case
    {
        std::vector<Touch> touches;
        // 0 for began, 1 for moved, 2 for ended, and -1 when no touch counted.
        int code;
        std::size_t positions;
    } cases[] = {
        {{touch(TouchPhase::Began, 1), touch(TouchPhase::Stationary, 2)}, 0, 1},
        {{touch(TouchPhase::Ended, 1), touch(TouchPhase::Moved, 2)}, 1, 2},
        {{touch(TouchPhase::Moved, 1), touch(TouchPhase::Ended, 2), touch(TouchPhase::Cancelled, 3)}, 2, 2},
        {{touch(TouchPhase::Stationary, 1), touch(TouchPhase::Cancelled, 2)}, -1, 0},
        {{}, -1, 0},
    };
    // Stationary and cancelled touches neither set the code nor add a position: moved, ended,
    // cancelled gives 2 from the ended one, with two positions.
    for (const Case& c : cases)
    {
        // A leftover position goes in so that the empty cases prove the list is cleared: with no
        // touches the size must drop from 1 to 0.
        std::vector<Engine::Vector3> positions{{9, 9, 9}};
        EXPECT_EQ(Helper::ReadTouches(c.touches, positions), c.code);
        EXPECT_EQ(positions.size(), c.positions);
    }
}

TEST(HelperTest, FullPathsNameEveryAncestorFromTheRoot)
{
    Engine::World world;
    Engine::GameObject& a = world.scenes().CreateScene("Paths").CreateObject("A");
    Engine::GameObject& c = a.CreateChild("B").CreateChild("C");
    EXPECT_EQ(Helper::GetFullPath(&a), "A");
    EXPECT_EQ(Helper::GetFullPath(&c), "A/B/C");
    EXPECT_EQ(Helper::GetFullPath(nullptr), "(missing object)");
}

} // namespace
