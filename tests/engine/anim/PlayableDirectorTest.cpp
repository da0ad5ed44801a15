/*
 * Plays one cut-scene through a PlayableDirector in a running test world and checks what reaches
 * the scene: the hero's position, the door's active state, the cues heard and the sounds played.
 * The fixture loads the scene for each test and keeps references into it; a test then sets the
 * director up, calls Play and steps the world frame by frame. A frame is 0.02 s, so frame counts
 * stand for timeline times: 25 frames at speed 1 are 0.5 s.
 */
#include "AnimationComponentsTestSupport.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/SignalReceiver.h"
#include "engine/audio/AudioSource.h"
#include "engine/media/Media.h"
#include "engine/scene/Transform.h"

#include <gmock/gmock.h>

using namespace Engine;
using Strings = std::vector<std::string>;

namespace
{

/// The cut-scene: the director's timeline of 10 s moves the hero from (0, 0) at 2 s to (3, 6) at 5 s, opens the
/// door from 1 to 4 s and cues "Open" at 3 s.
class PlayableDirectorTest : public Testing::AnimWorldTest
{
protected:
    // The scene has to be loaded before the references below are bound, and members are
    // initialised in the order they are declared. The comma expression gives the call a value to
    // store, so this member must stay first.
    bool loaded = (Load("Cutscene"), true);
    PlayableDirector& director = Get<PlayableDirector>("Director");
    Animator& heroAnimator = Get<Animator>("Hero");
    GameObject& hero = Object("Hero");
    GameObject& door = Object("Door");

    Vector3 HeroAt() const { return hero.transform().localPosition(); }
    /// Runs `count` frames and returns everything the test components saw in them.
    Strings Run(int count)
    {
        // Events are joined in frame order, so a test can compare a whole stretch of frames at
        // once; an empty result means that nothing was heard in any of them.
        Strings all;
        for (int i = 0; i < count; ++i)
            for (std::string& s : Step())
                all.push_back(std::move(s));
        return all;
    }
};

TEST_F(PlayableDirectorTest, RangeFromTwoToFiveSecondsMovesTheHeroAndCuesOnce)
{
    // The message is built only when the check fails, so front() is not reached on an empty log.
    ASSERT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    Frames(1); // the hero's Animator enters Idle
    std::vector<RangeMarker> ranges = director.timeline()->RangeMarkers();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].displayName, "walk");
    EXPECT_EQ(ranges[0].start, 2);
    EXPECT_EQ(ranges[0].end, 5);
    EXPECT_EQ(ranges[1].displayName, "rest");

    director.SetInitialTime(ranges[0].start);
    director.Play();
    // Play applies the pose of the initial time at once: these three checks hold before another
    // frame has run.
    EXPECT_TRUE(heroAnimator.IsTakenOver()) << "the hero's own animation is set aside while the timeline plays";
    EXPECT_TRUE(door.activeSelf()) << "the door is open at 2 s";
    EXPECT_EQ(HeroAt(), Vector3(0, 0, 0));

    // 25 frames lead from 2 to 2.5 s. The hero covers 3 units in x and 6 in y over 3 s, so a sixth
    // of the way is (0.5, 1).
    EXPECT_EQ(Run(25), Strings{});
    EXPECT_NEAR(HeroAt().x, 0.5f, 1e-4f) << "2.5 s: a sixth of the way along the curve";
    EXPECT_NEAR(HeroAt().y, 1.0f, 1e-4f);
    // These 24 frames reach 2.98 s, just short of the cue at 3 s; the next two end at 3.02 s and
    // pass it. The split depends on the frame length.
    EXPECT_EQ(Run(24), Strings{});
    EXPECT_EQ(Run(2), (Strings{"heard Open", "heard Open again"})) << "both reactions to the cue, once";
    EXPECT_EQ(Run(50), Strings{});
    EXPECT_FALSE(door.activeSelf()) << "shut from 4 s";
    // The 49 frames bring the total to 150, which is 3 s after the start at 2 s. The time is a sum
    // of small steps, hence a tolerance instead of an exact comparison.
    Run(49);
    EXPECT_NEAR(director.time(), 5.0, 1e-9);
    EXPECT_NEAR(HeroAt().x, 3.0f, 1e-4f);
    EXPECT_NEAR(HeroAt().y, 6.0f, 1e-4f);

    director.Stop();
    EXPECT_FALSE(director.IsGraphValid());
    EXPECT_FALSE(heroAnimator.IsTakenOver()) << "given back when the timeline stops";
    EXPECT_EQ(Step(), Strings{"hero enter Idle"}) << "the hero's controller starts again from its entry state";
    EXPECT_NEAR(HeroAt().x, 3.0f, 1e-4f) << "what the timeline set stays";
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

TEST_F(PlayableDirectorTest, WrapModesAtTheEndOfTheTimeline)
{
    struct Case
    {
        DirectorWrapMode mode;
        double time;
        int cues;
        bool playing;
    };
    // 700 frames run from 0 to 14 s. Hold stays at 10 s; Loop stands at 14 - 10 = 4 s and has
    // passed the cue at 3 and at 13 s; None ends at 10 s and goes back to the initial time, 0.
    const Case cases[] = {
        {DirectorWrapMode::Hold, 10, 1, true},
        {DirectorWrapMode::Loop, 4, 2, true},
        {DirectorWrapMode::None, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        director.SetWrapMode(c.mode);
        director.Play();
        Strings seen = Run(700); // 14 s: past the cue of a second pass
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "heard Open"), c.cues);
        EXPECT_NEAR(director.time(), c.time, 1e-6);
        EXPECT_EQ(director.state() == PlayState::Playing, c.playing);
        EXPECT_EQ(heroAnimator.IsTakenOver(), c.playing) << "an ended timeline gives the hero back";
        // Stopping rewinds to the initial time, so the next mode starts a fresh pass instead of
        // going on from where this one ended.
        director.Stop();
    }
}

TEST_F(PlayableDirectorTest, RootSpeedTwoHalvesTheTimeTaken)
{
    director.SetInitialTime(2);
    director.Play();
    // The speed belongs to the graph that Play creates, so it is set after Play and not before.
    director.SetRootSpeed(2);
    // At speed 2 a frame covers 0.04 s: 24 frames reach 2.96 s, two more pass the cue and end at
    // 3.04 s, and all 75 end at 5 s.
    EXPECT_EQ(Run(24), Strings{});
    EXPECT_EQ(Run(2), (Strings{"heard Open", "heard Open again"}));
    Run(49);
    EXPECT_NEAR(director.time(), 5.0, 1e-9) << "3 s of timeline in 1.5 s";
    EXPECT_NEAR(HeroAt().x, 3.0f, 1e-4f);

    director.RebuildGraph();
    EXPECT_EQ(director.GetRootSpeed(), 1) << "a rebuilt graph plays at speed 1";
    EXPECT_TRUE(heroAnimator.IsTakenOver());
}

TEST_F(PlayableDirectorTest, DisablingPausesAndGivesTheHeroBackUntilEnabledAgain)
{
    director.Play();
    // 100 frames lead to 2 s. The 50 frames while disabled add nothing, and the 50 after enabling
    // lead to 3 s.
    Run(100);
    director.SetEnabled(false);
    EXPECT_FALSE(heroAnimator.IsTakenOver());
    Run(50);
    EXPECT_NEAR(director.time(), 2.0, 1e-9);
    director.SetEnabled(true);
    EXPECT_TRUE(heroAnimator.IsTakenOver());
    EXPECT_EQ(director.state(), PlayState::Playing);
    Run(50);
    EXPECT_NEAR(director.time(), 3.0, 1e-9) << "it went on from where it was";
}

TEST_F(PlayableDirectorTest, BindingsByCodeAndTheirFailures)
{
    const TimelineAsset& timeline = *director.timeline();
    const TimelineTrack& cues = *timeline.FindTrack("Cues");
    EXPECT_EQ(director.GetGenericBinding(cues), &Object("Cues"));

    // A particular receiver; another object's lists no longer hear the cue.
    GameObject& other = scene.CreateObject("Other");
    auto& receiver = other.AddComponent<SignalReceiver>();
    Strings heard;
    receiver.delegateOnSignal.Add(this, [&](SignalReceiver&, const TimelineSignal& s) { heard.push_back(s.name); });
    ASSERT_TRUE(director.SetGenericBinding("Cues", &receiver));
    director.SetInitialTime(2.9);
    director.Play();
    // Ten frames go from 2.9 to 3.1 s and pass the cue. The test components hear nothing, because
    // the new binding replaced the one from the scene.
    EXPECT_EQ(Run(10), Strings{});
    EXPECT_EQ(heard, Strings{"Open"});

    // An empty log lets the check below compare the full list of errors, one for each refused
    // binding and in the order of the calls.
    log.Clear();
    EXPECT_FALSE(director.SetGenericBinding("Ranges", &other));
    EXPECT_FALSE(director.SetGenericBinding("Music", &other));
    EXPECT_FALSE(director.SetGenericBinding("Nope", &other));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ::testing::ElementsAre(
                    "PlayableDirector on \"Director\": the track Ranges (PDRangeTrack) takes no binding",
                    "PlayableDirector on \"Director\": the track Music (AudioTrack) plays through an AudioSource, and "
                    "\"Other\" has none",
                    "PlayableDirector on \"Director\": the timeline \"cutscene\" has no track \"Nope\" to bind"));

    // Unbinding the hero's track gives the hero back at once.
    ASSERT_TRUE(director.SetGenericBinding("Hero", nullptr));
    EXPECT_FALSE(heroAnimator.IsTakenOver());
    EXPECT_EQ(director.GetGenericBinding(*timeline.FindTrack("Hero")), nullptr);
}

/// The cut-scene with the audio device open (SDL's dummy driver in tests).
class DirectorAudioTest : public PlayableDirectorTest
{
protected:
    // As a member of the derived class this is built after the base has made the world and loaded
    // the scene, and destroyed before them.
    MediaSubsystems media = InstallMediaSubsystems(world, {.headless = true, .width = 32, .height = 32, .audio = true});
};

TEST_F(DirectorAudioTest, AudioTrackPlaysItsSoundThroughTheBoundAudioSource)
{
    GameObject& speaker = scene.CreateObject("Speaker");
    auto& source = speaker.AddComponent<AudioSource>();
    // With this off, the director is what starts the source. The test sets no clip or volume
    // either, so both values checked below come from the track.
    source.playOnAwake = false;
    ASSERT_TRUE(director.SetGenericBinding("Music", &speaker));
    director.Play();
    Frames(1);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.clip().path, "Sounds/tone");
    EXPECT_FLOAT_EQ(source.volume(), 0.5f);
    director.Stop();
    EXPECT_FALSE(source.IsPlaying()) << "stopping the timeline stops its sounds";

    // Sources play from the start only: a sound that would start partway is left out, and said so once.
    director.SetInitialTime(0.5);
    director.Play();
    // The first frame moves the time from 0.5 to 0.52 s, the offset named in the warning. The
    // second Play comes to the same point and must not add another warning, since the whole list
    // is compared.
    Frames(2);
    director.Stop();
    director.Play();
    Frames(1);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(log.Texts(Log::Level::Warning),
              Strings{"PlayableDirector on \"Director\", track \"Music\": the sound \"Sounds/tone\" would start 0.52 s "
                      "in, but an audio source plays a sound from its start only; it is left out when it starts late"});
}

} // namespace
