/*
 * Checks a repeating schedule against counted frames, and calls made by component and operation
 * name. The schedule tests set fields on one clock, schedule it, run frames and compare what the
 * recorder heard. The tests of RuntimeEventTrigger use the same scene: they choose an entry of its
 * list by argument or by methodCallId, fire it, and look at the lamp or at the error log. Since
 * the record and the log keep growing, they are cleared before a step whose calls or errors are
 * compared on their own.
 */
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"
#include "triggers/RuntimeEventTrigger.h"
#include "triggers/ScheduleEventTrigger.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

/// The scene Schedules: frames of 0.02 s, so 50 frames are a second.
class ScheduleTest : public Testing::SceneTest
{
protected:
    // Runs after the members below are set, so the scene has had one frame before a test begins.
    ScheduleTest() : SceneTest("triggers") { Frames(1); }

    // Must stay ahead of clock, which is looked up in the loaded scene.
    Engine::Scene& loaded = Load("Schedules");
    ScheduleEventTrigger& clock = *Object("Clock")->GetComponent<ScheduleEventTrigger>();
};

TEST_F(ScheduleTest, TimesAndTheImmediateTickDecideHowOftenEachListFires)
{
    // An interval runs from "began" to "end", and times counts the ends. Two seconds are 100
    // frames, so after 99 the end is still due. With imediate the first end comes at once without
    // a "began", so three times give three ends but two begins.
    struct Case
    {
        int times;
        bool imediate;
        float interval;
        int frames;
        std::vector<std::string> fired;
    } cases[] = {
        {1, false, 2, 99, {"log:Say began"}},
        {1, false, 2, 200, {"log:Say began", "log:Say end"}},
        {1, true, 2, 200, {"log:Say end"}},
        {3, false, 1, 400, {"log:Say began", "log:Say end", "log:Say began", "log:Say end", "log:Say began", "log:Say end"}},
        {3, true, 1, 400, {"log:Say end", "log:Say began", "log:Say end", "log:Say began", "log:Say end"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "times " << c.times << " imediate " << c.imediate << " frames " << c.frames);
        Calls().clear();
        clock.times = c.times;
        clock.imediate = c.imediate;
        clock.interval = c.interval;
        // Takes the interval from the field. It also replaces what the row before left running,
        // such as the end still due after the first row, and does so without a cancel call.
        clock.Schedule();
        Frames(c.frames);
        EXPECT_THAT(Calls(), ElementsAreArray(c.fired));
    }
}

TEST_F(ScheduleTest, WithoutEndItAlternatesUntilUnscheduledAndARestartFiresNoCancel)
{
    // -1 means no last time.
    clock.times = -1;
    clock.Schedule(1);
    // One frame past 3 seconds. Each end is followed by the next begin, which gives four begins
    // and three ends.
    Frames(151);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say end", "log:Say began", "log:Say end", "log:Say began",
                                     "log:Say end", "log:Say began"));

    Calls().clear();
    // 0.4 s into a one-second interval. The restart drops the rest of it and begins anew, and its
    // end comes 25 frames later, within the 26.
    Frames(20);
    clock.Schedule(0.5f);
    Frames(26);
    EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say end", "log:Say began"))
        << "restarted at once with the new interval, without cancel calls";

    Calls().clear();
    clock.UnSchedule();
    Frames(200);
    EXPECT_THAT(Calls(), ElementsAre("log:Say cancel"));
    Calls().clear();
    clock.UnSchedule();
    EXPECT_THAT(Calls(), ElementsAre("log:Say cancel")) << "also when nothing runs";
}

TEST_F(ScheduleTest, PauseStopsBothWaitsAndTimeScaleZeroStopsOnlyTheScaledOne)
{
    struct Case
    {
        ScheduleEventTrigger::eUpdateMode mode;
        bool pause;
        // Whether the wait is expected to stand still: a pause holds both modes, a time scale of 0
        // just the Normal one.
        bool stands;
    } cases[] = {
        {ScheduleEventTrigger::eUpdateMode::Normal, true, true},
        {ScheduleEventTrigger::eUpdateMode::UnscaleTime, true, true},
        {ScheduleEventTrigger::eUpdateMode::Normal, false, true},
        {ScheduleEventTrigger::eUpdateMode::UnscaleTime, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " pause " << c.pause);
        clock.UpdateMode = c.mode;
        clock.times = 1;
        clock.Schedule(1);
        // Half of the 50-frame interval. The 100 frames that follow would finish it if the wait
        // went on, and the 30 after resuming cover the 25 that are left.
        Frames(25);
        if (c.pause)
            clock.Pause();
        else
            world.time().SetTimeScale(0);
        Calls().clear();
        Frames(100);
        const std::vector<std::string> end = {"log:Say end"}, none;
        EXPECT_EQ(Calls(), c.stands ? none : end);
        // Both ways of stopping are undone whichever was used, which also readies the clock for
        // the next row.
        clock.Resume();
        world.time().SetTimeScale(1);
        Calls().clear();
        Frames(30);
        EXPECT_EQ(Calls(), c.stands ? end : none) << "the rest of the interval, once it goes on";
        Calls().clear();
        // With times at 1 nothing may follow the single end.
        Frames(100);
        EXPECT_THAT(Calls(), IsEmpty());
    }
}

TEST_F(ScheduleTest, DisablingCancelsOnceAScheduleEverRanAndEnablingStartsOneWithOnAwake)
{
    clock.SetEnabled(false);
    EXPECT_THAT(Calls(), IsEmpty()) << "never scheduled";

    clock.SetEnabled(true);
    clock.times = 1;
    clock.imediate = true;
    // One immediate tick uses up the schedule inside this call, so nothing is running when the
    // component is disabled.
    clock.Schedule();
    Calls().clear();
    clock.SetEnabled(false);
    EXPECT_THAT(Calls(), ElementsAre("log:Say cancel")) << "also after the schedule ran out";

    Calls().clear();
    clock.OnAwake = true;
    // Enabling schedules with the fields set above, so the immediate end is heard before any frame
    // runs.
    clock.SetEnabled(true);
    EXPECT_THAT(Calls(), ElementsAre("log:Say end"));

    Calls().clear();
    Object("Clock")->SetActive(false);
    clock.Schedule();
    clock.UnSchedule();
    EXPECT_THAT(Calls(), ElementsAre("log:Say cancel")) << "the disabling's cancel; inactive, both calls do nothing";
}

using RuntimeTest = ScheduleTest;

// RuntimeTest is another name for the same fixture, so these tests form their own suite on the
// Schedules scene.
TEST_F(RuntimeTest, ReachesOperationsByComponentAndOperationNameWithTheChosenArgument)
{
    RuntimeEventTrigger& caller = *Object("Caller")->GetComponent<RuntimeEventTrigger>();
    GameObjectValue& lampValue = *Object("Lamp")->GetComponent<GameObjectValue>();
    caller.Trigger(0);
    EXPECT_THAT(Calls(), ElementsAre("lamp:Say hello"));
    caller.methodCallId = 1;
    caller.Trigger();
    EXPECT_EQ(lampValue.IntVar, 5);
    caller.Trigger(2);
    EXPECT_EQ(lampValue.IntVar, 7) << "a typed-value argument";
    // SetParam and SetTarget change the entry that methodCallId selects, so it has to be set
    // before them.
    caller.methodCallId = 2;
    caller.SetParam(Object("Ref")->GetComponent<GameObjectValue>());
    caller.Trigger(2);
    EXPECT_EQ(lampValue.IntVar, 0) << "AssignValue copies the Integer field of the new parameter";

    Calls().clear();
    caller.Trigger(9);
    EXPECT_THAT(Calls(), ElementsAre("lamp:Saw GameObjectValue Seven")) << "an operation taking a base of the value";

    caller.methodCallId = 7;
    // Entry 7 has an empty target in the scene and does nothing until it is given one here.
    caller.SetTarget(Object("Ref")->GetComponent<GameObjectValue>());
    Calls().clear();
    caller.Trigger();
    EXPECT_THAT(Calls(), ElementsAre("lamp:Say lost")) << "SetTarget gave the entry the lamp";
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u);
}

TEST_F(RuntimeTest, AMissingComponentOperationOrArgumentKindLogsAnErrorAndCallsNothing)
{
    RuntimeEventTrigger& caller = *Object("Caller")->GetComponent<RuntimeEventTrigger>();
    struct Case
    {
        int entry;
        std::string error;
    } cases[] = {
        {3, "Caller RuntimeEventTrigger: Recorder.Say takes no Integer argument"},
        {4, "Caller RuntimeEventTrigger: Lamp has no component Spawner"},
        {5, "Caller RuntimeEventTrigger: Recorder has no operation Shout"},
        {6, "Caller RuntimeEventTrigger: GameObjectValue.AssignInteger takes no GameObjectValue argument"},
        {8, "Caller RuntimeEventTrigger: Lamp has no component GameObject"},
        {10, "Caller RuntimeEventTrigger: method call 10 is out of the list of 10"},
        {-1, "Caller RuntimeEventTrigger: method call -1 is out of the list of 10"},
    };
    // The list has entries 0 to 9, so 10 is the first index past its end. Each row expects exactly
    // one error and no call.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        log.Clear();
        Calls().clear();
        caller.Trigger(c.entry);
        EXPECT_THAT(log.Texts(Engine::Log::Level::Error), ElementsAre(c.error));
        EXPECT_THAT(Calls(), IsEmpty());
        // Covers entry 8, which names GameObject as a component: the lookup fails and the object's
        // active state is left alone.
        EXPECT_TRUE(Object("Lamp")->activeSelf());
    }
    log.Clear();
    caller.Trigger(7);
    EXPECT_THAT(Calls(), IsEmpty()) << "an empty target does nothing";
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u);
}

} // namespace
