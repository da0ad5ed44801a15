/*
 * Plays ranges of a timeline through a PDEventTrigger and checks their calls, their length in game
 * time and the state of the director. A test names a range, then runs frames until the recorder
 * has heard a given text, and compares clock readings. The recorder and the two play delegates
 * write into the same Calls() record, so their order can be checked too. Because the waiting
 * helpers search that record from its beginning, it must be cleared before the same range is timed
 * again.
 */
#include "triggers/PDEventTrigger.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Ranges: the timeline Ranges (ten seconds; the mover's x is the time) on "Stage" with the ranges
/// default 0-10, walk 2-5, long 2-60, loop 0-1 (looping), pause 1-5, hold 2-5 (holding) and unsaved 2-5 (no
/// saved bindings), each saying "start <name>", "stop <name>", ... to the recorder.
class PDEventTriggerTest : public Testing::SceneTest
{
protected:
    // The members below are initialized before this body runs, so the scene is loaded and trigger
    // is bound when the delegates are added.
    PDEventTriggerTest() : SceneTest("triggers")
    {
        trigger.delegateOnPlayStart.Add(this, [this](PDEventTrigger&) { Calls().push_back("told start"); });
        trigger.delegateOnPlayStop.Add(this, [this](PDEventTrigger&) { Calls().push_back("told stop"); });
        // Drops what loading logged, so that tests see the messages of their own steps.
        log.Clear();
    }

    bool Said(const std::string& what) const
    {
        return std::find(Calls().begin(), Calls().end(), "log:Say " + what) != Calls().end();
    }
    /// Runs frames until the recorder hears `what`; the game time it heard it at, or -1 after `limit` seconds.
    double TimeOf(const std::string& what, double limit = 20)
    {
        // A text heard earlier ends the wait at once with the present time. The limit is compared
        // with the game clock itself, so all plays of one test share the 20 seconds.
        while (!Said(what))
        {
            if (world.time().time() > limit)
                return -1;
            Frames(1);
        }
        return world.time().time();
    }
    /// Seconds of game time from now until the range says its stop.
    double Lasts(const std::string& range)
    {
        // Both moments are read after whole frames, so a length is exact to about a frame and the
        // tests compare it with a tolerance.
        const double start = TimeOf("start " + range);
        return TimeOf("stop " + range) - start;
    }
    float MoverX() { return Object("Mover")->transform().localPosition().x; }

    // The order of these three members matters: the scene must be loaded before the components are
    // looked up in it.
    Engine::Scene& loaded = Load("Ranges");
    PDEventTrigger& trigger = *Object("Stage")->GetComponent<PDEventTrigger>();
    Engine::PlayableDirector& director = *Object("Stage")->GetComponent<Engine::PlayableDirector>();
};

TEST_F(PDEventTriggerTest, ARangeLastsItsLengthCappedAtTheTimelinesAndStartsAtTheEndOfTheFrame)
{
    trigger.PlayWithName("walk");
    EXPECT_THAT(Calls(), IsEmpty()) << "the range starts after a pause wait";
    EXPECT_TRUE(trigger.isPlaying());
    EXPECT_NEAR(Lasts("walk"), 3.0, 0.03);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start walk", "told start", "told stop", "log:Say stop walk"));
    EXPECT_FALSE(trigger.isPlaying());
    EXPECT_NEAR(MoverX(), 5.0f, 0.05f) << "the timeline played from the range's start";
    // The director's time returns to 2 while the mover keeps the position it had at 5.
    EXPECT_NEAR(director.time(), 2.0, 1e-6) << "a range that does not hold goes back to its start";

    trigger.PlayWithName("long");
    // 60 - 2 would be 58 seconds; the wait is cut to the timeline's 10.
    EXPECT_NEAR(Lasts("long"), 10.0, 0.03) << "2 to 60 in a timeline of 10 s waits the whole length";
    EXPECT_THAT(log.Texts(Log::Level::Error), IsEmpty());
}

TEST_F(PDEventTriggerTest, PausingStopsTheRangesClockAndTheTimelineAndATimeScaleSpeedsBoth)
{
    trigger.PlayWithName("pause");
    const double start = TimeOf("start pause");
    // One second of the four in range 1-5 is played before the pause. The clock then runs on to
    // start + 4, which makes three seconds of standing, and three seconds of play are left: 1 + 3
    // + 3 = 7.
    while (world.time().time() < start + 1)
        Frames(1);
    trigger.PausePlaying();
    const float pausedAt = MoverX();
    while (world.time().time() < start + 4)
        Frames(1);
    EXPECT_NEAR(MoverX(), pausedAt, 1e-4f) << "the timeline stands still";
    trigger.ResumePlaying();
    EXPECT_NEAR(TimeOf("stop pause") - start, 7.0, 0.05) << "4 s of play and 3 s paused";
    EXPECT_TRUE(Said("pause pause") && Said("resume pause"));

    Calls().clear();
    trigger.PlayWithName("walk");
    const double fastStart = TimeOf("start walk");
    // Set after the start, so it acts on the running wait: the 3 seconds of the range pass in 3 /
    // 2 = 1.5.
    trigger.SetTimeLineTimeScale(2);
    EXPECT_EQ(trigger.currentTimeScale(), 2.0f);
    EXPECT_NEAR(TimeOf("stop walk") - fastStart, 1.5, 0.05);
    EXPECT_NEAR(MoverX(), 5.0f, 0.1f) << "the timeline ran at the same speed";
}

TEST_F(PDEventTriggerTest, ALoopingRangeStartsAgainWithoutStopCallsUntilStoppedOrCancelled)
{
    trigger.PlayWithName("loop");
    // The one-second range starts at about 0, 1, 2 and 3 seconds. Stopping the count midway, at
    // 3.5, keeps a frame more or less from changing the four.
    while (world.time().time() < 3.5)
        Frames(1);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say start loop"), 4);
    EXPECT_FALSE(Said("stop loop"));
    trigger.Stop();
    // No frame has run since Stop(), so the stop calls are made inside it.
    EXPECT_TRUE(Said("stop loop"));
    EXPECT_FALSE(trigger.isPlaying());

    Calls().clear();
    trigger.PlayWithName("loop");
    TimeOf("start loop");
    trigger.CancelPlaying();
    // 60 frames of 0.02 s are longer than the one-second loop, so a wait that survived the cancel
    // would say its start again.
    Frames(60);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start loop", "told start", "log:Say cancel loop"))
        << "a cancel tells nobody but the cancel calls";
    EXPECT_FALSE(trigger.isPlaying());
    EXPECT_FALSE(director.IsGraphValid());
}

TEST_F(PDEventTriggerTest, AHoldingRangeLeavesTheTimelineAtItsEndAndSkippingEndsAboutHalfASecondLater)
{
    trigger.PlayWithName("hold");
    EXPECT_NEAR(Lasts("hold"), 3.0, 0.03);
    // The same 2-5 as "walk", but holding leaves the time at 5 instead of going back to 2.
    EXPECT_NEAR(director.time(), 5.0, 1e-6);

    trigger.PlayWithName("default");
    const double start = TimeOf("start default");
    // Ten frames are the 0.2 s in the sum below; the range would otherwise last 10 seconds.
    Frames(10);
    trigger.SkipOver();
    EXPECT_NEAR(TimeOf("stop default") - start, 0.2 + 0.5, 0.05);
}

TEST_F(PDEventTriggerTest, UnknownNamesFallBackToDefaultAndBadIndicesSelectNothing)
{
    trigger.PlayWithName("nope");
    EXPECT_TRUE(log.Has(Log::Level::Error, "Try to set Play Range to name: nope with is not existed!"));
    EXPECT_EQ(trigger.currentPlayRangeName, "default");
    EXPECT_GT(TimeOf("start default"), 0);

    trigger.SetPlayRangeToIndex(1);
    EXPECT_EQ(trigger.currentPlayRangeName, "walk");
    // A refused index logs an error and keeps the range chosen before, unlike an unknown name,
    // which selects "default".
    trigger.SetPlayRangeToIndex(-1);
    trigger.SetPlayRangeToIndex(9);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Try to set Play Range to index: -1 with is not existed!"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Try to set Play Range to index: 9 with is not existed!"));
    EXPECT_EQ(trigger.currentPlayRangeName, "walk");

    // A range without saved bindings still plays; its tracks are reported once per load.
    log.Clear();
    trigger.PlayWithName("unsaved");
    // The errors are there before any frame has run: the range's tracks are loaded inside the
    // call, though its start calls come later.
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Stage: Mover (AnimationTrack) is not saved",
                                                          "Stage: ReplaceSignalTrack0 (SignalTrack) is not saved"));
    EXPECT_NEAR(Lasts("unsaved"), 3.0, 0.03);
}

TEST_F(PDEventTriggerTest, DeactivatingTheObjectEndsTheWaitSilentlyAndANewPlayStopsTheOldOneSilently)
{
    trigger.PlayWithName("walk");
    TimeOf("start walk");
    // The new play takes over from the running one, which makes neither its stop nor its cancel
    // calls.
    trigger.PlayWithName("pause");
    EXPECT_GT(TimeOf("start pause"), 0);
    EXPECT_FALSE(Said("stop walk") || Said("cancel walk"));

    Object("Stage")->SetActive(false);
    // 300 frames are 6 seconds, more than the 4 of the range, so a wait still running would have
    // ended by now.
    Frames(300);
    EXPECT_FALSE(Said("stop pause"));
    EXPECT_TRUE(trigger.isPlaying()) << "until the next play, stop or cancel";
    Object("Stage")->SetActive(true);
    trigger.CancelPlaying();
    EXPECT_FALSE(trigger.isPlaying());
}

TEST_F(PDEventTriggerTest, TheAuthoringOperationsMakeARangeForEveryMarkerWithTheDirectorsBindings)
{
    auto& authoring = *Object("Authoring")->GetComponent<PDEventTrigger>();
    auto& authoringDirector = *Object("Authoring")->GetComponent<Engine::PlayableDirector>();
    EXPECT_THAT(PDEventTrigger::GetAllPlayRangeNames(authoringDirector.timeline().get()),
                ElementsAre("default", "loop", "pause", "walk", "long"))
        << "the clips of a track in the order of their starts";

    // Validation fills the list with a range for each marker of the director's timeline.
    authoring.OnValidate();
    std::vector<std::string> names;
    for (const auto& r : authoring.playRangeList)
        names.push_back(r.playRangeName);
    EXPECT_THAT(names, ElementsAre("default", "loop", "pause", "walk", "long"));
    const PDEventTrigger::PlayRange& walk = *authoring.GetPlayRange("walk");
    EXPECT_EQ(walk.start, 2.0f);
    EXPECT_EQ(walk.end, 5.0f);
    EXPECT_EQ(walk.directorWrapMode, Engine::DirectorWrapMode::Hold) << "the director's wrap mode";
    ASSERT_EQ(walk.timelineTracks.size(), 2u) << "one for each output track";
    EXPECT_EQ(walk.timelineTracks[0].trackName, "Mover");
    // The saved binding is the game object itself.
    EXPECT_EQ(walk.timelineTracks[0].binding.Get(), Object("Mover"));
    EXPECT_EQ(walk.timelineTracks[0].track.get(), authoringDirector.timeline()->FindTrack("Mover"))
        << "the very track the scene's ranges name";
    EXPECT_EQ(walk.timelineTracks[0].track.get(), trigger.GetPlayRange("walk")->timelineTracks[0].track.get());

    // Saving again adds nothing and takes the times from the markers again; the validation's own "default" has
    // no timeline, so it is none of the timeline's ranges.
    authoring.GetPlayRange("walk")->start = 3;
    authoring.SavePlayRanges(&authoringDirector);
    EXPECT_EQ(authoring.playRangeList.size(), 5u);
    EXPECT_EQ(authoring.GetPlayRange("walk")->start, 2.0f) << "updated from its marker";
}

TEST_F(PDEventTriggerTest, TheReplacedSignalTrackReachesTheReceiverUntilTheNextRangeIsLoaded)
{
    trigger.PlayWithName("walk");
    // Must follow PlayWithName, because loading a range puts its saved bindings back. The range
    // starts later, so the receiver is in place before the signal at 3 s.
    trigger.ReplaceSignalTrack0(Object("Ear")->GetComponent<Engine::SignalReceiver>());
    TimeOf("stop walk");
    EXPECT_TRUE(Said("ping")) << "the signal at 3 s lies in the range 2-5";

    // Without this, TimeOf would find the earlier "stop walk" and return at once, and the earlier
    // "ping" would still be in the record.
    Calls().clear();
    trigger.PlayWithName("walk");
    TimeOf("stop walk");
    EXPECT_FALSE(Said("ping")) << "loading the range restored its saved binding: none";
}

TEST_F(PDEventTriggerTest, ATypedValueSetsTheTimeScaleOnlyWhileTheTimelinePlays)
{
    auto& value = Object("Mover")->AddComponent<GameObjectValue>();
    value.floatVar = 3;
    // Ignored while nothing plays: the scale stays 1 and the value 3 is not kept for later.
    trigger.SetTimeLineTimeScale(&value);
    EXPECT_EQ(trigger.currentTimeScale(), 1.0f) << "nothing plays";
    trigger.PlayWithName("walk");
    TimeOf("start walk");
    trigger.SetTimeLineTimeScale(&value);
    EXPECT_EQ(trigger.currentTimeScale(), 3.0f);
    // The scale also reaches the director, so timeline and wait keep the same pace.
    EXPECT_DOUBLE_EQ(director.GetRootSpeed(), 3.0);
}

} // namespace
