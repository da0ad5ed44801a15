/*
 * Tests the video component inside a world: played by a headless run with a script, drawn by a
 * sprite renderer or an interface image, and given a file that is no video. The clips come from a
 * resource folder generated once per process, which the fixture installs as the assets folder and
 * takes away again. The world steps 0.02 s a frame, so the checks count frames to reach a time in
 * the video. Results from inside the headless run come back through a static list of samples,
 * since the runner builds its own world.
 */
#include "../anim/AnimationComponentsTestSupport.h"
#include "../media/MediaTestSupport.h"

#include "engine/core/Files.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "engine/world/HeadlessRunner.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <unistd.h>

using namespace Engine;
using Strings = std::vector<std::string>;

namespace Testing
{

/// Writes down the time and picture of a video every frame, after the video's own update.
class TestVideoProbe : public Component
{
public:
    struct Sample
    {
        double time;
        std::size_t picture; ///< a hash of the pixels
    };
    // Set by the scene file through the bound field; the probe records nothing while it refers to
    // no video.
    Ref<VideoPlayer> video;

    // Static so that the samples outlive the headless run that produced them. They also outlive a
    // test, so a test has to clear them before it starts.
    static std::vector<Sample>& Samples()
    {
        static std::vector<Sample> samples;
        return samples;
    }
    static void Bind(TypeBuilder<TestVideoProbe>& t) { t.Field("video", &TestVideoProbe::video); }
    // The late update comes after the updates of the same frame, so a sample holds what the video
    // reached in this frame and not in the one before.
    void LateUpdate() override
    {
        if (VideoPlayer* v = video.Get())
        {
            const auto& pixels = v->frame().pixels;
            // Hashes the raw pixel bytes where they lie. A sample stays small, and two samples can
            // still be told to show the same picture or different ones.
            Samples().push_back({v->time(), std::hash<std::string_view>()(std::string_view(
                                                reinterpret_cast<const char*>(pixels.data()), pixels.size()))});
        }
    }
};
// Makes the type known by its name, so that a scene file can put it on an object.
ENGINE_REGISTER_TYPE(TestVideoProbe);

} // namespace Testing

namespace
{

/// A resource folder with a two-second, 10 frames a second, 64 by 48 video "Videos/Count" made with the ffmpeg
/// command once per test process, and a file "Videos/Broken" that is no video at all.
const std::filesystem::path& VideoResources()
{
    // The lambda runs at the first call only, and later calls get the same folder. A failed ffmpeg
    // command is therefore not tried again in this process.
    static const std::filesystem::path folder = []
    {
        auto made = Testing::ProcessFolder("oskelle-video-assets");
        std::filesystem::create_directories(made / "Resources/Videos");
        std::string command = "ffmpeg -nostdin -y -loglevel error -f lavfi -i testsrc=size=64x48:rate=10:duration=2 "
                              "-c:v mpeg4 -pix_fmt yuv420p '" +
                              (made / "Resources/Videos/Count.mp4").string() + "'";
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns one.
        EXPECT_EQ(std::system(command.c_str()), 0) << "the ffmpeg command (scripts/install-deps.sh) is needed";
        EXPECT_TRUE(Files::WriteText(made / "Resources/Videos/Broken.mp4", "not a video at all"));
        return made;
    }();
    return folder;
}

class VideoPlayerTest : public Testing::MediaWorldTest
{
protected:
    // The screen has the size of the video, so a drawn frame can be compared with the decoded
    // picture pixel by pixel.
    VideoPlayerTest() : MediaWorldTest(64, 48)
    {
        Assets::SetFolder(VideoResources());
        Testing::AnimSeen().clear();
    }
    // The assets folder is global, so the usual one is put back for the tests that follow in this
    // process.
    ~VideoPlayerTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }
};

TEST_F(VideoPlayerTest, HeadlessRunPlaysTheVideoWithTimeAndPictureAdvancingUntilSpeedZero)
{
    Testing::TestVideoProbe::Samples().clear();
    RunOptions options;
    options.scene = Testing::Fixture("anim/Scenes/Video.scene.json").string();
    options.frames = 30;
    options.frameDelta = 0.05;
    options.assetsFolder = VideoResources();
    options.outFolder = data.File("out");
    // The command takes effect after frame 20, when the video stands at 20 * 0.05 = 1.0 s. Frame
    // 20 still advanced; frame 21 is the first that does not.
    options.scriptText = "frame 20 call Screen VideoPlayer.SetPlaybackSpeed 0";
    ASSERT_EQ(HeadlessRunner(options).Run(), 0);

    const auto& samples = Testing::TestVideoProbe::Samples();
    ASSERT_EQ(samples.size(), 30u);
    // Frames count from 1 and samples from 0, hence the index one below the frame number.
    for (int frame = 1; frame <= 20; ++frame)
        EXPECT_NEAR(samples[frame - 1].time, frame * 0.05, 1e-9) << "frame " << frame;
    EXPECT_NE(samples[19].picture, samples[0].picture) << "the picture at 1 s is not the first one";
    EXPECT_NE(samples[9].picture, samples[0].picture);
    for (int frame = 21; frame <= 30; ++frame)
    {
        EXPECT_NEAR(samples[frame - 1].time, 1.0, 1e-9) << "speed 0 holds the video, frame " << frame;
        // Each later picture is compared with that of frame 20, the last before the video was
        // held.
        EXPECT_EQ(samples[frame - 1].picture, samples[19].picture);
    }
}

TEST_F(VideoPlayerTest, PicturesShowOnTheSpriteRendererAndTheEndIsReported)
{
    LoadFixtureScene("anim/Scenes/VideoScreen.scene.json");
    // The message is evaluated only when the assertion fails, that is when there are entries, so
    // front() never meets an empty list.
    ASSERT_TRUE(log.Entries().empty()) << log.Entries().front().text;
    auto& video = *world.Find("Screen")->GetComponent<VideoPlayer>();
    auto& renderer = *world.Find("Screen")->GetComponent<SpriteRenderer>();
    EXPECT_NEAR(video.length(), 2.0, 0.05);
    int ends = 0;
    video.delegateOnLoopPointReached.Add(this, [&](VideoPlayer&) { ++ends; });

    Frames(1);
    ASSERT_TRUE(video.sprite());
    // The video puts its own sprite on the renderer beside it; the test assigns none.
    EXPECT_EQ(renderer.sprite.asset, video.sprite());
    Picture first = Screen();
    // Allows 64 * 48 / 50 = 61 pixels, about 2 percent, to be off by more than the tolerance.
    EXPECT_LE(Compare(first, video.frame(), 24).pixelsOverTolerance, 64u * 48u / 50)
        << "the screen shows the video's picture";

    // With the one frame before, 26 frames of 0.02 s.
    Frames(25); // 0.52 s
    Picture later = Screen();
    EXPECT_GT(Compare(first, later, 24).pixelsOverTolerance, 0u) << "a later picture is drawn";
    EXPECT_LE(Compare(later, video.frame(), 24).pixelsOverTolerance, 64u * 48u / 50);
    // Every new picture is written into the texture the sprite already has, so the renderer's
    // sprite need not be replaced while the video plays.
    EXPECT_EQ(video.texture().get(), renderer.sprite->GetTexture().get()) << "one texture, refilled";

    // 1 + 25 + 75 = 101 frames of 0.02 s. The video is not looping, so it stops and its time rests
    // at the length.
    Frames(75); // 2.02 s: past the end
    // The whole list is compared, so an end reported twice would fail here.
    EXPECT_EQ(Testing::AnimSeen(), Strings{"heard end"});
    EXPECT_EQ(ends, 1) << "code-side subscribers hear the end after the call list";
    EXPECT_FALSE(video.IsPlaying());
    EXPECT_NEAR(video.time(), video.length(), 1e-9);
}

TEST_F(VideoPlayerTest, PicturesShowOnAnInterfaceImageToo)
{
    GameObject& screen = scene.CreateObject("Screen");
    auto& image = screen.AddComponent<Image>();
    auto& video = screen.AddComponent<VideoPlayer>();
    // The reference carries both the resource path and the clip loaded from it.
    video.SetClip(AssetRef<VideoClip>{"Videos/Count", Assets::Load<VideoClip>("Videos/Count")});
    Frames(1);
    ASSERT_TRUE(video.sprite());
    EXPECT_EQ(image.sprite.asset, video.sprite());
    // 64 by 48 pixels at 100 pixels a unit give 0.64 by 0.48.
    EXPECT_EQ(video.sprite()->Size(), (Vector2{0.64f, 0.48f})) << "100 pixels a unit";
}

/// Whether a shared library whose file name contains `name` is mapped into this process.
bool Mapped(std::string_view name)
{
    // On Linux this lists the files mapped into the process, one mapping a line. A part of the
    // name is enough, so "libavformat.so" also finds a file with a version number behind it.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

TEST_F(VideoPlayerTest, VideoLibrariesAreLoadedWhenTheFirstVideoOpens)
{
    // Whether the libraries are loaded is a matter of the whole process, so the "not yet" half can
    // only be seen before any other test has opened a video. The skip returns from the test.
    if (Mapped("libavformat.so"))
        GTEST_SKIP() << "a video was opened earlier in this process (ctest runs each test on its own)";
    // A world with a scene and a renderer does not load them.
    Frames(1);
    EXPECT_FALSE(Mapped("libavformat.so"));
    EXPECT_FALSE(Mapped("libavcodec.so"));
    GameObject& screen = scene.CreateObject("Screen");
    auto& video = screen.AddComponent<VideoPlayer>();
    video.SetClip(AssetRef<VideoClip>{"Videos/Count", Assets::Load<VideoClip>("Videos/Count")});
    Frames(1);
    EXPECT_TRUE(video.sprite());
    EXPECT_TRUE(Mapped("libavformat.so"));
    EXPECT_TRUE(Mapped("libswscale.so"));
}

TEST_F(VideoPlayerTest, FileThatIsNoVideoIsReportedAndPlaysNothing)
{
    GameObject& screen = scene.CreateObject("Screen");
    auto& video = screen.AddComponent<VideoPlayer>();
    // No frame runs before the checks: setting the clip opens the file, and the error is logged
    // right then.
    video.SetClip(AssetRef<VideoClip>{"Videos/Broken", Assets::Load<VideoClip>("Videos/Broken")});
    std::string file = (VideoResources() / "Resources/Videos/Broken.mp4").string();
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "Video \"" + file + "\": ")) << "the decoder names the file";
    EXPECT_FALSE(video.IsPrepared());

    // Drops the opening error, so the list below holds what Play alone logs.
    log.Clear();
    video.Play();
    EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{"VideoPlayer on \"Screen\": no video to play"});
    // Frames go by without a picture: the time stays at 0, and no sprite is made that a renderer
    // could show.
    Frames(5);
    EXPECT_EQ(video.time(), 0);
    EXPECT_TRUE(video.frame().IsEmpty());
    EXPECT_FALSE(video.sprite());
}

} // namespace
