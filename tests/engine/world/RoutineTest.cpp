/*
 * Tests routines, coroutines that a Behaviour starts: when each kind of wait ends, and when a
 * stopped routine's frame is freed. Small routines wait and then call Mark; a test starts them on
 * host, steps the world with Frames and compares the whole event list, so order, frame number and
 * absence are checked together. The expected numbers rest on 0.02 seconds per frame and a frame
 * count that starts at 0. Code before a routine's first real wait runs inside StartRoutine.
 */
#include "../TestComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Behaviour.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <stdexcept>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;

namespace
{

/// Records "<tag>@<frame>" in the world's current frame.
void Mark(const std::string& tag) { Events().push_back(tag + "@" + std::to_string(World::Current()->time().frameCount())); }

// The tag is taken by value because a coroutine keeps its parameters in its own frame; a reference
// to a temporary string would dangle after the first wait.
Routine Seconds(std::string tag, double seconds)
{
    co_await WaitForSeconds{seconds};
    Mark(tag);
}

Routine UnscaledSeconds(std::string tag, double seconds)
{
    co_await WaitForUnscaledSeconds{seconds};
    Mark(tag);
}

// Marks in each of the count frames after the one it was started in and ends together with its
// last mark. With count 2, started in frame 0, it marks in frames 1 and 2.
Routine NextFrames(std::string tag, int count)
{
    for (int i = 0; i < count; ++i)
    {
        co_await WaitForNextFrame{};
        Mark(tag);
    }
}

// Awaiting a RoutineRef waits for a routine that is scheduled on its own and may have another
// owner; awaiting a Routine runs it as part of the awaiting one.
Routine WaitOn(std::string tag, RoutineRef other)
{
    co_await other;
    Mark(tag);
}

void Stop(RoutineRef r) { World::Current()->routines().Stop(r); }

/// Counts its frames alive and dead, to see that frames are freed.
struct Sentinel
{
    int* alive;
    explicit Sentinel(int* a) : alive(a) { ++*alive; }
    ~Sentinel() { --*alive; }
};

// Never ends by itself, so the Sentinel goes only when the suspended frame is destroyed. A count
// back at 0 thus proves that the frame was freed and not merely left unresumed.
Routine Held(int* alive)
{
    Sentinel s(alive);
    for (;;)
        co_await WaitForNextFrame{};
}

/// Owns routines and does nothing else.
struct Host : Behaviour
{
};

class RoutineTest : public Testing::WorldTest
{
protected:
    RoutineTest() { Testing::ClearEvents(); }
    Behaviour& host = scene.CreateObject("Host").AddComponent<Host>();
};

TEST_F(RoutineTest, ScaledSecondsCountGameTimeAndStandStillAtTimeScaleZero)
{
    Frames(1); // time 0.02
    // Started at 0.02, so due at 0.02 + 0.1 = 0.12, the time of frame 6; Frames(6) runs on to
    // frame 7.
    host.StartRoutine(Seconds("tenth", 0.1));
    Frames(6);
    EXPECT_THAT(Events(), ElementsAre("tenth@6")) << "0.12 reached in frame 6";

    Events().clear();
    world.time().SetTimeScale(0);
    // Both waits start in frame 7 at 0.14 and are due at 0.19. Unscaled time reaches 0.20 in frame
    // 10; game time stays at 0.14 through frame 17 and reaches 0.20 in frame 20.
    host.StartRoutine(Seconds("frozen", 0.05));
    host.StartRoutine(UnscaledSeconds("real", 0.05));
    Frames(10);
    EXPECT_THAT(Events(), ElementsAre("real@10"));
    world.time().SetTimeScale(1);
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("real@10", "frozen@20"));
}

TEST_F(RoutineTest, ZeroAndNegativeWaitsGoOnAtOnce)
{
    Frames(1);
    host.StartRoutine(Seconds("zero", 0));
    host.StartRoutine(UnscaledSeconds("negative", -1));
    EXPECT_THAT(Events(), ElementsAre("zero@1", "negative@1"));
}

TEST_F(RoutineTest, ALoopOfWaitsThatNeedNoTimeCannotHoldTheFrame)
{
    // A loop that never waits (a period of 0 read from a file) goes on in the next frame after MaxAtOnce
    // turns; the first time this happens it is logged. Whatever goes wrong must not hang the test.
    ::alarm(30);
    int turns[5] = {};
    auto zero = [](int* n) -> Routine {
        for (;; ++*n)
            co_await WaitForSeconds{0};
    };
    auto unscaled = [](int* n) -> Routine {
        for (;; ++*n)
            co_await WaitForUnscaledSeconds{-1};
    };
    auto met = [](int* n) -> Routine {
        for (;; ++*n)
            co_await WaitUntil{[] { return true; }};
    };
    auto done = [](int* n) -> Routine {
        auto nothing = []() -> Routine { co_return; };
        for (;; ++*n)
            co_await nothing();
    };
    auto ended = [](int* n, RoutineRef gone) -> Routine {
        for (;; ++*n)
            co_await gone;
    };
    host.StartRoutine(zero(&turns[0]));
    host.StartRoutine(unscaled(&turns[1]));
    host.StartRoutine(met(&turns[2]));
    host.StartRoutine(done(&turns[3]));
    // The inner StartRoutine returns a reference to a routine that is already over, as a wait of 0
    // seconds ends at once.
    host.StartRoutine(ended(&turns[4], host.StartRoutine(Seconds("gone", 0))));
    Frames(3);
    ::alarm(0);
    for (int n : turns)
    {
        // Each of the three frames must grant the full number of turns. The upper bound leaves
        // room for the turns made inside StartRoutine.
        EXPECT_GE(n, 3 * int(RoutineScheduler::MaxAtOnce));
        EXPECT_LE(n, 8 * int(RoutineScheduler::MaxAtOnce));
    }
    EXPECT_EQ(log.Count(Log::Level::Error), 5u) << "once for each routine";
    EXPECT_EQ(log.Texts(Log::Level::Error)[0],
              "Routine on \"Host\" went on without waiting more than 10000 times in one frame; from now on it "
              "waits for the next frame each time this happens");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameWaits)
{
    host.StartRoutine(NextFrames("next", 3));
    auto endOfFrame = [](std::string tag) -> Routine {
        co_await WaitForEndOfFrame{};
        Mark(tag);
        co_await WaitForEndOfFrame{};
        Mark(tag);
    };
    host.StartRoutine(endOfFrame("end"));
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("next@1", "end@1", "next@2", "end@2", "next@3"));
}

TEST_F(RoutineTest, PhysicsStepWaitsStandStillWhileTimeIsFrozen)
{
    auto physics = [](std::string tag) -> Routine {
        for (;;)
        {
            co_await WaitForPhysicsStep{};
            Mark(tag);
        }
    };
    host.StartRoutine(physics("step"));
    world.time().SetTimeScale(0);
    Frames(3);
    EXPECT_TRUE(Events().empty());
    world.time().SetTimeScale(1);
    // Frames 1 to 3 make no physics step at time scale 0; frame 4 makes exactly one.
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("step@4"));
}

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood)
{
    // Due at 0.05, in frame 3, so the ten frames after reactivation would show it if it had
    // survived.
    RoutineRef r = host.StartRoutine(Seconds("late", 0.05));
    int alive = 0;
    host.StartRoutine(Held(&alive));
    EXPECT_EQ(alive, 1);
    Frames(1);
    host.gameObject().SetActive(false);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(alive, 0) << "the routine's frame is freed";
    host.gameObject().SetActive(true);
    Frames(10);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentLeavesItsRoutinesRunning)
{
    host.StartRoutine(NextFrames("n", 1));
    host.SetEnabled(false);
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("n@1"));
}

TEST_F(RoutineTest, DestroyingTheOwnerMidWaitFreesTheRoutine)
{
    int alive = 0;
    Behaviour& other = scene.CreateObject("Other").AddComponent<Host>();
    RoutineRef held = other.StartRoutine(Held(&alive));
    RoutineRef waiter = host.StartRoutine(WaitOn("waiter", held));
    // The owner is gone by the end of frame 1; the waiter belongs to host, so it survives and is
    // resumed in frame 2.
    Destroy(&other.gameObject());
    Frames(1);
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(held.IsRunning());
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("waiter@2")) << "a routine waiting on a stopped one goes on in the next step";
    EXPECT_FALSE(waiter.IsRunning());
}

TEST_F(RoutineTest, WaitingOnAnotherRoutineResumesWhenItEnds)
{
    RoutineRef inner = host.StartRoutine(NextFrames("inner", 2));
    // The waiter goes on in frame 2, the same frame in which inner ends. Waiting on a routine that
    // is already over does not wait at all, hence the later mark inside StartRoutine in frame 3.
    host.StartRoutine(WaitOn("outer", inner));
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("inner@1", "inner@2", "outer@2"));
    Events().clear();
    host.StartRoutine(WaitOn("already over", inner));
    EXPECT_THAT(Events(), ElementsAre("already over@3"));
}

TEST_F(RoutineTest, AwaitedRoutinesRunInsideTheAwaitingOne)
{
    auto outer = [](Behaviour* self) -> Routine {
        Mark("begin");
        // Holds outer until the nested routine ends in frame 2 at 0.04. The next one is then due
        // at 0.04 + 0.02 = 0.06, so it and the end mark both fall in frame 3.
        co_await NextFrames("nested", 2);
        co_await Seconds("nested seconds", 0.02);
        Mark("end");
        (void)self;
    };
    host.StartRoutine(outer(&host));
    Frames(4);
    EXPECT_THAT(Events(), ElementsAre("begin@0", "nested@1", "nested@2", "nested seconds@3", "end@3"));
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StoppingOneOrAllRoutinesOfAComponent)
{
    RoutineRef a = host.StartRoutine(NextFrames("a", 5));
    RoutineRef b = host.StartRoutine(NextFrames("b", 5));
    host.StartRoutine(NextFrames("c", 5));
    Frames(1);
    host.StopRoutine(a);
    Frames(1);
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(b.IsRunning());
    host.StopAllRoutines();
    Frames(1);
    EXPECT_THAT(Events(), ElementsAre("a@1", "b@1", "c@1", "b@2", "c@2"));
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, RoutinesStoppedByAnotherInTheSameStepDoNotRunAgain)
{
    // Takes pointers because after is still empty when this routine starts; they are read only
    // once the first wait is over, in frame 1.
    auto stopper = [](RoutineRef* before, RoutineRef* after) -> Routine {
        for (;;)
        {
            co_await WaitForNextFrame{};
            Mark("stopper");
            Stop(*before); // resumed earlier in this step: it must not run next frame
            Stop(*after);  // not resumed yet in this step: it must not run now
        }
    };
    RoutineRef before = host.StartRoutine(NextFrames("before", 5));
    RoutineRef after;
    Behaviour& other = scene.CreateObject("Other").AddComponent<Host>();
    other.StartRoutine(stopper(&before, &after));
    // Started last so that it comes after the stopper in the step: routines are resumed in the
    // order they were started, whoever owns them.
    after = host.StartRoutine(NextFrames("after", 5));
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("before@1", "stopper@1", "stopper@2", "stopper@3"));
    EXPECT_EQ(world.routines().RunningCount(), 1u);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDestroyItsOwnObjectNow)
{
    auto selfStop = [](Behaviour* self) -> Routine {
        // A coroutine cannot be freed while it is executing, so it runs on to its next co_await
        // and is never resumed from there.
        self->StopAllRoutines();
        Mark("goes on to its next wait");
        co_await WaitForNextFrame{};
        Mark("never");
    };
    host.StartRoutine(selfStop(&host));
    auto selfDestroy = [](Behaviour* self) -> Routine {
        co_await WaitForNextFrame{};
        // Nothing after this line may use self: its object is gone while the coroutine body is
        // still running.
        DestroyImmediate(&self->gameObject());
        co_await WaitForNextFrame{};
        Mark("never");
    };
    Behaviour& doomed = scene.CreateObject("Doomed").AddComponent<Host>();
    doomed.StartRoutine(selfDestroy(&doomed));
    Frames(3);
    EXPECT_THAT(Events(), ElementsAre("goes on to its next wait@0"));
    EXPECT_EQ(world.Find("Doomed"), nullptr);
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilTestsItsConditionEveryFrame)
{
    int counter = 0;
    auto until = [](int* c) -> Routine {
        co_await WaitUntil{[c] { return *c >= 3; }};
        Mark("met");
    };
    host.StartRoutine(until(&counter));
    for (int i = 0; i < 5; ++i)
    {
        // Raised before each frame, so the value is 3 when frame 3 tests it. The routine ends
        // there, and later frames add no second mark.
        ++counter;
        Frames(1);
    }
    EXPECT_THAT(Events(), ElementsAre("met@3"));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused)
{
    host.gameObject().SetActive(false);
    RoutineRef r = host.StartRoutine(NextFrames("x", 1));
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Routine not started: object \"Host\" is inactive"));
}

TEST_F(RoutineTest, AnErrorInARoutineEndsItWithAMessage)
{
    auto failing = []() -> Routine {
        co_await WaitForNextFrame{};
        // Thrown in frame 1 while the routine is being resumed. It must be caught there, or it
        // would escape from Frames and fail the test.
        throw std::runtime_error("no more");
    };
    RoutineRef r = host.StartRoutine(failing());
    Frames(2);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(log.Has(Log::Level::Error, "Routine on \"Host\" ended by an error: no more"));
}

} // namespace
