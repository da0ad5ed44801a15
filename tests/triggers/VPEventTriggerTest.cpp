/*
 * Plays a small generated video through a VPEventTrigger and measures, in whole frames, how long
 * it runs until the stop call. The video and its scene are written to a folder of the test process
 * on first use, and that folder has to be set before the scene is loaded. The tests compare the
 * measured time with the length of the part played, at full and at half time scale, and check that
 * an early stop reports itself once.
 */
#include "triggers/VPEventTrigger.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/video/VideoPlayer.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

/// A resource folder with a two-second video "Videos/Count" (made with the ffmpeg command once per test process)
/// and the scene Screen: the video on an object with a VPEventTrigger that says "start" and "stop".
const std::filesystem::path& VideoFolder()
{
    static const std::filesystem::path folder = []
    {
        auto made = Testing::ProcessFolder("oskelle-vp");
        std::filesystem::create_directories(made / "Resources/Videos");
        std::filesystem::create_directories(made / "Scenes");
        // testsrc draws its own picture, so no input file is needed; 10 frames a second for 2 s
        // make 20 frames. The quotes keep a folder name with spaces in one shell argument.
        std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=10:duration=2 "
                              "-c:v mpeg4 -pix_fmt yuv420p '" +
                              (made / "Resources/Videos/Count.mp4").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << "the ffmpeg command (scripts/install-deps.sh) is needed";
        EXPECT_TRUE(Engine::Files::WriteText(made / "Scenes/Screen.scene.json", R"({ "objects": [
          { "id": "log", "name": "Log", "components": [ { "type": "Recorder", "fields": { "label": "log" } } ] },
          { "name": "Screen", "components": [
            { "type": "VideoPlayer", "fields": { "clip": "Videos/Count", "playOnAwake": false } },
            { "type": "VPEventTrigger", "fields": {
                "OnStartEvent": [ { "target": "log", "method": "Say", "text": "start" } ],
                "OnStopEvent": [ { "target": "log", "method": "Say", "text": "stop" } ] } } ] } ] })"));
        return made;
    }();
    return folder;
}

class VPEventTriggerTest : public Testing::SceneTest
{
protected:
    VPEventTriggerTest() : SceneTest("triggers") {}

    /// Game seconds from now until the trigger says "stop".
    double UntilStop(double limit = 10)
    {
        // Unscaled time keeps the result independent of the time scale under test. If no stop
        // comes, the loop gives up after the limit and the returned 10 or so fails the comparison
        // instead of hanging. A stop left in Calls from before would give 0 at once, so it is
        // cleared between two measurements.
        const double start = world.time().unscaledTime();
        while (std::find(Calls().begin(), Calls().end(), "log:Say stop") == Calls().end() &&
               world.time().unscaledTime() - start < limit)
            Frames(1);
        return world.time().unscaledTime() - start;
    }

    Engine::Scene& loaded = (Engine::Assets::SetFolder(VideoFolder()), Load("Screen"));
    VPEventTrigger& trigger = *Object("Screen")->GetComponent<VPEventTrigger>();
    Engine::VideoPlayer& video = *Object("Screen")->GetComponent<Engine::VideoPlayer>();
};

TEST_F(VPEventTriggerTest, PlaysTheWholeVideoOrAPartAndReportsItsStartAtOnce)
{
    trigger.Play();
    EXPECT_THAT(Calls(), ElementsAre("log:Say start"));
    EXPECT_TRUE(video.IsPlaying());
    EXPECT_NEAR(UntilStop(), video.length() + 0.01, 0.05);

    Calls().clear();
    trigger.Play(0.5f, 1.5f);
    EXPECT_NEAR(video.time(), 0.5, 1e-6);
    EXPECT_NEAR(UntilStop(), 1.0, 0.03) << "from 0.5 s until 1.5 s of the video";
}

TEST_F(VPEventTriggerTest, InGameTimeTheVideoFollowsTheTimeScaleAndInUnscaledTimeItDoesNot)
{
    world.time().SetTimeScale(0.5);
    trigger.Play(0, 1);
    // At half scale one second of video takes two seconds of unscaled time.
    EXPECT_NEAR(UntilStop(), 2.0, 0.05);
    EXPECT_FLOAT_EQ(video.playbackSpeed, 0.5f);

    Calls().clear();
    trigger.timeUpdateMode = VPEventTrigger::TimeUpdateMode::UnscaledGameTime;
    // The scale is still 0.5, so a result of 1 shows that this mode ignores it.
    trigger.Play(0, 1);
    EXPECT_NEAR(UntilStop(), 1.0, 0.05);
}

TEST_F(VPEventTriggerTest, StopEndsTheVideoWithItsStopCalls)
{
    trigger.Play();
    Frames(10);
    trigger.Stop();
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "log:Say stop"));
    EXPECT_FALSE(video.IsPlaying());
    // Three seconds outlast what is left of the two-second video, so a wait still running would
    // say stop a second time.
    Frames(150);
    EXPECT_EQ(Calls().size(), 2u) << "the wait ended with the stop";
}

} // namespace
