#include "triggers/AudioEventTrigger.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"
#include "triggers/SoundEventTrigger.h"

#include <gmock/gmock.h>

#include <chrono>
#include <thread>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

/// The scene Sounds with the game's sound on SDL's dummy driver, which plays in real time: the door's creak (an
/// effect of 0.25 s at volume 0.8 that says when it began, is half played and ended), a voice, a voice held at 0.6
/// at least, and the music of the scene ("Beep", faded in and out over 3 s).
class AudioEventTriggerTest : public Testing::SceneTest
{
protected:
    AudioEventTriggerTest() : SceneTest("triggers", true) {}

    void SetUp() override
    {
        if (!Engine::Audio::IsOpen())
            GTEST_SKIP() << "no audio device";
        GlobalObject* services = GlobalObject::Instance();
        ASSERT_TRUE(services);
        services->SFXScaler = 0;
        services->VoiceScaler = 0.5f;
        Load("Sounds");
        Frames(1);
    }
    Engine::AudioSource& Source(const std::string& name) { return *Object(name)->GetComponent<Engine::AudioSource>(); }
    AudioEventTrigger& Trigger(const std::string& name) { return *Object(name)->GetComponent<AudioEventTrigger>(); }
    /// Runs frames until `calls` calls were recorded, for two seconds of real time at most.
    void FramesUntilCalls(std::size_t calls)
    {
        for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
             Calls().size() < calls && std::chrono::steady_clock::now() < until;)
        {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// With the effect volume at 0 the creak plays silently and still reports its playback: the fraction and the end
// once each, and again after the next Play.
TEST_F(AudioEventTriggerTest, ASilentEffectStillReportsItsPlaybackOncePerPlay)
{
    EXPECT_FLOAT_EQ(Source("Door").volume(), 0.0f);
    AudioEventTrigger& door = Trigger("Door");
    for (int play = 0; play < 2; ++play)
    {
        Calls().clear();
        door.Play();
        EXPECT_TRUE(Source("Door").IsPlaying());
        FramesUntilCalls(3);
        Frames(3);
        EXPECT_THAT(Calls(), ElementsAre("log:Say began", "log:Say half", "log:Say end")) << "play " << play;
    }
    const std::vector<std::string> info = log.Texts(Log::Level::Info);
    EXPECT_EQ(std::count(info.begin(), info.end(), std::string("Audio clip has ended.")), 2);
    door.SetVolume(1);
    EXPECT_FLOAT_EQ(Source("Door").volume(), 0.0f) << "the effect volume scales every setting";
}

TEST_F(AudioEventTriggerTest, VolumesFollowTheKindsSettingAndAnUnknownClipChangesNothing)
{
    EXPECT_FLOAT_EQ(Source("Voice").volume(), 0.4f);
    EXPECT_FLOAT_EQ(Source("LoudVoice").volume(), 0.6f);
    Trigger("Voice").SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Source("Voice").volume(), 0.25f);

    Calls().clear();
    Trigger("Door").Play("x");
    EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::Contains("Door Auido name x not found"));
    EXPECT_FALSE(Source("Door").IsPlaying());
    Trigger("Door").Play("creak");
    EXPECT_TRUE(Source("Door").IsPlaying());
    EXPECT_THAT(Calls(), ::testing::IsEmpty()) << "a clip by name fires nothing";
}

// The music fades in over its three seconds and out over three more when it stops (one fixed step of 0.02 s a frame).
TEST_F(AudioEventTriggerTest, TheMusicFadesInAndOutOverTheDuration)
{
    SoundEventTrigger& music = *Object("Music")->GetComponent<SoundEventTrigger>();
    Engine::AudioSource& player = *GlobalObject::Instance()->audioBGM();
    music.Mute(true);
    music.Play();
    ASSERT_TRUE(player.clip());
    EXPECT_EQ(player.clip()->Name(), "Beep");
    Frames(75);
    EXPECT_NEAR(player.volume(), 0.5f, 0.02f);
    Frames(80);
    EXPECT_FLOAT_EQ(player.volume(), 1.0f);
    music.Stop();
    Frames(75);
    EXPECT_NEAR(player.volume(), 0.5f, 0.02f);
    Frames(80);
    EXPECT_FLOAT_EQ(player.volume(), 0.0f);
}

} // namespace
