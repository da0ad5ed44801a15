/*
 * Drives a DirectorPlayer directly, without a world, and reads the results from recorders bound to
 * its output tracks. The fixture loads the cut-scene timeline and binds hero, door, signals and
 * music in SetUp; tests then call Play and feed Update with a game and an unscaled time step, or
 * set a time and call Evaluate. The steps are chosen so that the resulting times can be worked out
 * by hand. Some tests replace the timeline with a small one written inline as JSON.
 */
#include "AnimTestTargets.h"

#include "engine/anim/AssetReader.h"
#include "engine/anim/DirectorPlayer.h"
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>

using Engine::DirectorPlayer;
using Engine::DirectorUpdateMode;
using Engine::DirectorWrapMode;
using Engine::Log;
using Engine::TimelineAsset;

namespace
{

/// The cut-scene fixture on a director with every output track bound to a recorder.
class TimelineTest : public Testing::EngineTest
{
protected:
    std::shared_ptr<const TimelineAsset> timeline =
        TimelineAsset::Load(Testing::Fixture("anim/cutscene.timeline.json"));
    DirectorPlayer director;
    std::shared_ptr<Testing::RecordingTarget> hero = std::make_shared<Testing::RecordingTarget>();
    std::shared_ptr<Testing::RecordingActivation> door = std::make_shared<Testing::RecordingActivation>();
    std::shared_ptr<Testing::RecordingSignals> receiver = std::make_shared<Testing::RecordingSignals>();
    std::shared_ptr<Testing::RecordingAudio> music = std::make_shared<Testing::RecordingAudio>();

    void SetUp() override
    {
        // The tracks are looked up through this pointer, so a failed load has to end SetUp here;
        // the test body is then not run.
        ASSERT_TRUE(timeline);
        director.SetTimeline(timeline);
        ASSERT_TRUE(director.SetBinding(*timeline->FindTrack("Hero"), hero));
        ASSERT_TRUE(director.SetBinding(*timeline->FindTrack("Door"), door));
        ASSERT_TRUE(director.SetBinding(*timeline->FindTrack("ReplaceSignalTrack0"), receiver));
        ASSERT_TRUE(director.SetBinding(*timeline->FindTrack("Music"), music));
    }
    /// Frames of `dt` game seconds until the time reaches `until`; how many it took.
    int PlayUntil(double until, double dt)
    {
        int frames = 0;
        // The small margin keeps rounding from costing one frame too many, and the cap ends the
        // loop when the director does not move, for example when it is paused.
        while (director.time() < until - 1e-9 && frames < 1000)
        {
            director.Update(dt, dt);
            ++frames;
        }
        return frames;
    }
    // On the cut-scene's curve this is the time minus 2 between 2 and 5 s, so 3.5 s gives 1.5; y
    // is twice as large.
    float X() const { return hero->Float("<self>.position.x"); }
};

TEST_F(TimelineTest, RangesComeFromTheMarkerTrack)
{
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    EXPECT_DOUBLE_EQ(timeline->duration(), 10);
    ASSERT_TRUE(timeline->HasRangeTrack());
    auto ranges = timeline->RangeMarkers();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].displayName, "walk");
    EXPECT_DOUBLE_EQ(ranges[0].start, 2);
    EXPECT_DOUBLE_EQ(ranges[0].end, 5);
    EXPECT_EQ(ranges[1].displayName, "rest");
    std::vector<std::string> outputs;
    // The range track has markers but no output, so it is missing from this list although
    // FindTrack finds it.
    for (const auto* t : timeline->OutputTracks())
        outputs.push_back(t->ToString());
    EXPECT_EQ(outputs, (std::vector<std::string>{"Door (ActivationTrack)", "Hero (AnimationTrack)",
                                                 "ReplaceSignalTrack0 (SignalTrack)", "Music (AudioTrack)"}));
}

TEST_F(TimelineTest, RangeFromTwoToFiveMovesTheTargetAlongItsCurveAndSignalsOnce)
{
    EXPECT_FALSE(director.IsGraphValid());
    director.SetInitialTime(2);
    director.Play();
    EXPECT_TRUE(director.IsGraphValid());
    EXPECT_FLOAT_EQ(X(), 0);
    const float expectedX[] = {0.5f, 1, 1.5f, 2, 2.5f, 3};
    // The entry for i = 3 is the time 4 s exactly and is false: the end of an activation clip no
    // longer counts as active.
    const bool doorOpen[] = {true, true, true, false, false, false}; // active from 1 s to 4 s
    for (int i = 0; i < 6; ++i)
    {
        // Both clocks get the same step, so the result does not depend on the update mode.
        director.Update(0.5, 0.5);
        EXPECT_DOUBLE_EQ(director.time(), 2.5 + 0.5 * i);
        EXPECT_FLOAT_EQ(X(), expectedX[i]) << i;
        EXPECT_FLOAT_EQ(hero->Float("<self>.position.y"), 2 * expectedX[i]);
        EXPECT_EQ(door->active, doorOpen[i]) << i;
        // At i = 1 the time is exactly 3 s and the signal has already been sent: a step includes
        // the time it ends on. The following step starts there and does not send it again.
        EXPECT_EQ(receiver->received.size(), director.time() >= 3 ? 1u : 0u) << "the signal at 3 s, once";
    }
    // The sound starts with the first Update, which ends at 2.5 s, and is stopped on the way to 5
    // s without a call to Stop on the director.
    EXPECT_EQ(music->calls, (std::vector<std::string>{"Sounds/theme@2.50", "stop"}));
}

TEST_F(TimelineTest, RootSpeedTwoHalvesTheTimeTaken)
{
    director.SetInitialTime(2);
    director.Play();
    EXPECT_EQ(PlayUntil(5, 0.5), 6);
    director.Stop();
    EXPECT_FALSE(director.IsGraphValid());
    // A speed set while there is no graph is dropped, not kept for the next Play.
    director.SetRootSpeed(3);
    EXPECT_EQ(director.GetRootSpeed(), 1) << "no graph, no speed";
    director.Play();
    director.SetRootSpeed(2);
    // The earlier Stop went back to 2 s. Each update now covers 0.5 * 2 = 1 s, so three of them
    // reach 5 s where six were needed before.
    EXPECT_EQ(PlayUntil(5, 0.5), 3);
    EXPECT_FLOAT_EQ(X(), 3);
    // Rebuilding resets the speed but keeps the time and leaves a valid graph.
    director.RebuildGraph();
    EXPECT_EQ(director.GetRootSpeed(), 1) << "a rebuilt graph starts at speed 1";
    EXPECT_TRUE(director.IsGraphValid());
    EXPECT_DOUBLE_EQ(director.time(), 5);
}

TEST_F(TimelineTest, LoopWrapsAndSignalsOncePerPass)
{
    director.SetWrapMode(DirectorWrapMode::Loop);
    director.Play();
    // The signal at 3 s is passed at 3 s and again at 13 s, and the wrapped time is 13.5 - 10 =
    // 3.5 s.
    for (int i = 0; i < 9; ++i) // 13.5 s: 3.5 s into the second pass
        director.Update(1.5, 1.5);
    EXPECT_DOUBLE_EQ(director.time(), 3.5);
    EXPECT_EQ(director.state(), Engine::PlayState::Playing);
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"Open", "Open"}));
    EXPECT_FLOAT_EQ(X(), 1.5f);
}

TEST_F(TimelineTest, HoldStaysAtTheEndAndNoneStops)
{
    director.SetWrapMode(DirectorWrapMode::Hold);
    director.Play();
    // Twelve steps of 1 s would lead to 12 s; the time is held at the duration, 10 s, and the
    // director still counts as playing.
    for (int i = 0; i < 12; ++i)
        director.Update(1, 1);
    EXPECT_DOUBLE_EQ(director.time(), 10);
    EXPECT_EQ(director.state(), Engine::PlayState::Playing);
    EXPECT_EQ(receiver->received.size(), 1u);
    director.Update(1, 1);
    EXPECT_EQ(receiver->received.size(), 1u) << "holding at the end passes nothing";

    director.Stop();
    // The recorder is put in a known state first, because the door track returns to the state from
    // before it played when the director stops.
    door->active = false;
    director.SetWrapMode(DirectorWrapMode::None);
    director.SetInitialTime(0.5);
    director.Play();
    // Nine steps lead from 0.5 to 9.5 s and the tenth passes the end at 10 s. With None this acts
    // like a Stop: the graph goes and the time returns to 0.5 s.
    for (int i = 0; i < 10; ++i)
        director.Update(1, 1);
    EXPECT_EQ(director.state(), Engine::PlayState::Paused);
    EXPECT_FALSE(director.IsGraphValid());
    EXPECT_DOUBLE_EQ(director.time(), 0.5) << "a stop goes back to the initial time";
    EXPECT_FALSE(door->active) << "the door track reverts";
    EXPECT_FLOAT_EQ(X(), 3) << "animated values keep the end pose";
}

TEST_F(TimelineTest, UpdateModesPickTheirClock)
{
    struct Case
    {
        DirectorUpdateMode mode;
        double expected;
    };
    for (Case c : {Case{DirectorUpdateMode::GameTime, 0.5}, Case{DirectorUpdateMode::UnscaledGameTime, 1.0},
                   Case{DirectorUpdateMode::DSPClock, 1.0}, Case{DirectorUpdateMode::Manual, 0.0}})
    {
        // Each case has to begin at time 0 with a new graph, so the pass of the case before is
        // ended first.
        director.Stop();
        director.SetUpdateMode(c.mode);
        director.Play();
        // The first argument is the game step and the second the unscaled one. GameTime takes 0.5,
        // the unscaled and DSP modes take 1.0, and Manual ignores both.
        director.Update(0.5, 1.0); // half-speed game time
        EXPECT_DOUBLE_EQ(director.time(), c.expected) << static_cast<int>(c.mode);
    }
    // The loop ended with Manual, which is still set here. The jump from 0 to 4.5 s goes over the
    // signal at 3 s, but only playing sends signals.
    director.SetTime(4.5);
    director.Evaluate();
    EXPECT_FLOAT_EQ(X(), 2.5f) << "manual: set the time and evaluate";
    EXPECT_TRUE(receiver->received.empty()) << "evaluating fires no signals";
}

TEST_F(TimelineTest, EvaluationDependsOnTheTimeAlone)
{
    // Returns everything the hero's recorder holds together with the door's state, so the
    // comparison below covers both.
    auto pose = [&](double t)
    {
        director.SetTime(t);
        director.Evaluate();
        return std::make_pair(hero->floats, door->active);
    };
    auto first = pose(3.7);
    // Playing on to 9 s and jumping back to 0.2 s puts other values in the recorders. The pose at
    // 3.7 s must still come out exactly equal, without a tolerance: nothing may be carried over
    // from earlier evaluations.
    director.Play();
    PlayUntil(9, 0.3);
    pose(0.2);
    EXPECT_EQ(pose(3.7), first);
}

TEST_F(TimelineTest, BindingsAreCheckedAgainstTheTrack)
{
    const auto& ranges = *timeline->FindTrack("Ranges");
    EXPECT_FALSE(director.SetBinding(ranges, door));
    EXPECT_TRUE(log.Has(Log::Level::Error, "PlayableDirector: the track Ranges (PDRangeTrack) takes no binding"));
    EXPECT_FALSE(director.SetBinding(*timeline->FindTrack("Hero"), door));
    EXPECT_TRUE(
        log.Has(Log::Level::Error, "PlayableDirector: the track Hero (AnimationTrack) cannot be bound to that object"));
    // Loading the same file again gives tracks with their own instance IDs. A binding belongs to a
    // track instance, so an equal name is not enough to bind it.
    auto other = TimelineAsset::Load(Testing::Fixture("anim/cutscene.timeline.json"));
    EXPECT_FALSE(director.SetBinding(other->tracks[0], door));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "PlayableDirector: the track Door (ActivationTrack) is not part of the current timeline"));
    EXPECT_NE(other->tracks[0].instanceID, timeline->tracks[0].instanceID);

    // Changing the timeline does not clear bindings: the new tracks have none, and the old ones
    // find theirs again when their timeline returns.
    director.SetTimeline(other);
    EXPECT_EQ(director.GetBinding(other->tracks[0]), nullptr);
    director.SetTimeline(timeline);
    EXPECT_EQ(director.GetBinding(*timeline->FindTrack("Door")), door) << "bindings stay with their tracks";
}

TEST_F(TimelineTest, ReceiverMayStopTheDirectorFromItsSignal)
{
    // The signals are deliberately out of time order in the JSON; they must be sent in the order
    // in which playback reaches them.
    auto t = TimelineAsset::FromJson(nlohmann::json::parse(R"({"length": 10, "tracks": [
        {"type": "signal", "name": "S", "signals": [{"time": 9.9, "signal": "late"}, {"time": 0.2, "signal": "early"},
                                                    {"time": 0.3, "signal": "later"}]}]})"),
                                     Engine::AssetReader("Timeline", "inline"));
    director.SetTimeline(t);
    director.SetBinding(t->tracks[0], receiver);
    director.SetWrapMode(DirectorWrapMode::Loop);
    director.SetInitialTime(9.5);
    director.Play();
    // One step sends what lies before the end and then what lies after the wrap: "late" at 9.9 s,
    // then "early" at 0.2 s. "later" at 0.3 s is not reached yet.
    director.Update(0.75, 0.75); // 9.5 -> 10.25: wraps to 0.25
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"late", "early"}));
    receiver->onSignal = [&](const Engine::TimelineSignal&) { director.Stop(); };
    // The step from 0.25 to 0.75 s passes 0.3 s, so the handler calls Stop while Update is still
    // running. Update must cope with its graph being gone when the handler returns.
    director.Update(0.5, 0.5);
    EXPECT_EQ(receiver->received.back(), "later");
    EXPECT_FALSE(director.IsGraphValid());
}

TEST_F(TimelineTest, AnimationClipsCrossFadeWhereTheyOverlapAndHoldAfter)
{
    // The second clip starts at 1 s and skips the first second of its curve through clipIn, so it
    // reads 3 throughout; without the offset it would begin in the part that rises from 0. No
    // length is given, so the duration is the last clip's end, 3 s.
    auto t = TimelineAsset::FromJson(nlohmann::json::parse(R"({"tracks": [{"type": "animation", "name": "A", "clips": [
        {"start": 0, "end": 2, "clip": {"curves": [{"property": "scale.x", "keys": [[0, 1], [2, 1]]}]}},
        {"start": 1, "end": 3, "clipIn": 1, "clip": {"curves": [{"property": "scale.x", "keys": [[0, 0], [1, 3], [3, 3]]}]}}
    ]}]})"),
                                     Engine::AssetReader("Timeline", "inline"));
    ASSERT_EQ(t->tracks[0].clips.size(), 2u);
    EXPECT_DOUBLE_EQ(t->duration(), 3);
    director.SetTimeline(t);
    director.SetBinding(t->tracks[0], hero);
    struct Case
    {
        double time;
        float scale;
    };
    // At 0.5 s the first clip alone gives 1. The clips overlap from 1 to 2 s, so 1.5 s is an even
    // mix: (1 + 3) / 2 = 2. After that the second clip gives 3, and it still does at its end.
    for (Case c : {Case{0.5, 1}, Case{1.5, 2}, Case{2.5, 3}, Case{3, 3}})
    {
        director.SetTime(c.time);
        director.Evaluate();
        EXPECT_FLOAT_EQ(hero->Float("<self>.scale.x"), c.scale) << c.time;
    }
}

} // namespace
