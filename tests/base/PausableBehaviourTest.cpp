/*
 * Steps a small world frame by frame and checks when the waits, delayed calls and next-frame calls
 * of a pausable component end: while it is paused, at time scale 0, and after its object is
 * switched off or destroyed. Steps and callbacks leave marks such as "late@2" in a shared list,
 * and comparing that list with an expected one fixes both order and frame. The fixture empties the
 * list before a test begins. Tests that count seconds rely on the 0.02 s frame, so 50 frames make
 * one second.
 */
#include "base/PausableBehaviour.h"
#include "support/FrameMarks.h"
#include "support/TestSupport.h"

#include "engine/scene/GameObject.h"

#include <gmock/gmock.h>

#include <functional>
#include <string_view>

using namespace Engine;
using Oskelle::PausableBehaviour;
using ::testing::ElementsAre;
using Testing::Mark;
using Testing::Seen;

namespace
{

/// Marks the frame steps it sees ("fixed@2") and runs `during` right after each.
class Stepper : public PausableBehaviour
{
public:
    std::function<void(std::string_view step)> during;
    void FixedUpdate() override { Step("fixed"); }
    void Update() override { Step("update"); }
    void LateUpdate() override { Step("late"); }

private:
    void Step(std::string_view step)
    {
        // The mark is written before the callback runs, so anything the callback marks comes after
        // the step's own entry.
        Mark(std::string(step));
        // Calls a copy, so a callback may assign a new function to `during` without destroying the
        // one that is running.
        if (auto f = during)
            f(step);
    }
};

/// A 0.02 s frame with one physics step each; clock and marks are in frames.
class PausableTest : public Testing::WorldTest
{
protected:
    PausableTest() { Seen().clear(); }
    // Sits on an object of its own, so pausing it or switching the object off does not touch the
    // components a test adds elsewhere.
    PausableBehaviour& clock = scene.CreateObject("Clock").AddComponent<PausableBehaviour>();

    Stepper& AddStepper()
    {
        Stepper& s = scene.CreateObject("Stepper").AddComponent<Stepper>();
        Frames(1); // started and in the update lists
        // Drops the marks of the frame just run. In a fresh world that was frame 1, which is why
        // the expected lists start at frame 2.
        Seen().clear();
        return s;
    }
    static bool FrameIs(std::int64_t frame) { return World::Current()->time().frameCount() == frame; }
};

// A wait of no length must not cost a frame, for the callback form as well as the awaited form,
// and must leave no routine behind.
TEST_F(PausableTest, ZeroAndNegativeWaitsEndAtOnce)
{
    Frames(1);
    for (float seconds : {0.0f, -1.0f, -0.001f})
    {
        SCOPED_TRACE(seconds);
        int called = 0;
        clock.DelayActionCall(seconds, [&] { ++called; });
        clock.DelayActionCallUnScaledTime(seconds, [&] { ++called; });
        EXPECT_EQ(called, 2) << "called before DelayActionCall returns";

        bool done = false;
        auto waiter = [](PausableBehaviour* self, float s, bool* over) -> Routine
        {
            co_await self->New_WaitForSeconds(s);
            co_await self->New_WaitForSecondsUnScaledTime(s);
            *over = true;
        };
        // Both awaits have to finish inside this call, since no frame is run before `done` is
        // checked.
        clock.StartRoutine(waiter(&clock, seconds, &done));
        EXPECT_TRUE(done) << "the awaiting routine goes on without waiting a frame";
    }
    EXPECT_EQ(world.routines().RunningCount(), 0u);
}

TEST_F(PausableTest, SecondsWaitEndsAtTheEndOfTheFrameAfterItsTimeIsCounted)
{
    Frames(1);
    // Started between frames 1 and 2: the 0.02 s of frame 1 is added at once, then one frame's time at each
    // end of frame 2 to 5; the pause wait after the last addition ends with frame 6, 0.1 s on.
    clock.DelayActionCall(0.1f, [] { Mark("scaled"); });
    // At time scale 1 both clocks advance alike, so the two calls land in the same frame, in the
    // order they were asked for.
    clock.DelayActionCallUnScaledTime(0.1f, [] { Mark("unscaled"); });
    Frames(10);
    EXPECT_THAT(Seen(), ElementsAre("scaled@6", "unscaled@6"));
}

TEST_F(PausableTest, PausedSecondsDoNotCount)
{
    PausableBehaviour& other = scene.CreateObject("Other").AddComponent<PausableBehaviour>();
    Frames(1);
    const double begin = world.time().time();
    // Negative means "not called yet", since the world's time never goes below zero here.
    double ended = -1, otherEnded = -1;
    clock.DelayActionCall(1, [&] { ended = world.time().time(); });
    other.DelayActionCall(1, [&] { otherEnded = world.time().time(); });

    Frames(25); // half a second
    clock.Pause();
    EXPECT_TRUE(clock.paused);
    Frames(250); // five seconds paused
    EXPECT_LT(ended, 0);
    EXPECT_NEAR(otherEnded - begin, 1.0, 0.05) << "pausing one component leaves the others' waits alone";

    clock.Resume();
    EXPECT_FALSE(clock.paused);
    // Half of the second was counted before the pause, so about 25 more frames are needed; 60
    // leave room. In total 0.5 s, 5 s paused and 0.5 s give the 6 s expected below.
    Frames(60);
    EXPECT_NEAR(ended - begin, 6.0, 0.05);
}

TEST_F(PausableTest, PausedWaitIdlesOnePhysicsStepAtATime)
{
    Stepper& s = AddStepper();
    // Pauses `s`, starts a routine that waits through New_WaitForEndOfFrame, and resumes in `step` of `frame`.
    auto resumeIn = [&s](std::string_view step, std::int64_t frame)
    {
        // The routine outlives this local lambda, so it takes the component as a parameter, which
        // is copied into the coroutine's own frame. A capture would live in the lambda object and
        // be gone when the routine goes on.
        auto waitEndOfFrame = [](PausableBehaviour* self) -> Routine
        {
            co_await self->New_WaitForEndOfFrame();
            Mark("waited");
        };
        // The pause has to come before the routine starts, so that the wait finds the component
        // paused and begins idling.
        s.Pause();
        s.StartRoutine(waitEndOfFrame(&s));
        s.during = [&s, step, frame](std::string_view now)
        {
            // The callback stays installed and sees the later steps too; the frame check limits
            // the resume to one moment.
            if (now == step && FrameIs(frame))
                s.Resume();
        };
    };

    // Resumed in a physics step: the wait sees it after that step and ends at the end of the same frame.
    resumeIn("fixed", 3);
    Frames(2);
    EXPECT_THAT(Seen(), ElementsAre("fixed@2", "update@2", "late@2", //
                                    "fixed@3", "update@3", "late@3", "waited@3"));

    // Resumed during the updates: the next physics step comes in the next frame.
    Seen().clear();
    // Frame 5's physics step is already over when Update resumes the component. The wait next
    // looks after the step of frame 6 and ends with that frame, one later than in the first case.
    resumeIn("update", 5);
    Frames(3);
    EXPECT_THAT(Seen(), ElementsAre("fixed@4", "update@4", "late@4", "fixed@5", "update@5", "late@5", //
                                    "fixed@6", "update@6", "late@6", "waited@6"));
}

TEST_F(PausableTest, PausedWaitWaitsForPhysicsStepsThatTimeScaleZeroStops)
{
    Frames(1);
    clock.Pause();
    bool called = false;
    // Asked for during the pause, so this call idles on physics steps, and the Resume below is not
    // noticed until such a step has run.
    clock.NextFrameActionCall([&] { called = true; });
    world.time().SetTimeScale(0);
    clock.Resume();
    Frames(5);
    EXPECT_FALSE(called) << "no physics step runs at time scale 0, so the pause wait does not look again";
    world.time().SetTimeScale(1);
    // One frame is enough: its physics step lets the wait see the resume, and the call follows at
    // the end of the same frame.
    Frames(1);
    EXPECT_TRUE(called);
}

TEST_F(PausableTest, TimeScaleZeroHoldsScaledCallsButNotUnscaledOnes)
{
    Frames(1);
    world.time().SetTimeScale(0);
    // Both calls are timed by the unscaled clock, because scaled time stands still for the first
    // part of the test.
    const double begin = world.time().unscaledTime();
    double scaledAt = -1, unscaledAt = -1;
    clock.DelayActionCall(1, [&] { scaledAt = world.time().unscaledTime(); });
    clock.DelayActionCallUnScaledTime(1, [&] { unscaledAt = world.time().unscaledTime(); });

    Frames(100); // two real seconds
    EXPECT_NEAR(unscaledAt - begin, 1.0, 0.05);
    EXPECT_LT(scaledAt, 0) << "scaled waits add nothing while the time scale is 0";

    world.time().SetTimeScale(1);
    Frames(60);
    // Two seconds at time scale 0 add nothing, then one scaled second runs: 2 + 1 = 3 on the
    // unscaled clock.
    EXPECT_NEAR(scaledAt - begin, 3.0, 0.05);
}

TEST_F(PausableTest, NextFrameCallComesAtTheEndOfTheFrameNotDuringIt)
{
    Stepper& s = AddStepper();
    // `calledAtOnce` starts as true, so the test also fails if the callback below never gets to
    // set it.
    bool called = false, calledAtOnce = true;
    s.during = [&](std::string_view step)
    {
        if (step != "update" || !FrameIs(2))
            return;
        s.NextFrameActionCall(
            [&s, &called]
            {
                called = true;
                Mark("call");
                // Queued from the end of a frame: it comes at the end of the next one.
                s.NextFrameActionCall([] { Mark("chained"); });
            });
        // Kept in a separate variable because `called` itself turns true at the end of this same
        // frame.
        calledAtOnce = called;
        auto nextFrame = []() -> Routine
        {
            co_await WaitForNextFrame{};
            Mark("routine");
        };
        // Shows the difference between the two: started during Update, this routine goes on after
        // the updates but before LateUpdate of frame 2, while the next-frame call waits until
        // LateUpdate is over.
        s.StartRoutine(nextFrame());
    };
    Frames(2);
    EXPECT_FALSE(calledAtOnce);
    EXPECT_THAT(Seen(), ElementsAre("fixed@2", "update@2", "routine@2", "late@2", "call@2", //
                                    "fixed@3", "update@3", "late@3", "chained@3"));
}

TEST_F(PausableTest, NextFrameCallWaitsWhileTheComponentIsPaused)
{
    Frames(1);
    clock.Pause();
    clock.NextFrameActionCall([] { Mark("held"); });
    Frames(3);
    EXPECT_TRUE(Seen().empty());
    clock.Resume();
    Frames(1);
    // Frame 1 ran before the pause and frames 2 to 4 during it, so the first frame after the
    // resume is 5.
    EXPECT_THAT(Seen(), ElementsAre("held@5"));
}

TEST_F(PausableTest, PendingCallsAreDroppedWhenTheObjectGoesAway)
{
    struct Case
    {
        const char* name;
        std::function<void(GameObject& parent, GameObject& holder)> end;
        // Undoes `end` to show that nothing comes back. It is empty for the destroyed object,
        // since `holder` would then refer to something that no longer exists.
        std::function<void(GameObject& parent, GameObject& holder)> after;
    };
    const Case cases[] = {
        {"own object deactivated", [](GameObject&, GameObject& h) { h.SetActive(false); },
         [](GameObject&, GameObject& h) { h.SetActive(true); }},
        {"parent deactivated", [](GameObject& p, GameObject&) { p.SetActive(false); },
         [](GameObject& p, GameObject&) { p.SetActive(true); }},
        {"object destroyed", [](GameObject&, GameObject& h) { Destroy(&h); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& parent = scene.CreateObject("Parent");
        GameObject& holder = parent.CreateChild("Holder");
        auto& p = holder.AddComponent<PausableBehaviour>();
        Frames(1);
        int called = 0;
        auto count = [&called] { ++called; };
        p.DelayActionCall(0.1f, count);
        p.DelayActionCallUnScaledTime(0.1f, count);
        p.NextFrameActionCall(count);
        auto awaited = [](PausableBehaviour* self, int* n) -> Routine
        {
            co_await self->New_WaitForSeconds(0.1f);
            ++*n;
        };
        p.StartRoutine(awaited(&p, &called));
        RoutineRef endOfFrame = p.New_WaitForEndOfFrame();
        // Two delayed calls, the next-frame call, the awaiting routine and the bare end-of-frame
        // wait are all pending here.
        EXPECT_EQ(world.routines().RunningCount(), 5u);

        c.end(parent, holder);
        // Destruction takes effect at the end of a frame, so the routines are counted after frames
        // have run.
        Frames(2);
        EXPECT_FALSE(endOfFrame.IsRunning());
        EXPECT_EQ(world.routines().RunningCount(), 0u);
        if (c.after)
            c.after(parent, holder);
        // 20 frames are 0.4 s, well past the 0.1 s waits, so a call that had survived would show
        // up in `called`.
        Frames(20);
        EXPECT_EQ(called, 0) << "not called, also not after reactivation";
        // Clears the objects away, so the next case counts routines from zero and finds no old
        // holder.
        Destroy(&parent);
        Frames(1);
    }
}

TEST_F(PausableTest, CallsAskedForOnAnInactiveObjectAreNotMade)
{
    clock.gameObject().SetActive(false);
    bool called = false;
    // A delay of 0 normally calls back at once; on an inactive object no routine is started, so
    // even this call is dropped, with a warning, and switching the object on later does not make
    // up for it.
    clock.DelayActionCall(0, [&] { called = true; });
    clock.gameObject().SetActive(true);
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Routine not started: object \"Clock\" is inactive"));
}

TEST_F(PausableTest, RemovingObjects)
{
    GameObject& bare = scene.CreateObject("Bare");
    PausableBehaviour::RemoveAllChildren(&bare);
    Frames(1);
    EXPECT_NE(world.Find("Bare"), nullptr);
    EXPECT_EQ(log.Count(Log::Level::Warning) + log.Count(Log::Level::Error), 0u) << "no children: nothing to do";

    GameObject& shelf = scene.CreateObject("Shelf");
    shelf.CreateChild("A").CreateChild("A1");
    shelf.CreateChild("B");
    // A Ref turns false once its object is destroyed, so it can be tested after the removal where
    // a plain pointer could not.
    Ref<GameObject> grandchild = shelf.Find("A/A1");
    PausableBehaviour::RemoveAllChildren(&shelf);
    EXPECT_EQ(shelf.childCount(), 2u) << "destroyed at the end of the frame";
    Frames(1);
    EXPECT_EQ(shelf.childCount(), 0u);
    EXPECT_FALSE(grandchild) << "each child's subtree goes with it";
    EXPECT_NE(world.Find("Shelf"), nullptr);

    PausableBehaviour::RemoveAllChildren(nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "RemoveAllChildren: no object given"));

    // Destroys the object passed in, not the component's own; with null nothing is destroyed, as
    // the surviving "Clock" shows.
    clock.DestoryGameObject(&shelf);
    clock.DestoryGameObject(nullptr);
    Frames(1);
    EXPECT_EQ(world.Find("Shelf"), nullptr);
    EXPECT_NE(world.Find("Clock"), nullptr);
}

} // namespace
