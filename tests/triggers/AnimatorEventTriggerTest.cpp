/*
 * Drives an animated walker through its trigger component and checks what comes out, either as
 * lines in the shared call recorder or as state read back from the animator. A test sets a
 * parameter, lets frames of 0.02 s pass so the state machine can react, then compares the
 * recorder's lines in order. The recorder keeps growing until it is cleared, so each stage clears
 * it before the action it wants to observe.
 */
#include "triggers/AnimatorEventTrigger.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Animated: a walker (idle, a walk of 0.5 s a pass with a footstep at 0.25 s, a head shake of 0.3 s)
/// whose states are relayed to its AnimatorEventTrigger.
class AnimatorEventTriggerTest : public Testing::SceneTest
{
protected:
    // The member loaded is initialised before this body runs, so the frame already plays the
    // loaded scene and the start-up calls are recorded when a test begins.
    AnimatorEventTriggerTest() : SceneTest("triggers") { Frames(1); }

    AnimatorEventTrigger& Trigger() { return *Object("Walker")->GetComponent<AnimatorEventTrigger>(); }
    Engine::Animator& Animator() { return *Object("Walker")->GetComponent<Engine::Animator>(); }

    Engine::Scene& loaded = Load("Animated");
};

TEST_F(AnimatorEventTriggerTest, StateWatchersAndAnimationEventsFireOncePerVisitAndPass)
{
    EXPECT_THAT(Calls(), ElementsAre("log:Say enabled"));
    for (int visit = 0; visit < 2; ++visit)
    {
        SCOPED_TRACE(visit);
        Calls().clear();
        Trigger().SetBoolTure("Walk");
        // At 0.5 s a pass the footstep at 0.25 s falls at about 0.25 s and 0.75 s, hence two steps
        // between enter and leave.
        Frames(50); // a second: two passes of the walk
        Trigger().SetBoolFalse("Walk");
        Frames(2);
        EXPECT_THAT(Calls(), ElementsAre("log:Say enter walk", "log:Say step", "log:Say step", "log:Say leave walk"));
    }

    Calls().clear();
    Trigger().ResetSetTrigger("Shake");
    // The shake takes 15 of these 25 frames; the rest leave time for the return to idle, checked
    // below.
    Frames(25);
    EXPECT_THAT(Calls(), ElementsAre("log:Say shake")) << "watched by its full path, then back to idle";
    EXPECT_TRUE(Animator().GetCurrentStateInfo(0)->IsName("Idle"));

    Calls().clear();
    Trigger().AnimationEventTrigger(1);
    Trigger().AnimationEventTrigger(-1);
    EXPECT_THAT(Calls(), IsEmpty()) << "an index without an entry";
    Trigger().SetEnabled(false);
    Trigger().SetEnabled(true);
    EXPECT_THAT(Calls(), ElementsAre("log:Say enabled"));
}

TEST_F(AnimatorEventTriggerTest, EventIdsSpeedAndLayersAreSetOnlyWhileEnabledLayersAlways)
{
    const char* const parameters[] = {"EventId", "EventId1", "EventId2", "EventId3", "EventId4"};
    auto set = [this](int which, int id)
    {
        switch (which)
        {
        case 0:
            return Trigger().SetEventId(id);
        case 1:
            return Trigger().SetEventId1(id);
        case 2:
            return Trigger().SetEventId2(id);
        case 3:
            return Trigger().SetEventId3(id);
        default:
            return Trigger().SetEventId4(id);
        }
    };
    // The value 9 lies outside the 1 to 5 written while enabled, so a write that slipped past the
    // guard would show. Enabling again at the end lets the next parameter be set.
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(parameters[i]);
        set(i, i + 1);
        EXPECT_EQ(Animator().GetInteger(parameters[i]), i + 1);
        Trigger().SetEnabled(false);
        set(i, 9);
        EXPECT_EQ(Animator().GetInteger(parameters[i]), i + 1) << "unchanged while disabled";
        Trigger().SetEnabled(true);
    }

    Trigger().SetEnabled(false);
    Trigger().SetSpeed(0.5f);
    Trigger().SetBoolTure("Walk");
    EXPECT_FLOAT_EQ(Animator().speed, 1);
    EXPECT_FALSE(Animator().GetBool("Walk"));
    Trigger().DisableLayer(1);
    EXPECT_FLOAT_EQ(Animator().GetLayerWeight(1), 0) << "the layer operations have no guard";
    Trigger().EnableLayer(1);
    EXPECT_FLOAT_EQ(Animator().GetLayerWeight(1), 1);
    Trigger().SetEnabled(true);
    Trigger().SetSpeed(0.5f);
    EXPECT_FLOAT_EQ(Animator().speed, 0.5f);
}

TEST_F(AnimatorEventTriggerTest, ATimelineTakesTheControllerOnceAndGivesItBackOnce)
{
    Trigger().TimeLineOverrideBegan();
    EXPECT_TRUE(Animator().IsTakenOver());
    Trigger().TimeLineOverrideBegan(); // finds none: nothing
    Calls().clear();
    // Set while taken over, this value does not survive: after the controller is given back, no
    // walk begins until the parameter is set again.
    Trigger().SetBoolTure("Walk");
    Frames(20);
    EXPECT_THAT(Calls(), IsEmpty()) << "no states play while a timeline has the object";
    // One end undoes two begins, so the calls are not counted as nested pairs.
    Trigger().TimeLineOverrideEnded();
    EXPECT_FALSE(Animator().IsTakenOver());
    Trigger().TimeLineOverrideEnded();
    EXPECT_FALSE(Animator().IsTakenOver());
    Frames(2);
    EXPECT_THAT(Calls(), IsEmpty()) << "given back once, it starts again from idle";
    Trigger().SetBoolTure("Walk");
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say enter walk"));
}

} // namespace
