/*
 * Tests AudioSource and AudioListener components in a world with an audio device, from Play and
 * Pause to scene unloading and the master volume. Playback runs on the device's own clock and not
 * on world frames, so the tests wait for a condition or sleep for real time. AddSource builds most
 * of the sources; without an open device SetUp skips the test.
 */
#include "../media/MediaTestSupport.h"
#include "AudioTestSupport.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/world/SceneFile.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace Engine;
using ::testing::ElementsAre;

using Testing::WaitFor;

namespace
{

/// Notes whether a source still plays when this component (added before it) is disabled.
class PlayingWhenDisabled : public Component
{
public:
    Ref<AudioSource> source;
    bool* playing = nullptr;
    // Both pointers may be unset: without a flag nothing is written, and a source that is gone
    // counts as not playing.
    void OnDisable() override
    {
        if (playing)
            *playing = source && source->IsPlaying();
    }
};

class AudioSourceTest : public Testing::MediaWorldTest
{
protected:
    AudioSourceTest() : MediaWorldTest(160, 120, true) { Assets::SetFolder(Testing::Fixture("media")); }
    ~AudioSourceTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    void SetUp() override
    {
        if (!media.audio || !media.audio->isOpen())
            GTEST_SKIP() << "no audio device";
    }

    AudioSource& AddSource(bool playOnAwake)
    {
        GameObject& o = scene.CreateObject("Speaker");
        // The object is inactive while the source is set up, so playOnAwake and the clip are in
        // place when SetActive(true) makes it live and may start it.
        o.SetActive(false);
        auto& source = o.AddComponent<AudioSource>();
        source.playOnAwake = playOnAwake;
        source.SetClip(AssetRef<AudioClip>{"Sounds/Beep", Assets::Load<AudioClip>("Sounds/Beep")});
        o.SetActive(true);
        return source;
    }
};

TEST_F(AudioSourceTest, PlaysPausesResumesAndStopsWithTimeFromTheDevice)
{
    AudioSource& source = AddSource(false);
    ASSERT_TRUE(source.clip());
    EXPECT_NEAR(source.clip()->Length(), 0.25f, 0.01f);
    EXPECT_FALSE(source.IsPlaying());

    source.SetVolume(0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    // Waiting until some time has passed makes sure the pause below holds a position other than 0.
    ASSERT_TRUE(WaitFor([&] { return source.time() > 0.05f; }));
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    float held = source.time();
    // Without the wait, a clock that kept running through the pause could go unnoticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FLOAT_EQ(source.time(), held);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    // A clip that does not loop ends by itself and stays at its end.
    ASSERT_TRUE(WaitFor([&] { return !source.IsPlaying(); }));
    // Ending by itself leaves the time at the last sample, while Stop sets it back to 0.
    EXPECT_EQ(source.timeSamples(), source.clip()->Samples());
    source.Stop();
    EXPECT_EQ(source.time(), 0);

    source.SetLoop(true);
    source.Play();
    // Waits until the first pass has visibly begun. The sleep of 0.3 s is longer than the clip of
    // 0.25 s, so a source that did not loop would have ended, and the time must have wrapped to
    // stay below 0.26 s.
    ASSERT_TRUE(WaitFor([&] { return source.time() < 0.1f && source.timeSamples() > 0 && source.IsPlaying(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(source.IsPlaying()); // past the clip's length, still going round
    EXPECT_LT(source.time(), 0.26f);
}

TEST_F(AudioSourceTest, PlaysOnAwakeAndStopsWhenItStopsBeingLive)
{
    AudioSource& source = AddSource(true);
    EXPECT_TRUE(source.IsPlaying());
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // On an inactive object Play does nothing but log a warning; it is not remembered for later.
    // The source starts again below because playOnAwake applies each time the object becomes
    // active.
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "Cannot play the audio source of \"Speaker\": it is disabled or its object is inactive"));
    source.gameObject().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());

    // An unloaded scene's sources stop before its objects go.
    Scene& other = world.scenes().CreateScene("Other");
    GameObject& o = other.CreateObject("Radio");
    auto& witness = o.AddComponent<PlayingWhenDisabled>();
    auto& radio = o.AddComponent<AudioSource>();
    witness.source = &radio;
    radio.SetClip(source.clip());
    // Looping keeps the short clip from ending by itself, so it can only be the unloading that
    // silences it.
    radio.SetLoop(true);
    radio.Play();
    EXPECT_TRUE(radio.IsPlaying());
    // Starts as true, so the check also fails if OnDisable is not called at all.
    bool playedOn = true;
    witness.playing = &playedOn;
    // The witness looks at the radio from its own OnDisable. It finds silence only if sources are
    // stopped before the scene's components are disabled one by one.
    world.scenes().UnloadScene(other);
    EXPECT_FALSE(playedOn);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ListenersThatAreAllSwitchedOffSilenceEverything)
{
    EXPECT_EQ(Audio::MasterVolume(), 1);
    GameObject& camera = scene.CreateObject("Camera");
    auto& listener = camera.AddComponent<AudioListener>();
    EXPECT_EQ(Audio::MasterVolume(), 1);
    listener.SetEnabled(false);
    // No listener at all means full volume, but listeners that are all disabled mean 0. The volume
    // set while muted is kept and takes effect once a listener is enabled again.
    EXPECT_EQ(Audio::MasterVolume(), 0);
    AudioListener::SetVolume(0.5f);
    EXPECT_EQ(Audio::MasterVolume(), 0);
    listener.SetEnabled(true);
    EXPECT_EQ(Audio::MasterVolume(), 0.5f);
    // The listener volume is static and would carry over into other tests, so it goes back to 1.
    AudioListener::SetVolume(1);
    listener.SetEnabled(false);
    // Destroying at once takes the disabled listener out of the count, which turns the silence
    // back into full volume.
    DestroyImmediate(&camera);
    EXPECT_EQ(Audio::MasterVolume(), 1); // no listener at all: heard as it is
}

TEST_F(AudioSourceTest, ClipsLoadByResourcePathOnceAndMissingOnesAreReported)
{
    auto beep = Assets::Load<AudioClip>("Sounds/Beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(Assets::Load<AudioClip>("Sounds/Beep"), beep);
    EXPECT_EQ(beep->Name(), "Beep");

    GameObject& o = scene.CreateObject("Speaker");
    auto& source = o.AddComponent<AudioSource>();
    SceneFileReader reader("test.json");
    // The result is false because of the clip, but reading goes on: the volume after it is still
    // set. One bad field does not cost the others.
    EXPECT_FALSE(Registry::ReadFields(*source.type(), &static_cast<Component&>(source),
                                      nlohmann::json::parse(R"({"clip": "Sounds/Nothing", "volume": 0.25})"), reader));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("test.json: field \"clip\": Resource \"Sounds/Nothing\" (audio clip) not found in " +
                            Assets::ResourcesFolder().string()));
    EXPECT_FLOAT_EQ(source.volume(), 0.25f);
    source.Play(); // without a clip: nothing, and no harm
    EXPECT_FALSE(source.IsPlaying());
}

} // namespace
