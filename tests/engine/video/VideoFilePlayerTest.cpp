/*
 * Plays a small generated video without a window or a world, moving time by hand through Update.
 * The suite makes one file with the ffmpeg command and shares it, while each test opens it with a
 * player of its own. Picture times follow from the 10 frames a second: picture n starts at n / 10
 * s, so the 20 pictures begin at 0 to 1.9 s. The tests cover the playhead, its end and looping,
 * decoding at a free time, and files that cannot be played.
 */
#include "engine/video/VideoFilePlayer.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

using Engine::Log;
using Engine::VideoFilePlayer;

namespace
{

/// Pixels that differ by more than a codec's rounding.
size_t DifferingPixels(const Engine::Picture& a, const Engine::Picture& b)
{
    return Engine::Compare(a, b, 24).pixelsOverTolerance;
}

/// A two-second, 10 frames a second, 64 by 48 test picture with a running counter, made once per test
/// process with the ffmpeg command; a key picture every 5 frames so that seeking has work to do.
class VideoFilePlayerTest : public Testing::EngineTest
{
protected:
    // Shared by the suite's tests and only read by them; set before the first test and removed
    // after the last.
    static std::filesystem::path video;

    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run side by side from overwriting or removing
        // each other's file.
        video = std::filesystem::temp_directory_path() / ("oskelle-video-" + std::to_string(::getpid()) + ".mp4");
        // The path stands in single quotes so that the shell takes it as one word even if the
        // temporary folder has a space in its name.
        std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=10:duration=2 "
                              "-c:v mpeg4 -g 5 -pix_fmt yuv420p '" +
                              video.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the ffmpeg command (scripts/install-deps.sh) is needed";
    }
    static void TearDownTestSuite() { std::filesystem::remove(video); }

    VideoFilePlayer player;
};

std::filesystem::path VideoFilePlayerTest::video;

TEST_F(VideoFilePlayerTest, PlaysHeadlessWithTimeAdvancingAndPicturesChanging)
{
    ASSERT_TRUE(player.Open(video));
    EXPECT_NEAR(player.length(), 2.0, 0.05);
    EXPECT_NEAR(player.frameRate(), 10, 0.01);
    EXPECT_EQ(player.width(), 64);
    EXPECT_EQ(player.height(), 48);
    ASSERT_FALSE(player.frame().IsEmpty()) << "the first picture shows as soon as the file is open";
    // Kept as a picture of its own, because the player's current one changes during playback and
    // is compared with this one later.
    const Engine::Picture first = player.frame();
    // Four bytes a pixel: 64 * 48 * 4 = 12288. The low byte of a pixel's value is its alpha, as
    // the next check shows.
    EXPECT_EQ(first.pixels.size(), 64u * 48u * 4u);
    EXPECT_EQ(first.At(0, 0) & 0xff, 0xffu) << "opaque";

    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    // The version changes when another picture is shown, which tells a new picture from an old one
    // without comparing pixels.
    std::uint64_t version = player.frameVersion();
    for (int i = 0; i < 8; ++i)
        player.Update(0.1);
    // Eight updates of 0.1 s reach 0.8 s, exactly where picture 8 starts, so the playhead and the
    // picture's own time agree.
    EXPECT_NEAR(player.time(), 0.8, 1e-9);
    EXPECT_NE(player.frameVersion(), version);
    EXPECT_NEAR(player.frameTime(), 0.8, 1e-6);
    EXPECT_GT(DifferingPixels(first, player.frame()), 0u) << "a later picture differs from the first";

    player.SetPlaybackSpeed(0);
    version = player.frameVersion();
    for (int i = 0; i < 5; ++i)
        player.Update(0.1);
    EXPECT_NEAR(player.time(), 0.8, 1e-9) << "speed 0 stops the video";
    EXPECT_EQ(player.frameVersion(), version);
    // Speed 0 holds the picture but is not a pause: the player still counts as playing and goes on
    // once the speed is raised.
    EXPECT_TRUE(player.IsPlaying());

    player.SetPlaybackSpeed(2);
    player.Update(0.25);
    // 0.25 s at double speed adds 0.5 s to the 0.8 s already played.
    EXPECT_NEAR(player.time(), 1.3, 1e-9);
}

TEST_F(VideoFilePlayerTest, EndStopsOrLoopsAndStopRewinds)
{
    ASSERT_TRUE(player.Open(video));
    int ends = 0;
    player.delegateOnLoopPointReached = [&] { ++ends; };
    player.Play();
    // 25 updates ask for 2.5 s of a 2 s video. The updates left over after the end must neither
    // report it again nor move the time past the length.
    for (int i = 0; i < 25; ++i)
        player.Update(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_DOUBLE_EQ(player.time(), player.length());
    EXPECT_NEAR(player.frameTime(), 1.9, 1e-6) << "the last picture stays";

    player.SetLooping(true);
    player.Play(); // from the end: starts over
    // 1.5 s and then 1.0 s make 2.5 s; looping carries the 0.5 s beyond the end into the next
    // round. The tolerance is wide because the length itself is only known to be near 2 s.
    player.Update(1.5);
    player.Update(1.0);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NEAR(player.time(), 0.5, 0.05);

    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_DOUBLE_EQ(player.time(), 0);
    // Stop also brings back the first picture, with no Update needed.
    EXPECT_NEAR(player.frameTime(), 0, 1e-6);
}

TEST_F(VideoFilePlayerTest, FrameAtDecodesAnyTimeTheSameWayTwice)
{
    ASSERT_TRUE(player.Open(video));
    // Late, early and late again, so the last call has to seek forward after the decoder was sent
    // back. Key pictures come every 5 frames, so the picture at 1.7 s has to be decoded from an
    // earlier one.
    auto late = player.FrameAt(1.75);
    auto early = player.FrameAt(0.3);
    auto lateAgain = player.FrameAt(1.75);
    ASSERT_TRUE(late && early && lateAgain);
    // A picture is shown from its own start until the next one's: 1.7 <= 1.75 < 1.8, so 1.75 s
    // gives the same pixels as 1.7 s and others than 1.8 s.
    EXPECT_EQ(player.FrameAt(1.7)->pixels, late->pixels) << "1.75 s shows the picture starting at 1.7 s";
    EXPECT_GT(DifferingPixels(*player.FrameAt(1.8), *late), 0u);
    EXPECT_EQ(late->pixels, lateAgain->pixels) << "decoding is deterministic across seeks";
    EXPECT_GT(DifferingPixels(*late, *early), 0u);
    EXPECT_DOUBLE_EQ(player.time(), 0) << "the playhead does not move";
    // Unlike FrameAt, this moves the playhead, and the current picture follows at once.
    player.SetTime(1.0);
    EXPECT_NEAR(player.frameTime(), 1.0, 1e-6);
}

TEST_F(VideoFilePlayerTest, MissingOrCorruptFilePlaysNothing)
{
    auto missing = data.File("intro.mp4");
    EXPECT_FALSE(player.Open(missing));
    EXPECT_TRUE(log.Has(Log::Level::Error, "Video \"" + missing.string() + "\": the file is missing"));
    player.Play();
    EXPECT_TRUE(log.Has(Log::Level::Warning, "VideoPlayer: no video to play"));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.length(), 0);
    // With nothing open, a whole second of updates leaves both the time at 0 and the picture
    // empty.
    player.Update(1);
    EXPECT_EQ(player.time(), 0);
    EXPECT_TRUE(player.frame().IsEmpty());

    auto corrupt = data.File("broken.mp4");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before Open reads it.
    std::ofstream(corrupt) << "this is not a video file at all, only some text that looks nothing like one";
    EXPECT_FALSE(player.Open(corrupt));
    // Only the beginning is compared, because the reason after the colon is the decoder's own
    // wording.
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Video \"" + corrupt.string() + "\": cannot be opened: "));
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.FrameAt(0));
}

} // namespace
