/*
 * Tests the audio layer below the components: opening the device, loading clips and playing them
 * with AudioPlayer. Clips are made on the spot as WAV files, so their length is known, and waits
 * follow the real playback clock. The fixture opens the device before each test and closes it
 * after; the last test has no fixture, because it needs the opening to fail.
 */
#include "engine/audio/Audio.h"
#include "AudioTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Files.h"
#include "support/TestSupport.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace Engine;

using Testing::WaitFor;

namespace
{

/// A mono 16-bit WAV file of a sine tone.
std::vector<std::uint8_t> ToneWav(float seconds, int rate = 22050)
{
    // Half a second at 22050 Hz gives 11025 frames of two bytes, so the data chunk has 22050 bytes
    // and the RIFF size is 22086.
    int frames = int(seconds * rate);
    std::vector<std::uint8_t> wav;
    auto put32 = [&](std::uint32_t v)
    {
        // WAV numbers are little-endian, so the lowest byte goes first, whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i)
            wav.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v)
    {
        wav.push_back(std::uint8_t(v));
        wav.push_back(std::uint8_t(v >> 8));
    };
    // Chunk names are exactly four characters; the terminating zero is left out.
    auto tag = [&](const char* t) { wav.insert(wav.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8 bytes of name and size: the header of 44 bytes minus 8 is
    // 36, plus two bytes per frame.
    put32(36 + frames * 2);
    tag("WAVE");
    tag("fmt ");
    // The size of the format fields that follow, up to the bits per sample.
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(std::uint32_t(rate));
    // Bytes per second, then bytes per frame and bits per sample; with one channel of 16 bits a
    // frame is two bytes.
    put32(std::uint32_t(rate * 2));
    put16(2);
    put16(16);
    tag("data");
    put32(std::uint32_t(frames * 2));
    // The peak of 8000 is well inside the 16-bit range. Going through int16_t first keeps the
    // two's complement bits of the negative half of the wave.
    for (int i = 0; i < frames; ++i)
        put16(std::uint16_t(std::int16_t(8000 * std::sin(i * 2 * 3.14159f * 440 / rate))));
    return wav;
}

class AudioTest : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        if (!Audio::Open())
            GTEST_SKIP() << "no audio device";
    }
    // Also runs after a skipped SetUp and after tests that have closed the device themselves, so
    // Close must accept a device that is not open.
    void TearDown() override { Audio::Close(); }

    std::shared_ptr<AudioClip> Tone(float seconds, const char* name = "tone.wav")
    {
        auto file = data.File(name);
        // An EXPECT and not an ASSERT, which would need a function returning void. After a failed
        // write the load gives no clip.
        EXPECT_TRUE(Files::WriteBytes(file, ToneWav(seconds)));
        return AudioClip::Load(file);
    }
};

TEST_F(AudioTest, ClipsLoadFromWavAndOggWithTheirLength)
{
    auto wav = Tone(0.5f, "beep.wav");
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->Name(), "beep");
    EXPECT_NEAR(wav->Length(), 0.5f, 0.01f);
    // The clip reports the device's rate and not the 22050 Hz of the file, so sample counts are in
    // device samples.
    EXPECT_EQ(wav->Frequency(), Audio::Frequency());
    auto ogg = AudioClip::Load(Testing::Fixture("audio/tone.ogg"));
    ASSERT_TRUE(ogg);
    EXPECT_NEAR(ogg->Length(), 0.4f, 0.01f);
    EXPECT_EQ(ogg->Samples(), int(std::lround(ogg->Length() * ogg->Frequency())));
}

TEST_F(AudioTest, BadClipFilesAreLoggedAndGiveNoClip)
{
    auto missing = data.File("none.ogg");
    EXPECT_EQ(AudioClip::Load(missing), nullptr);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cannot load audio clip " + missing.string() + ": the file is missing"));
    auto broken = data.File("broken.wav");
    // The file exists and begins like a WAV, so it is the decoding that fails. The decoder words
    // the reason, and only the start of the message is compared.
    ASSERT_TRUE(Files::WriteText(broken, "RIFF but not really"));
    EXPECT_EQ(AudioClip::Load(broken), nullptr);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Cannot load audio clip " + broken.string() + ": "));
}

TEST_F(AudioTest, PlayerStateAndTimeFollowPlayback)
{
    AudioPlayer player;
    player.Play(); // no clip: nothing
    EXPECT_FALSE(player.IsPlaying());

    player.SetClip(Tone(0.3f));
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    ASSERT_TRUE(WaitFor([&] { return player.Time() > 0.05f; }));

    player.Pause();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsPaused());
    float held = player.Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_FLOAT_EQ(player.Time(), held);

    player.Resume();
    EXPECT_TRUE(player.IsPlaying());
    // The resumed player must reach the end of the 0.3 s clip without help, and having ended is
    // not the same state as paused.
    ASSERT_TRUE(WaitFor([&] { return !player.IsPlaying(); }));
    EXPECT_FALSE(player.IsPaused());
    // Ended by itself: the time stays at the clip's end.
    EXPECT_EQ(player.TimeSamples(), player.Clip()->Samples());

    player.Play(); // from the start again
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.Time(), 0.1f);
    EXPECT_TRUE(WaitFor([&] { return player.Time() > 0.05f; })); // counted again on the reused channel
    // Unlike reaching the end, Stop takes the time back to 0.
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Time(), 0);
}

TEST_F(AudioTest, LoopingPlaysOnPastTheClipsEnd)
{
    AudioPlayer player;
    player.SetClip(Tone(0.1f));
    player.SetLoop(true);
    // Volumes above 1 are clamped to 1.
    player.SetVolume(2);
    EXPECT_EQ(player.Volume(), 1);
    player.Play();
    // 250 ms are two and a half passes of the 0.1 s clip. The player must still be playing, with a
    // time that wraps inside the clip.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_LT(player.Time(), 0.1f);
}

TEST_F(AudioTest, ManyPlayersSoundTogetherAndClosingSilencesThem)
{
    // Half a second is long enough for all twenty to be sounding still when they are checked.
    auto clip = Tone(0.5f);
    std::vector<std::unique_ptr<AudioPlayer>> players;
    for (int i = 0; i < 20; ++i) // more than the mixer's first 16 channels
    {
        players.push_back(std::make_unique<AudioPlayer>());
        players.back()->SetClip(clip);
        players.back()->Play();
    }
    for (const auto& p : players)
        EXPECT_TRUE(p->IsPlaying());
    // A player that dies while playing must let go of its channel; the others and the Close below
    // must not trip over it.
    players.erase(players.begin()); // destroyed while playing
    Audio::Close();
    for (const auto& p : players)
        EXPECT_FALSE(p->IsPlaying());
    players.front()->Play(); // no device: nothing
    EXPECT_FALSE(players.front()->IsPlaying());
}

} // namespace

// Without a device every clip load asks for one; the device is not reopened on each ask and the error is
// written once, until closing forgets the failure.
TEST(AudioWithoutDeviceTest, AFailedDeviceIsNotRetriedAtOnceAndLoggedOnce)
{
    Audio::Close();
    const char* before = SDL_getenv("SDL_AUDIODRIVER");
    // The value is copied at once, because the pointer from SDL_getenv need not stay valid after
    // the variable is changed.
    std::string driver = before ? before : "";
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The capture starts after the first Close, so only the three attempts below are counted: all
    // fail, and one error is written.
    LogCapture log;
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::Open());
    EXPECT_FALSE(Audio::Open());
    // Fatal when it fails, because the next line reads the first entry.
    ASSERT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Texts(Log::Level::Error)[0].starts_with("Cannot open audio: "));

    SDL_setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    // The driver setting has been put back, so it is the remembered failure that refuses this
    // attempt.
    EXPECT_FALSE(Audio::Open()) << "still inside the retry delay";
    Audio::Close();
    // Checked only if a driver was set from outside; otherwise it depends on the machine whether a
    // device can be opened.
    if (!driver.empty())
        EXPECT_TRUE(Audio::Open()) << "closing forgets the failure";
    Audio::Close();
}
