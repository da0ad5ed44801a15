/*
 * Drives a GameObjectAction through frames of 0.02 s and checks what it does to its targets and in
 * which frame its calls fire. ActionProbe receives calls from the call lists and turns them into
 * text marks with a frame number, which the tests read back through Seen(). A typical test builds
 * entries with Entry() or Moved(), assigns them to actionList, starts a run, advances with
 * Frames() and compares marks, transforms, colours or logged errors. The marks outlive a single
 * fixture object, so both fixtures clear them before a test begins.
 */
#include "actions/GameObjectAction.h"
#include "actions/IntervalActionSetter.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "saving/PropertiesSaver.h"
#include "support/FrameMarks.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace Oskelle;
using Engine::Color;
using Engine::Log;
using Engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::Seen;

namespace
{

/// A call-list target that marks what reaches it with the frame ("began@1", "entry move@51").
class ActionProbe : public Engine::Component
{
public:
    // Call lists refer to these methods by the strings given here, as in AddFiring(Probe(),
    // "Entry"), so renaming one means changing the call sites and the scenes that use it.
    static void Bind(Engine::TypeBuilder<ActionProbe>& t)
    {
        t.Method<std::string>("Mark", &ActionProbe::Mark)
            .Method<IntervalAction*>("Entry", &ActionProbe::Entry)
            .Method("None", &ActionProbe::None);
    }
    void Mark(const std::string& text) { Testing::Mark(text); }
    // Writes the entry's note, so a test can tell which entry fired; a null entry is marked as
    // "entry none" instead of being dereferenced.
    void Entry(IntervalAction* entry) { Testing::Mark("entry " + (entry ? entry->note : std::string("none"))); }
    /// An operation whose name marks a call list entry that was never chosen.
    void None() { Testing::Mark("none"); }
};
// Makes the type known to the engine by name, which the call lists and the Probe object of the
// scene depend on.
ENGINE_REGISTER_TYPE(ActionProbe);

// The label is added to the failure text of each axis, since one helper serves many checks in the
// same test.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

/// Angles in degrees, compared round the circle.
void ExpectAngle(float actual, float expected)
{
    // The remainder folds the difference into -180 to 180 before comparing: 350 against -10
    // differs by 360, which folds to 0 and passes, where a plain subtraction would fail.
    EXPECT_NEAR(std::remainder(actual - expected, 360.0f), 0, 1e-3f) << actual << " for " << expected;
}

// Alpha is compared as well as the colour channels, because fades change alpha alone.
void ExpectNear(Color actual, Color expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

/// The scene Stage, after one frame: Runner's sequencer with no entries, acting on Box. Frames are 0.02 s.
class ActionTest : public Testing::SceneTest
{
protected:
    // The one frame run here puts the tests in frame 1, so a run started before any further
    // Frames() call is marked "began@1". Marks and log are cleared last, so that nothing from
    // loading or from that first frame shows up in a test's expectations. Changing the number of
    // frames here shifts the absolute frame numbers in many tests.
    ActionTest() : SceneTest("actions")
    {
        Load("Stage");
        Frames(1);
        Seen().clear();
        log.Clear();
    }

    GameObjectAction& Action() { return *Object("Runner")->GetComponent<GameObjectAction>(); }
    Engine::Transform& Box() { return Object("Set/Box")->transform(); }
    Engine::SpriteRenderer& Sprite(const std::string& path)
    {
        return *Object(path)->GetComponent<Engine::SpriteRenderer>();
    }
    ActionProbe& Probe() { return *Object("Probe")->GetComponent<ActionProbe>(); }
    std::int64_t Frame() { return world.time().frameCount(); }

    /// An entry of `type` acting on Box over `seconds`, noted `note`; its first call list marks it.
    IntervalAction Entry(ParametersType type, float seconds = 1, const std::string& note = "")
    {
        // The target is Box unless a test replaces it. Without a note no call is added, so the
        // entry leaves no marks and tests that list all marks stay short.
        IntervalAction a;
        a.type = type;
        a.floatVar = seconds;
        a.target = Object("Set/Box");
        a.note = note;
        // AddFiring hands the entry itself to the probe, which reads the note from it.
        if (!note.empty())
            a.OnTriggerEvent1.AddFiring(Probe(), "Entry");
        return a;
    }
    // What `to` means depends on the type: a destination for MoveTo, an offset for MoveBy and
    // JumpBy, a scale for ScaleTo and a factor for ScaleBy.
    IntervalAction Moved(ParametersType type, Vector3 to, float seconds)
    {
        IntervalAction a = Entry(type, seconds);
        a.vector3Var = to;
        return a;
    }
    /// Runs frames until `what` is marked, at most `limit`; the frame it was marked in, or -1.
    std::int64_t FrameOf(const std::string& what, int limit = 400)
    {
        // The marks are searched before a frame is run, so a mark that already exists is found
        // without advancing, and the earliest one wins. Tests that reuse a name therefore clear
        // Seen() first. Matching up to the @ keeps "entry e1" from also matching a longer name
        // such as "entry e10".
        for (int i = 0; i <= limit; ++i)
        {
            for (const std::string& mark : Seen())
                if (mark.rfind(what + "@", 0) == 0)
                    return std::stoll(mark.substr(what.size() + 1));
            Frames(1);
        }
        return -1;
    }
    std::size_t Count(const std::string& what) const
    {
        // Counts marks whose whole text before the @ is `what`, in whatever frame they were made.
        return static_cast<std::size_t>(std::count_if(
            Seen().begin(), Seen().end(), [&](const std::string& m) { return m.rfind(what + "@", 0) == 0; }));
    }
};

class SequenceTest : public Testing::SceneTest
{
protected:
    // Loads no scene and runs no frame, because the test is about what happens in the very first
    // frame after loading.
    SequenceTest() : SceneTest("actions") { Seen().clear(); }
};

// The sequence of Sequence.scene.json starts on the first frame, and each entry starts within the step that ends
// the one before: MoveTo (a pause wait, then 1 s), Delay (0.5 s), ScaleBy (1 s).
TEST_F(SequenceTest, ARunBeginsOnceRunsItsEntriesInOrderAndEndsOnceBackAtTheFirstEntry)
{
    Load("Sequence");
    Engine::Transform& box = Object("Box")->transform();
    auto& action = *Object("Runner")->GetComponent<GameObjectAction>();
    // The move's first step is in frame 1 with no time elapsed; 25 frames later, 0.5 s of its 1 s
    // have passed.
    Frames(26);
    ExpectNear(box.position(), {0.5f, 0, 0}, "halfway through the move at the end of frame 26");
    // Frame 101 is 25 frames after the delay ended in frame 76, so the scale is halfway from 1 to
    // 2.
    Frames(75);
    ExpectNear(box.localScale(), {1.5f, 1.5f, 1}, "halfway through the scale at the end of frame 101");
    // Runs five frames past the end in frame 126, so a second stop or a restarted run would show
    // up among the marks.
    Frames(30);
    EXPECT_THAT(Seen(),
                ElementsAre("began@1", "entry move@1", "entry move@51", "entry wait@51", "entry wait@76", "stop@126"));
    EXPECT_EQ(box.position(), (Vector3{1, 0, 0}));
    EXPECT_EQ(box.localScale(), (Vector3{2, 2, 1}));
    // After the last entry the current index returns to 0, while stopId stays at the last index of
    // the three entries.
    EXPECT_EQ(action.currentActionId(), 0);
    EXPECT_EQ(action.stopId(), 2);
}

// The start value is applied in the call, one step at each end of a frame after it, and the end value exactly in
// the step in which the elapsed time reaches the duration; with the time scale at 0 the steps add nothing.
TEST_F(ActionTest, ATweenStartsInTheCallStepsEachFrameEndsExactlyAndStandsStillAtTimeScaleZero)
{
    Box().SetPosition({0.1f, 0.7f, 0});
    // An offset of 0.2 over 0.1 s takes five frames, which is 0.04 in x for each step.
    Action().actionList = {Moved(ParametersType::MoveBy, {0.2f, 0.1f, 0}, 0.1f)};
    Action().RunAction(0);
    const float xs[] = {0.14f, 0.18f};
    for (float x : xs)
    {
        Frames(1);
        EXPECT_NEAR(Box().position().x, x, 1e-5f);
    }
    // The step at the end of the first frame at time scale 0 applies the time counted before it, then nothing moves.
    world.time().SetTimeScale(0);
    Frames(20);
    EXPECT_NEAR(Box().position().x, 0.22f, 1e-5f);
    world.time().SetTimeScale(1);
    // The delta counted during this frame's step still belongs to time scale 0, so movement
    // resumes one frame later than the scale does.
    Frames(1);
    EXPECT_NEAR(Box().position().x, 0.22f, 1e-5f) << "no time was added at time scale 0";
    Frames(1);
    EXPECT_NEAR(Box().position().x, 0.26f, 1e-5f);
    EXPECT_THAT(Seen(), ElementsAre("began@1")) << "not ended before elapsed reaches 0.1";
    // Of the 25 frames run since the call in frame 1, 20 were spent at time scale 0, so the stop
    // falls in frame 26 and not in frame 6.
    Frames(1);
    // Written as sums so that the expectation goes through the same float additions, start plus
    // offset, and can be compared without a tolerance.
    EXPECT_EQ(Box().position(), (Vector3{0.1f + 0.2f, 0.7f + 0.1f, 0})) << "the end value, exactly";
    EXPECT_THAT(Seen(), ElementsAre("began@1", "stop@26"));
}

// RunAction gives up the current run before it looks at the new index. With two entries the valid
// indices are 0 and 1, so 2 and -1 test both sides of the range.
TEST_F(ActionTest, AnIndexOutsideTheListEndsTheRunWhereItStandsAndFiresNothing)
{
    Action().actionList = {Moved(ParametersType::MoveBy, {1, 0, 0}, 1), Entry(ParametersType::Delay, 1)};
    Action().RunAction(0);
    Frames(10);
    const Vector3 there = Box().position();
    // The first pass interrupts a move in progress; the second starts from a component that is
    // already idle.
    for (int index : {2, -1})
    {
        Seen().clear();
        Action().RunAction(index);
        Frames(20);
        EXPECT_EQ(Box().position(), there);
        EXPECT_THAT(Seen(), IsEmpty());
        // The index is stored even though it is out of range, so currentActionId() can't be
        // assumed to name an existing entry.
        EXPECT_EQ(Action().currentActionId(), index);
    }
    // RunAndStop, which normally fires stop calls in the call itself, must stay silent for a bad
    // index too.
    Action().RunAndStop(5);
    EXPECT_THAT(Seen(), IsEmpty());
}

// The stop calls fire twice: in the call, in frame 1, and again when the 0.1 s entry ends five
// frames later, in frame 6. Code that listens to the stop calls has to expect both.
TEST_F(ActionTest, RunAndStopRunsOneEntryAndFiresTheStopCallsAtOnceAndWhenItEnds)
{
    Action().actionList = {Moved(ParametersType::MoveBy, {1, 0, 0}, 0.1f),
                           Moved(ParametersType::MoveBy, {0, 1, 0}, 0.1f),
                           Moved(ParametersType::MoveBy, {0, 0, 1}, 0.1f)};
    Action().RunAndStop(1);
    Frames(30);
    EXPECT_THAT(Seen(), ElementsAre("began@1", "stop@1", "stop@6"));
    // Only y changed, so the neighbours at index 0 and 2 did not run.
    EXPECT_EQ(Box().position(), (Vector3{0, 1, 0}));
    EXPECT_EQ(Action().currentActionId(), 0);
    // stopId is back at the last index of the list, so the limit to one entry does not carry over
    // to later runs.
    EXPECT_EQ(Action().stopId(), 2);
}

// The run reaches the reserved entry, stays at index 1 and neither goes on nor ends by itself.
// StopAction is what ends it, and it still fires the stop calls.
TEST_F(ActionTest, AReservedEntryStallsTheRunUntilItIsStopped)
{
    for (ParametersType reserved : {ParametersType::TintBy, ParametersType::Blink, ParametersType::PathBy})
    {
        SCOPED_TRACE(ParametersTypeName(reserved));
        Seen().clear();
        // The position is reset for each type, so that a move in one pass can't be mistaken for
        // one in the next.
        Box().SetPosition({});
        Action().actionList = {Entry(ParametersType::Trigger, 0, "first"), Entry(reserved),
                               Moved(ParametersType::MoveBy, {1, 0, 0}, 0)};
        Action().RunAction(0);
        Frames(30);
        EXPECT_EQ(Box().position(), Vector3{}) << "the entry after it never runs";
        EXPECT_EQ(Action().currentActionId(), 1);
        EXPECT_EQ(Count("stop"), 0u);
        Action().StopAction();
        EXPECT_EQ(Count("stop"), 1u);
    }
}

// A Loop at index 3 back to entry 1: entries 1 to 3 run N times for N of 2 or more, once for 0 or 1, and without
// end for a negative N, until the run is stopped.
TEST_F(ActionTest, ALoopRunsItsEntriesAsOftenAsItsCountSays)
{
    struct Case
    {
        int runs;
        std::size_t passes;
    };
    for (Case c : {Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 1}})
    {
        SCOPED_TRACE(c.runs);
        Seen().clear();
        // For a Loop, intVar is the index to go back to, intVar1 the number of runs and intVar2
        // the running counter, which is kept in the entry itself.
        IntervalAction loop = Entry(ParametersType::Loop);
        loop.intVar = 1;
        loop.intVar1 = c.runs;
        Action().actionList = {Entry(ParametersType::Trigger, 0, "e0"), Entry(ParametersType::Trigger, 0, "e1"),
                               Entry(ParametersType::Delay, 0.05f, "e2"), loop,
                               Entry(ParametersType::Trigger, 0, "e4")};
        Action().RunAction(0);
        ASSERT_NE(FrameOf("stop"), -1);
        EXPECT_EQ(Count("entry e0"), 1u);
        EXPECT_EQ(Count("entry e1"), c.passes);
        EXPECT_EQ(Count("entry e2"), c.passes);
        EXPECT_EQ(Count("entry e4"), 1u);
        // If the counter were left above 0, the next run over the same list would make the wrong
        // number of passes.
        EXPECT_EQ(Action().actionList[3].intVar2, 0) << "the counter is back at 0";
    }

    Seen().clear();
    // Reuses the list of the last case, whose counter is 0, and changes nothing but the count.
    Action().actionList[3].intVar1 = -1;
    Action().RunAction(0);
    Frames(200);
    // A pass takes a few frames because of the 0.05 s delay; the bound leaves room and shows only
    // that the loop keeps going well beyond any of the finite counts above.
    EXPECT_GT(Count("entry e1"), 20u);
    EXPECT_EQ(Count("entry e4"), 0u);
    EXPECT_EQ(Count("stop"), 0u);
    Action().StopAction();
    EXPECT_EQ(Count("stop"), 1u);
}

TEST_F(ActionTest, MoveToGoesToItsDestinationInReverseAtSpeedAndToAReference)
{
    // Reverse: the target first jumps to the destination, then moves back to where it stood.
    Box().SetPosition({1, 1, 0});
    IntervalAction reverse = Moved(ParametersType::MoveTo, {3, 1, 0}, 1);
    // For the moves and scales, boolVar turns the direction round: the entry starts at its given
    // value and ends at the value the target had before.
    reverse.boolVar = true;
    Action().actionList = {reverse};
    Action().RunAction(0);
    EXPECT_EQ(Box().position(), (Vector3{1, 1, 0})) << "MoveTo waits one pause wait before it moves";
    Frames(1);
    EXPECT_EQ(Box().position(), (Vector3{3, 1, 0}));
    Frames(25);
    ExpectNear(Box().position(), {2, 1, 0}, "halfway back");
    Frames(25);
    EXPECT_EQ(Box().position(), (Vector3{1, 1, 0}));

    // Speed mode: 4 units at 2 units a second take 2 s.
    Seen().clear();
    Box().SetPosition({});
    IntervalAction fast = Moved(ParametersType::MoveTo, {0, 4, 0}, 2);
    // With boolVar4 set, floatVar is read as a speed and the duration follows from distance
    // divided by speed, here 4 / 2 = 2 s.
    fast.boolVar4 = true;
    Action().actionList = {fast};
    const std::int64_t start = Frame();
    Action().RunAction(0);
    EXPECT_EQ(FrameOf("stop") - start, 101) << "one pause wait, then 100 frames of 0.02 s";

    // A reference transform gives the destination, written back into the entry; locked axes keep the start's.
    Box().SetPosition({0, 0, 5});
    IntervalAction toMark = Entry(ParametersType::MoveTo, 0);
    // The reference takes precedence over vector3Var, which is still zero here and is overwritten
    // with the reference's position when the entry starts.
    toMark.transformVar = &Object("Set/Mark")->transform();
    // Locks z: Box keeps its own z of 5, while the entry receives the reference's unlocked
    // position with z 0.
    toMark.boolVar7 = true;
    Action().actionList = {toMark};
    Action().RunAction(0);
    Frames(1);
    EXPECT_EQ(Box().position(), (Vector3{3, 4, 5}));
    EXPECT_EQ(Action().actionList[0].vector3Var, (Vector3{3, 4, 0}));
}

// In speed mode a speed of 0 never arrives, unless there is no way to go.
TEST_F(ActionTest, ASpeedOfZeroMovesNothingAndEndsOnlyWithoutADistance)
{
    for (Vector3 offset : {Vector3{2, 0, 0}, Vector3{}})
    {
        Seen().clear();
        Box().SetPosition({1, 1, 0});
        // The last argument becomes a speed of 0 through boolVar4. A distance of 2 can then never
        // be covered, while a distance of 0 is already covered, so that run ends with one stop
        // call.
        IntervalAction still = Moved(ParametersType::MoveBy, offset, 0);
        still.boolVar4 = true;
        Action().actionList = {still};
        Action().RunAction(0);
        Frames(100);
        EXPECT_EQ(Box().position(), (Vector3{1, 1, 0}));
        EXPECT_EQ(Count("stop"), offset == Vector3{} ? 1u : 0u);
    }
}

TEST_F(ActionTest, JumpsGoUpToTheApexAndDownToTheEndInTwoStraightLines)
{
    Box().SetPosition({1, 0, 0});
    IntervalAction jump = Moved(ParametersType::JumpBy, {4, 0, 0}, 1);
    // floatVar3 is the height of the apex. Each half of the jump takes half the duration, so x and
    // y both change linearly within a half.
    jump.floatVar3 = 1;
    Action().actionList = {jump};
    Action().RunAction(0);
    // 12 frames are 0.24 s of the 0.5 s rise, a fraction of 0.48, applied to 2 units of x and 1
    // unit of height.
    Frames(12);
    ExpectNear(Box().position(), {1 + 2 * 0.48f, 0.48f, 0}, "rising in a straight line");
    Frames(13);
    ExpectNear(Box().position(), {3, 1, 0}, "the apex, 2 to the right and 1 higher, at 0.5 s");
    // 38 frames are 0.26 s into the fall, a fraction of 0.52 of the way from the apex to the end.
    Frames(13);
    ExpectNear(Box().position(), {3 + 2 * 0.52f, 1 - 0.52f, 0}, "falling in a straight line");
    // One frame more than the 50 needed, so the end position is already final when it is compared.
    Frames(13);
    EXPECT_EQ(Box().position(), (Vector3{5, 0, 0}));

    // JumpTo: to a destination, the height measured from the start.
    Box().SetPosition({0, 2, 0});
    // Starting at y 2 with a height of 1 puts the apex at y 3, although the destination lies at y
    // 0; x is halfway to 2.
    IntervalAction to = Moved(ParametersType::JumpTo, {2, 0, 0}, 1);
    to.floatVar3 = 1;
    Action().actionList = {to};
    Action().RunAction(0);
    Frames(25);
    ExpectNear(Box().position(), {1, 3, 0}, "the apex of a JumpTo");
}

// The start angle is taken as a signed value, and the path to the end is not shortened. From -10
// to 10 the halfway angle is 0, and from 0 to 200 it is 100, where the shorter way round would
// pass through -80.
TEST_F(ActionTest, TurnsInterpolateTheZAngleAsAPlainNumber)
{
    struct Case
    {
        float from, to, halfway;
    };
    // 350 starts as -10 and turns through 0; 0 to 200 turns through 100.
    for (Case c : {Case{350, 10, 0}, Case{0, 200, 100}})
    {
        SCOPED_TRACE(c.from);
        Box().SetEulerAngles({0, 0, c.from});
        IntervalAction turn = Entry(ParametersType::RotateTo, 1);
        turn.floatVar3 = c.to;
        Action().actionList = {turn};
        Action().RunAction(0);
        Frames(25);
        ExpectAngle(Box().eulerAngles().z, c.halfway);
        Frames(25);
        ExpectAngle(Box().eulerAngles().z, c.to);
    }

    Box().SetEulerAngles({0, 0, 90});
    // RotateBy adds to the current angle, and a negative amount turns back: 90 - 45 = 45.
    IntervalAction by = Entry(ParametersType::RotateBy, 1);
    by.floatVar3 = -45;
    Action().actionList = {by};
    Action().RunAction(0);
    Frames(50);
    ExpectAngle(Box().eulerAngles().z, 45);
}

// The two entries run in one sequence, so the factor of the second applies to the scale at which
// the first one ended: {2, 2, 1} times {0.5, 3, 1} gives {1, 6, 1}.
TEST_F(ActionTest, ScalesGoToAScaleOrMultiplyIt)
{
    Box().SetLocalScale({2, 2, 1});
    IntervalAction to = Moved(ParametersType::ScaleTo, {4, 1, 1}, 1);
    to.boolVar = true;
    Action().actionList = {to, Moved(ParametersType::ScaleBy, {0.5f, 3, 1}, 0.5f)};
    Action().RunAction(0);
    // ScaleTo applies its start value in the call, unlike MoveTo, which waits first.
    ExpectNear(Box().localScale(), {4, 1, 1}, "reversed: from the scale back to where it was");
    Frames(25);
    ExpectNear(Box().localScale(), {3, 1.5f, 1}, "halfway back");
    Frames(25);
    EXPECT_EQ(Box().localScale(), (Vector3{2, 2, 1}));
    Frames(25);
    EXPECT_EQ(Box().localScale(), (Vector3{1, 6, 1}));
}

TEST_F(ActionTest, FadesAndTintsChangeTheColourOfTheSpriteOrTheText)
{
    // FadeOut of a red sprite keeps red and takes alpha from 0.8 to 0.
    Action().actionList = {Entry(ParametersType::FadeOut, 1)};
    Action().RunAction(0);
    Frames(25);
    ExpectNear(Sprite("Set/Box").color, {1, 0, 0, 0.4f}, "halfway");
    Frames(25);
    EXPECT_EQ(Sprite("Set/Box").color, (Color{1, 0, 0, 0}));
    EXPECT_EQ(Sprite("Set/Box/Lid").color, Color::White()) << "only the target's own sprite";

    // TintTo with children: every live sprite below the target follows; the text and the inactive sprite do not.
    IntervalAction tint = Entry(ParametersType::TintTo, 1);
    tint.colorVar = {0, 0, 1, 1};
    // boolVar3 extends the tint to sprites below the target. They are given the target's current
    // colour and are not blended from their own: Lid was white, yet halfway it matches the blend
    // from the target's transparent red to blue.
    tint.boolVar3 = true;
    Action().actionList = {tint};
    Action().RunAction(0);
    Frames(25);
    ExpectNear(Sprite("Set/Box/Lid").color, {0.5f, 0, 0.5f, 0.5f}, "the child takes the target's colour");
    Frames(25);
    EXPECT_EQ(Sprite("Set/Box/Lid").color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(Sprite("Set/Box/Hidden").color, Color::White());
    auto& label = *Object("Set/Box/Label")->GetComponent<Engine::TextMesh>();
    EXPECT_EQ(label.color, Color::White());

    // TintTo of the text (boolVar5) on the text's own object.
    IntervalAction text = Entry(ParametersType::TintTo, 0);
    text.target = Object("Set/Box/Label");
    text.colorVar = {0, 1, 0, 1};
    text.boolVar5 = true;
    Action().actionList = {text};
    // With a duration of 0 the end colour is there as soon as the call returns, so no frame is run
    // before the check.
    Action().RunAction(0);
    EXPECT_EQ(label.color, (Color{0, 1, 0, 1}));
}

// Stopping fires the stop calls but keeps currentActionId, and RunAction without an index starts
// from that entry. The move computes its end from the position at its new start, so an interrupted
// move is not completed but repeated in full.
TEST_F(ActionTest, StopActionLeavesTheTargetWhereItIsAndRunActionGoesOnFromTheEntryThatRan)
{
    Action().actionList = {Entry(ParametersType::Trigger, 0, "first"), Moved(ParametersType::MoveBy, {1, 0, 0}, 1),
                           Entry(ParametersType::Trigger, 0, "last")};
    Action().RunAction(0);
    // One frame goes to the Trigger's wait, and the remaining 20 move the box about 0.4 of the
    // way.
    Frames(21);
    const Vector3 there = Box().position();
    EXPECT_GT(there.x, 0.2f);
    Action().StopAction();
    Frames(20);
    EXPECT_EQ(Box().position(), there);
    EXPECT_EQ(Count("stop"), 1u);
    EXPECT_EQ(Action().currentActionId(), 1);

    // The move starts again from where the box stands.
    Action().RunAction();
    // Seen() was not cleared, so these counts cover both runs: two begins, but the first entry ran
    // only once.
    EXPECT_EQ(Count("began"), 2u);
    EXPECT_EQ(Count("entry first"), 1u);
    ASSERT_NE(FrameOf("entry last"), -1);
    ExpectNear(Box().position(), {there.x + 1, 0, 0}, "moved on by a whole step from there");
}

// Unlike StopAction, this ends the run without stop calls; 60 more frames, longer than the rest of
// the move, show that nothing is resumed either.
TEST_F(ActionTest, InteruptActionEndsTheRunWithoutCalls)
{
    Action().actionList = {Moved(ParametersType::MoveBy, {1, 0, 0}, 1)};
    Action().RunAction(0);
    Frames(10);
    Action().InteruptAction();
    const Vector3 there = Box().position();
    Frames(60);
    EXPECT_EQ(Box().position(), there);
    EXPECT_THAT(Seen(), ElementsAre("began@1"));
}

// The interrupted run stood at entry 1, but with playOnAwake set, enabling begins a new run at
// entry 0. The 20 frames run since frame 1 make the next one frame 22.
TEST_F(ActionTest, DisablingEndsTheRunSilentlyAndReenablingRunsAgainFromTheFirstEntryOnTheNextFrame)
{
    Action().playOnAwake = true;
    Action().actionList = {Entry(ParametersType::Trigger, 0, "first"), Moved(ParametersType::MoveBy, {1, 0, 0}, 1)};
    Action().RunAction(1);
    Frames(10);
    Action().SetEnabled(false);
    const Vector3 there = Box().position();
    Frames(10);
    EXPECT_EQ(Box().position(), there);
    EXPECT_EQ(Count("stop"), 0u);

    Seen().clear();
    Action().SetEnabled(true);
    EXPECT_THAT(Seen(), IsEmpty()) << "the run waits for the next frame update";
    Frames(1);
    EXPECT_THAT(Seen(), ElementsAre("began@22", "entry first@22"));

    // A paused component defers that first run until the first frame after Resume.
    Action().SetEnabled(false);
    // Pause can be called while the component is disabled, and it stays in force when the
    // component is enabled again.
    Action().Pause();
    Action().SetEnabled(true);
    Seen().clear();
    Frames(10);
    EXPECT_THAT(Seen(), IsEmpty());
    Action().Resume();
    Frames(1);
    // The ten paused frames bring the count to 32, so the first frame after Resume is 33.
    EXPECT_THAT(Seen(), ElementsAre("began@33", "entry first@33"));
}

// Paused in the middle of a jump, the target stands still and the paused frames do not count.
TEST_F(ActionTest, APauseInTheMiddleOfAJumpHoldsTheTargetAndItsTime)
{
    IntervalAction jump = Moved(ParametersType::JumpBy, {4, 0, 0}, 1);
    jump.floatVar3 = 1;
    Action().actionList = {jump};
    const std::int64_t start = Frame();
    Action().RunAction(0);
    Frames(10);
    Action().Pause();
    // Without this frame the held position would be read too early, and the comparison below would
    // fail by one step.
    Frames(1); // the step already waiting for the end of this frame still runs
    const Vector3 held = Box().position();
    Frames(40);
    EXPECT_EQ(Box().position(), held);
    Action().Resume();
    // The jump's own 50 frames plus the 40 that were held. The pause lasted 41 frames, but in the
    // first of them a step still ran.
    EXPECT_EQ(FrameOf("stop") - start, 50 + 40);
    EXPECT_EQ(Box().position(), (Vector3{4, 0, 0}));

    // The plain frame waits of Trigger and Loop go on while paused; pause waits stand still.
    Seen().clear();
    IntervalAction loop = Entry(ParametersType::Loop);
    loop.intVar1 = 3;
    Action().actionList = {Entry(ParametersType::Trigger, 0, "tick"), loop, Entry(ParametersType::PathTo, 0),
                           Entry(ParametersType::Trigger, 0, "after")};
    // A run can be started while paused; it then gets as far as the first pause wait. Here the
    // three loop passes finish and PathTo holds the run.
    Action().Pause();
    Action().RunAction(0);
    Frames(20);
    EXPECT_EQ(Count("entry tick"), 3u);
    EXPECT_EQ(Count("entry after"), 0u) << "PathTo waits a pause wait";
    Action().Resume();
    Frames(2);
    EXPECT_EQ(Count("entry after"), 1u);
}

// The entry waits for the timeline's length plus a margin, 1.1 s or 55 frames, and the director
// has stopped playing by the time the next entry starts. InteruptAction ends the waiting run but
// leaves the director alone.
TEST_F(ActionTest, ATimelineEntryPlaysItsTimelineToItsEndAndInteruptLeavesItPlaying)
{
    auto& director = *Object("Clock")->GetComponent<Engine::PlayableDirector>();
    IntervalAction timeline = Entry(ParametersType::TimeLine);
    timeline.playableDirector = &director;
    Action().actionList = {timeline, Entry(ParametersType::Trigger, 0, "after")};
    const std::int64_t start = Frame();
    Action().RunAction(0);
    EXPECT_EQ(director.state(), Engine::PlayState::Playing);
    Frames(25);
    EXPECT_GT(Object("Bell")->transform().position().y, 0.5f);
    // The length, 1 s, and 0.1 s more.
    EXPECT_EQ(FrameOf("entry after") - start, 55);
    EXPECT_NE(director.state(), Engine::PlayState::Playing);

    Seen().clear();
    Action().RunAction(0);
    const std::string began = "began@" + std::to_string(Frame());
    Frames(10);
    Action().InteruptAction();
    // 30 frames after the start, 0.6 s of the 1 s timeline have passed, so a director left to
    // itself is still playing.
    Frames(20);
    EXPECT_EQ(director.state(), Engine::PlayState::Playing) << "the sequencer no longer stops it";
    // Goes 70 frames past the start, beyond the 55 at which the next entry would have run, to show
    // that it never does.
    Frames(40);
    EXPECT_THAT(Seen(), ElementsAre(began));
}

// For LerpTo, intVar1 and intVar2 are the indices of the start and end snapshots in the saver. The
// marks fix the order: after the pause wait the start snapshot is restored before the first call
// list fires, and at the end the final snapshot is restored before the second list and the stop
// calls.
TEST_F(ActionTest, LerpToRestoresTheStartSnapshotInterpolatesToTheEndAndRestoresTheEnd)
{
    IntervalAction lerp = Entry(ParametersType::LerpTo, 1, "lerp");
    lerp.propertiesSaver = Object("Room")->GetComponent<PropertiesSaver>();
    lerp.intVar1 = 0;
    lerp.intVar2 = 1;
    lerp.OnTriggerEvent2.AddFiring(Probe(), "Entry");
    // A position that belongs to neither end, so the jump caused by restoring the start snapshot
    // can be seen.
    Box().SetPosition({9, 9, 0});
    Action().actionList = {lerp};
    Action().RunAction(0);
    EXPECT_EQ(Box().position(), (Vector3{9, 9, 0})) << "a pause wait first";
    Frames(1);
    EXPECT_THAT(Seen(), ElementsAre("began@1", "closed@2", "entry lerp@2"));
    Frames(25);
    ExpectNear(Box().localPosition(), {2, 1, 0}, "halfway");
    ExpectNear(Box().localScale(), {2, 2, 1}, "halfway");
    ExpectAngle(Box().localEulerAngles().z, 45);
    ExpectNear(Sprite("Set/Box").color, {0.5f, 0.5f, 0.5f, 1}, "halfway");
    Frames(25);
    EXPECT_THAT(Seen(), ElementsAre("began@1", "closed@2", "entry lerp@2", "open@52", "entry lerp@52", "stop@52"));
    EXPECT_EQ(Box().localPosition(), (Vector3{4, 2, 0}));
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));
}

// Interpolation needs matching snapshots. When the sizes differ, the entry still takes its full
// time, but the values stay at the start snapshot until the end one is restored.
TEST_F(ActionTest, LerpToBetweenSnapshotsOfDifferentSizesOnlyRestoresThem)
{
    IntervalAction lerp = Entry(ParametersType::LerpTo, 1);
    lerp.propertiesSaver = Object("Room")->GetComponent<PropertiesSaver>();
    lerp.intVar1 = 0;
    lerp.intVar2 = 2;
    Action().actionList = {lerp};
    Action().RunAction(0);
    Frames(26);
    EXPECT_EQ(Box().localPosition(), Vector3{}) << "nothing is paired, so the start snapshot stands";
    Frames(25);
    EXPECT_EQ(Box().localPosition(), (Vector3{8, 8, 0}));
    EXPECT_EQ(Count("stop"), 1u);
}

// Each step moves by t, the elapsed share of the duration, of the gap that remains at that moment.
// The gap shrinks by a factor of 1 - t each time, so the speed varies and the target ends near the
// reference without being set to it.
TEST_F(ActionTest, TransformToClosesAPartOfTheGapEachFrameWithoutLandingOnTheReference)
{
    IntervalAction follow = Entry(ParametersType::TransformTo, 0.1f);
    follow.transformVar = &Object("Set/Mark")->transform();
    follow.boolVar7 = true;
    Action().actionList = {follow};
    const std::int64_t start = Frame();
    Action().RunAction(0);
    Frames(1);
    EXPECT_EQ(Box().position(), Vector3{}) << "after a pause wait, the first step has t = 0";
    Frames(1);
    ExpectNear(Box().position(), {3 * 0.2f, 4 * 0.2f, 0}, "t = 0.2 of the gap");
    Frames(1);
    ExpectNear(Box().position(), {3 * 0.2f + 3 * 0.8f * 0.4f, 4 * 0.2f + 4 * 0.8f * 0.4f, 0},
               "t = 0.4 of what is left");
    // One pause wait and five frames for 0.1 s. The run ends when the elapsed time reaches the
    // duration, without a step at t = 1.
    EXPECT_EQ(FrameOf("stop") - start, 6);
    // What is left after steps at t = 0.2, 0.4, 0.6 and 0.8: 0.8 × 0.6 × 0.4 × 0.2 of the way.
    const float left = 0.8f * 0.6f * 0.4f * 0.2f;
    // The product is 0.0384, so Box ends at about {2.885, 3.846, 0} and at an angle of about 28.8
    // of 30 degrees.
    ExpectNear(Box().position(), {3 * (1 - left), 4 * (1 - left), 0}, "close to the reference, not on it");
    ExpectAngle(Box().localEulerAngles().z, 30 * (1 - left));
    EXPECT_EQ(Box().localScale(), Vector3::One()) << "boolVar7 leaves the scale alone";
    EXPECT_EQ(&Box().parent()->gameObject(), Object("Set")) << "made a child of the reference's parent";
}

// An entry that lacks what its kind needs logs it, and the run stays there without stop calls.
TEST_F(ActionTest, AnEntryMissingWhatItNeedsLogsAnErrorAndStallsTheRun)
{
    IntervalAction noTarget = Moved(ParametersType::MoveTo, {1, 0, 0}, 1);
    noTarget.target = nullptr;
    IntervalAction noDirector = Entry(ParametersType::TimeLine);
    IntervalAction noSaver = Entry(ParametersType::LerpTo);
    IntervalAction badSnapshots = Entry(ParametersType::LerpTo);
    badSnapshots.propertiesSaver = Object("Room")->GetComponent<PropertiesSaver>();
    // The saver holds three snapshots, so the valid indices are 0 to 2 and 3 is the first one out
    // of range.
    badSnapshots.intVar2 = 3;
    IntervalAction noReference = Entry(ParametersType::TransformTo);
    struct Case
    {
        IntervalAction entry;
        const char* message;
    };
    for (const Case& c :
         {Case{noTarget, "Runner GameObjectAction: entry 1 (MoveTo) has no target"},
          Case{noDirector, "Runner GameObjectAction: entry 1 (TimeLine) has no timeline player"},
          Case{noSaver, "Runner GameObjectAction: entry 1 (LerpTo) has no properties saver"},
          Case{badSnapshots,
               "Runner GameObjectAction: entry 1 (LerpTo) names the snapshots 0 and 3 of a saver that has 3"},
          Case{noReference, "Runner GameObjectAction: entry 1 (TransformTo) has no reference transform"}})
    {
        SCOPED_TRACE(c.message);
        log.Clear();
        Seen().clear();
        Action().actionList = {Entry(ParametersType::Trigger, 0, "first"), c.entry,
                               Entry(ParametersType::Trigger, 0, "last")};
        Action().RunAction(0);
        Frames(5);
        // Exactly one message after five frames: the stalled entry logs once and does not repeat
        // it every frame.
        EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre(c.message));
        EXPECT_EQ(Count("entry last"), 0u);
        EXPECT_EQ(Count("stop"), 0u);
        EXPECT_EQ(Action().currentActionId(), 1);
    }
}

// The lists of an entry and of the run can call back into the same component while it is in the
// middle of a step, so the run must check after firing whether it is still the current one.
TEST_F(ActionTest, EntryCallListsGetTheEntryAndMayStopOrRestartTheRun)
{
    // A call of the move's first list stops the run: the move never starts.
    IntervalAction move = Moved(ParametersType::MoveTo, {1, 0, 0}, 1);
    move.OnTriggerEvent1.Add(Action(), "StopAction");
    Action().actionList = {move};
    Action().RunAction(0);
    Frames(30);
    EXPECT_EQ(Box().position(), Vector3{});
    EXPECT_THAT(Seen(), ElementsAre("began@1", "stop@2"));

    // Each end of a run starts the next from its stop call; one run at a time.
    Seen().clear();
    Action().actionList = {Moved(ParametersType::MoveBy, {1, 0, 0}, 0.1f)};
    // RunAction is called from within the stop calls, so a new run begins in the same step in
    // which the old one ends.
    Action().OnActionStop.Add(Action(), "RunAction", Engine::CallArg::Int(0));
    Action().RunAction(0);
    // Each run takes five frames with no gap between them: 50 frames hold ten complete runs and
    // the start of an eleventh, and the box has moved 10 units. A single lost frame per restart
    // would lower these counts.
    Frames(50);
    EXPECT_EQ(Count("began"), 11u);
    EXPECT_EQ(Count("stop"), 10u);
    EXPECT_NEAR(Box().position().x, 10, 1e-3f);
}

// boolVar1 draws floatVar between floatVar1 and floatVar2, and boolVar2 draws vector3Var between
// vector3Var1 and vector3Var2. The results replace the values in the list, which is why the checks
// can read them right after the call.
TEST_F(ActionTest, RandomValuesAreDrawnAtTheStartAndWrittenBackForLaterRuns)
{
    IntervalAction move = Entry(ParametersType::MoveBy, 0);
    move.boolVar1 = true;
    move.floatVar1 = 0.2f;
    move.floatVar2 = 0.4f;
    move.boolVar2 = true;
    move.vector3Var1 = {1, 2, 0};
    move.vector3Var2 = {2, 3, 0};
    Action().actionList = {move};
    Action().RunAction(0);
    // Refers into the list itself, so the test must not assign actionList again while it is in
    // use.
    IntervalAction& drawn = Action().actionList[0];
    EXPECT_GE(drawn.floatVar, 0.2f);
    EXPECT_LE(drawn.floatVar, 0.4f);
    EXPECT_GE(drawn.vector3Var.x, 1);
    EXPECT_LE(drawn.vector3Var.y, 3);
    ASSERT_NE(FrameOf("stop"), -1);
    const Vector3 offset = drawn.vector3Var;
    const float seconds = drawn.floatVar;

    Box().SetPosition({});
    Seen().clear();
    // With drawing switched off, the next run uses the values left by the first one and moves by
    // exactly the same offset.
    drawn.boolVar1 = drawn.boolVar2 = false;
    Action().RunAction(0);
    ASSERT_NE(FrameOf("stop"), -1);
    EXPECT_EQ(Box().position(), offset);
    EXPECT_EQ(drawn.floatVar, seconds);
}

// The setter writes to the entry at its index in the action's list, so the values take effect when
// that entry starts, here after the delay before it.
TEST_F(ActionTest, TheSetterFeedsValuesIntoOneEntryForItsNextStart)
{
    Action().actionList = {Entry(ParametersType::Delay, 1), Moved(ParametersType::MoveTo, {}, 1)};
    auto& setter = Object("Probe")->AddComponent<IntervalActionSetter>();
    setter.action = &Action();
    setter.index = 1;
    auto& value = Object("Room")->AddComponent<GameObjectValue>();
    value.type = GameObjectValue::Type::Float;
    value.floatVar = 0.25f;
    value.transformVar = &Object("Set/Mark")->transform();
    // Called by name once, the way a call list does it, to cover the registration and the
    // conversion of the argument; the other setters are called directly.
    EXPECT_TRUE(Engine::Registry::Invoke(setter, "SetFloatVar", Engine::CallArg::ComponentArg(&value)));
    setter.SetFloatVar1(&value);
    setter.SetFloatVar2(&value);
    setter.SetTransformVar(&value);
    const IntervalAction& entry = Action().actionList[1];
    EXPECT_EQ(entry.floatVar, 0.25f);
    EXPECT_EQ(entry.floatVar1, 0.25f);
    EXPECT_EQ(entry.floatVar2, 0.25f);
    EXPECT_EQ(entry.transformVar.Get(), &Object("Set/Mark")->transform());

    const std::int64_t start = Frame();
    Action().RunAction(0);
    // 0.25 s are 12.5 frames, and the move ends in the first step that reaches the duration, the
    // 13th.
    EXPECT_EQ(FrameOf("stop") - start, 50 + 1 + 13) << "the delay, a pause wait and 0.25 s";
    EXPECT_EQ(Box().position(), (Vector3{3, 4, 0}));

    setter.index = 2;
    setter.SetFloatVar(&value);
    // Index 0 exists, so the second error can only come from the missing value.
    setter.index = 0;
    setter.SetFloatVar(nullptr);
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Probe IntervalActionSetter.SetFloatVar: no entry 2 to write into",
                            "Probe IntervalActionSetter.SetFloatVar: no value given"));
}

// One call whose target was destroyed and one that names the None placeholder are each reported,
// with the written list in the message. The check only inspects the list and does not fire the
// calls.
TEST_F(ActionTest, CheckEventTriggerReportsCallsWithoutTargetOrWithAPlaceholderOperation)
{
    auto& gone = Object("Room")->AddComponent<ActionProbe>();
    Action().OnActionBegan.Add(gone, "Mark", Engine::CallArg::Text("lost"));
    Action().OnActionBegan.Add(Probe(), "None");
    Engine::DestroyImmediate(&gone);
    // Written after the component is destroyed, so the text describes the list in the state in
    // which the check finds it.
    const std::string list = Action().OnActionBegan.Write().dump();
    Action().CheckEventTrigger();
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("GameObjectAction OnActionBegan call target is missing: Runner/" + list,
                            "GameObjectAction OnActionBegan call operation is invalid: Runner/" + list));
    EXPECT_THAT(Seen(), IsEmpty());
}

// Covers both ways of not being live: a disabled component on an active object, and an enabled
// component on an inactive object. RunAction, RunAndStop and StopAction then do nothing and log no
// error. A begin would be marked within the call, so no frame has to be run.
TEST_F(ActionTest, ARunIsIgnoredWhileTheComponentIsNotLive)
{
    Action().actionList = {Moved(ParametersType::MoveBy, {1, 0, 0}, 0)};
    Action().SetEnabled(false);
    Action().RunAction(0);
    Action().RunAndStop(0);
    Action().StopAction();
    Object("Runner")->SetActive(false);
    Action().SetEnabled(true);
    Action().RunAction(0);
    EXPECT_EQ(Box().position(), Vector3{});
    EXPECT_THAT(Seen(), IsEmpty());
    EXPECT_THAT(log.Texts(Log::Level::Error), IsEmpty());
}

} // namespace
