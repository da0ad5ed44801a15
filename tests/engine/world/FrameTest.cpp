/*
 * Checks what the world does in a frame and how its clock runs. A recording subsystem, probe
 * components and endless routines append to one shared event list as they are called, and a test
 * clears the list, runs frames and compares what was added. The usual frame is 0.02 s long, the
 * same as a physics step, so one step a frame is the normal case from which the time scale tests
 * depart. The clock tests read the world's time directly.
 */
#include "../TestComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <unistd.h>

using namespace Engine;
using ::testing::ElementsAre;
using Testing::Events;

namespace
{

/// A subsystem that records the points at which the world calls it.
struct RecordingSubsystem : Subsystem
{
    void OnFrameStart(World&) override { Events().push_back("sub:FrameStart"); }
    // The step length goes into the text in whole milliseconds: 0.02 s becomes "20ms". Outside a
    // physics step, as the world's clock sees it, the text gains a suffix and so fails the exact
    // comparison.
    void OnPhysicsStep(World& w, double step) override
    {
        Events().push_back("sub:PhysicsStep " + std::to_string(int(step * 1000)) + "ms" +
                           (w.time().inPhysicsStep() ? "" : " outside"));
    }
    void OnContactReports(World&) override { Events().push_back("sub:Contacts"); }
    void OnDraw(World&) override { Events().push_back("sub:Draw"); }
    void OnFrameEnd(World&) override { Events().push_back("sub:FrameEnd"); }
    void OnSceneLoaded(World&, Scene& s) override { Events().push_back("sub:Loaded " + s.name()); }
    void OnSceneUnloading(World&, Scene& s) override { Events().push_back("sub:Unloading " + s.name()); }
};

// The tag is taken by value because the routine keeps its parameters across waits; a reference to
// the caller's temporary string would be dead at the first resumption.
Routine Forever(std::string tag, int kind)
{
    for (;;)
    {
        // Kind 0 waits for physics, 1 for the next frame, 2 for the end of the frame, and anything
        // else for 1 ms, which is shorter than a frame and so is over by the next one. The wait
        // comes before the entry, so starting a routine records nothing.
        if (kind == 0)
            co_await WaitForPhysicsStep{};
        else if (kind == 1)
            co_await WaitForNextFrame{};
        else if (kind == 2)
            co_await WaitForEndOfFrame{};
        else
            co_await WaitForSeconds{0.001};
        Events().push_back(tag);
    }
}

class FrameTest : public Testing::WorldTest
{
protected:
    // The base class has already set up the world by now, so events from that or from an earlier
    // test are dropped.
    FrameTest() { Testing::ClearEvents(); }
};

TEST_F(FrameTest, OneFrameRunsItsStepsInTheDocumentedOrder)
{
    world.AddSubsystem<RecordingSubsystem>();
    GameObject& o = scene.CreateObject("A");
    auto& probe = o.AddComponent<Testing::Probe>();
    probe.label = "p";
    probe.frames = true;
    probe.StartRoutine(Forever("r:physics", 0));
    probe.StartRoutine(Forever("r:nextFrame", 1));
    probe.StartRoutine(Forever("r:seconds", 3));
    probe.StartRoutine(Forever("r:endOfFrame", 2));
    // Has no frame recording switched on, so in the measured frame it shows up only with its
    // disabling and destruction.
    auto& doomed = scene.CreateObject("D").AddComponent<Testing::Probe>();
    doomed.label = "d";
    // A first frame takes the start-up events out of the way and brings the routines to their
    // waits.
    Frames(1);
    // Destroy only marks the object. It goes near the end of the next frame, after drawing and the
    // end-of-frame routines, which is why its events are in the expected list although the list is
    // cleared after this call.
    Destroy(&doomed.gameObject());
    Events().clear();
    Frames(1);
    EXPECT_THAT(Events(),
                ElementsAre("sub:FrameStart", "p:FixedUpdate", "sub:PhysicsStep 20ms", "sub:Contacts", "r:physics",
                            "p:Update", "r:nextFrame", "r:seconds", "p:LateUpdate", "sub:Draw", "r:endOfFrame",
                            "d:OnDisable", "d:OnDestroy", "sub:FrameEnd"));
}

TEST_F(FrameTest, PhysicsStepsFollowElapsedScaledTime)
{
    GameObject& o = scene.CreateObject("A");
    auto& probe = o.AddComponent<Testing::Probe>();
    probe.label = "p";
    probe.frames = true;
    Frames(1);
    // Runs the given number of frames and counts the physics steps among them, starting from an
    // empty list.
    auto steps = [&](int frames) {
        Events().clear();
        Frames(frames);
        return Testing::EventsWith("p:FixedUpdate").size();
    };
    EXPECT_EQ(steps(10), 10u) << "frame delta equals the step";
    world.time().SetTimeScale(0.5);
    // 10 frames * 0.02 s * 0.5 = 0.1 s of game time, which is 5 steps of 0.02 s. At scale 3 the
    // same frames make 0.6 s and 30 steps.
    EXPECT_EQ(steps(10), 5u);
    world.time().SetTimeScale(0);
    EXPECT_EQ(steps(10), 0u) << "time scale 0 freezes physics";
    world.time().SetTimeScale(3);
    EXPECT_EQ(steps(10), 30u);
}

// The alarm signal ends the process if the step loop does not finish within 30 seconds; it is
// called off once the frames are through.
TEST_F(FrameTest, AHugeTimeScaleRunsABoundedNumberOfPhysicsStepsAFrame)
{
    ::alarm(30); // a frame that never ends fails the test at once
    GameObject& o = scene.CreateObject("A");
    auto& probe = o.AddComponent<Testing::Probe>();
    probe.label = "p";
    probe.frames = true;
    Frames(1);
    Events().clear();
    world.time().SetTimeScale(1e308);
    Frames(2);
    ::alarm(0);
    // Two frames at the limit of 50 steps. The single warning checked next shows that the second
    // frame does not log it again.
    EXPECT_EQ(Testing::EventsWith("p:FixedUpdate").size(), 100u) << "50 steps a frame";
    EXPECT_EQ(log.Texts(Log::Level::Warning),
              std::vector<std::string>{"Physics: a frame needs more than 50 steps of 0.02 s at a time scale of 1e+308; "
                                       "the rest is dropped, so physics runs slower than the game time"});
    // Back at the normal scale one frame makes one step, so the steps beyond the limit were
    // dropped and not kept for later.
    world.time().SetTimeScale(1);
    Events().clear();
    Frames(1);
    EXPECT_EQ(Testing::EventsWith("p:FixedUpdate").size(), 1u) << "nothing left over";
}

TEST_F(FrameTest, ClockKeepsScaledAndUnscaledTime)
{
    Time& t = world.time();
    EXPECT_DOUBLE_EQ(t.fixedDeltaTime(), 0.02);
    Frames(5);
    EXPECT_EQ(t.frameCount(), 5);
    EXPECT_NEAR(t.time(), 0.1, 1e-9);
    EXPECT_NEAR(t.smoothDeltaTime(), 0.02, 1e-12) << "steady frames average to their own length";
    t.SetTimeScale(0.5);
    Frames(2);
    EXPECT_NEAR(t.deltaTime(), 0.01, 1e-9);
    // The average moves as 0.8 * old + 0.2 * new: 0.02 becomes 0.018 and then 0.0164, which is
    // 0.02 - 0.01 * 0.36.
    EXPECT_NEAR(t.smoothDeltaTime(), 0.02 - 0.01 * (1 - 0.8 * 0.8), 1e-12) << "each new frame weighs a fifth";
    EXPECT_NEAR(t.unscaledDeltaTime(), 0.02, 1e-9);
    // 5 * 0.02 + 2 * 0.01 = 0.12 s scaled, against 7 * 0.02 = 0.14 s unscaled.
    EXPECT_NEAR(t.time(), 0.12, 1e-9);
    EXPECT_NEAR(t.unscaledTime(), 0.14, 1e-9);

    t.SetTimeScale(-1);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Time: time scale -1 refused, it must be 0 or more"));
    EXPECT_DOUBLE_EQ(t.timeScale(), 0.5);
    t.SetTimeScale(0);
    Frames(1);
    EXPECT_EQ(t.smoothDeltaTime(), 0) << "nothing moves while scaled time stands still";
    t.SetTimeScale(0.5);
    Frames(1);
    // The new frame is 0.01 s long. A result above that shows that the average from before the
    // standstill is still in it and was not started afresh.
    EXPECT_GT(t.smoothDeltaTime(), 0.01);

    t.SetTimeScale(1);
    // Scaled time is held to a third of a second for one frame, while unscaled time takes the full
    // 2 s.
    world.Frame(2.0);
    EXPECT_NEAR(t.deltaTime(), 1.0 / 3.0, 1e-9) << "a stall advances scaled time by the maximum only";
    EXPECT_NEAR(t.unscaledDeltaTime(), 2.0, 1e-9);
}

TEST_F(FrameTest, ScenesAreReportedToSubsystemsWhenLoadedAndUnloaded)
{
    world.AddSubsystem<RecordingSubsystem>();
    // A scene created in code is reported as loaded, just like one read from a file.
    Scene& extra = world.scenes().CreateScene("Extra");
    world.scenes().UnloadScene(extra);
    EXPECT_THAT(Events(), ElementsAre("sub:Loaded Extra", "sub:Unloading Extra"));
    EXPECT_NE(world.GetSubsystem<RecordingSubsystem>(), nullptr);
}

} // namespace
