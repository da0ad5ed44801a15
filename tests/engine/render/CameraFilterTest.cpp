/*
 * Checks the camera filter that tints, darkens and adds grain to the finished picture, both
 * steadily and in timed bursts called disturbances. Each test loads the same fixture scene, steps
 * the world in frames of 0.02 s and looks at the captured screen, at the filter's own state or at
 * the ScreenPass it builds. The golden picture test also replays the recorded passes on a GPU
 * renderer where there is one. The calls made at the end of a burst are read from the shared
 * Calls() log.
 */
#include "../media/MediaTestSupport.h"
#include "RenderTestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AssetReader.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/Registry.h"
#include "engine/render/CameraFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{

class CameraFilterTest : public Testing::MediaWorldTest
{
protected:
    // The picture size is also that of the GPU window, the source rectangle and the Pass height
    // below, so change them together. The call log is shared and starts empty.
    CameraFilterTest() : MediaWorldTest(320, 180) { Testing::Calls().clear(); }

    // Insists on a load without errors before handing out the filter of "Main Camera". The object
    // and its filter must be in the scene, as the result is followed unchecked.
    CameraFilter& Load()
    {
        LoadFixtureScene("render/CameraFilter.scene.json");
        EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::ElementsAre());
        return *world.Find("Main Camera")->GetComponent<CameraFilter>();
    }

    /// The mean of r + g + b over the picture and the mean absolute difference between horizontal neighbours
    /// (how grainy it is).
    static std::pair<double, double> Brightness(const Picture& p)
    {
        double sum = 0, grain = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                const std::uint8_t* c = p.Pixel(x, y);
                sum += c[0] + c[1] + c[2];
                // The first column has no left neighbour. Red alone stands for the grain; the sum
                // is still divided by the full pixel count, which lowers the mean alike for
                // pictures of the same size.
                if (x > 0)
                    grain += std::abs(int(c[0]) - int(p.Pixel(x - 1, y)[0]));
            }
        double n = double(p.width) * p.height;
        return {sum / n, grain / n};
    }
};

struct Moment
{
    const char* golden;
    int framesAfter; ///< frames of 0.02 s run since the previous moment
    float level;     ///< the disturbance's strength then
};

TEST_F(CameraFilterTest, DisturbanceMatchesGoldenPicturesOnBothBackends)
{
    CameraFilter& filter = Load();
    // The picture without the filter is the yardstick for brightness and later the texture the GPU
    // passes are laid over.
    filter.SetEnabled(false);
    Frames(1);
    Picture plain = Screen();
    filter.SetEnabled(true);

    // Before the burst, at its peak (0.2 to 0.4 s of 0.6 s) and half-way down its ramp out (0.5 s).
    const Moment moments[] = {{"render/golden_filter_before.png", 1, 0},
                              {"render/golden_filter_peak.png", 15, 1},
                              {"render/golden_filter_ramping_out.png", 10, 0.5f}};
    std::vector<std::pair<ScreenPass, Picture>> drawn;
    for (const Moment& m : moments)
    {
        // Starts the burst once, at the peak moment. 15 frames bring it to 0.3 s, inside the full
        // stretch from 0.2 to 0.4 s. 10 more bring it to 0.5 s, half-way through the ramp to 0.6
        // s, so the level is 0.5; restarting there would lose that.
        if (m.level > 0 && !filter.IsDisturbing())
            filter.StartDisturbance();
        Frames(m.framesAfter);
        EXPECT_NEAR(filter.DisturbanceLevel(), m.level, 0.02f) << m.golden;
        Picture picture = Screen();
        Testing::ExpectMatchesGolden(picture, m.golden, 2, 0);
        // The pass depends on the frame number, so it is taken before the next frame runs;
        // otherwise its grain would not match the picture stored with it.
        drawn.emplace_back(filter.Pass(180, world.time().frameCount()), picture);
    }
    // The mood darkens and tints the picture; the burst darkens it further and adds grain, and ramps back.
    auto [plainLight, plainGrain] = Brightness(plain);
    auto [beforeLight, beforeGrain] = Brightness(drawn[0].second);
    auto [peakLight, peakGrain] = Brightness(drawn[1].second);
    auto [outLight, outGrain] = Brightness(drawn[2].second);
    // Brightness adds three channels and reaches 765 at most, so a drop of 60 is about 20 a
    // channel.
    EXPECT_LT(beforeLight, plainLight - 60);
    EXPECT_LT(peakLight, beforeLight - 20);
    EXPECT_GT(peakGrain, beforeGrain * 1.5);
    EXPECT_GT(outGrain, beforeGrain);
    EXPECT_LT(outGrain, peakGrain);

    // The same pass over the same picture from the GPU backend, drawn in layers.
    Testing::DriverAllocationsIgnored ignored;
    // From here on a skip ends the test, so the checks that need no video driver have to come
    // before it.
    auto window = Window::Create({.width = 320, .height = 180, .resizable = false, .hidden = true});
    if (!window)
        GTEST_SKIP() << "no video driver, so no GPU backend: only the software backend's pictures were checked";
    auto gpu = Renderer::Create(window.get(), {.backend = "gpu"});
    // The name is compared as well, since a renderer of another kind would say nothing about the
    // GPU.
    if (!gpu || std::string(gpu->BackendName()) != "gpu")
        GTEST_SKIP() << "no accelerated renderer on this machine: only the software backend's pictures were checked";
    ASSERT_EQ(gpu->ScreenSize(), (PixelSize{320, 180}));
    // Drawn below at its own size with point sampling, so each texel lands on one screen pixel
    // unblended.
    auto scene = gpu->CreateTexture(plain, TextureFilter::Point);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        // Every round starts from a cleared screen and a fresh copy of the plain picture;
        // otherwise the passes would pile up on each other.
        ASSERT_TRUE(gpu->Backend().SetTarget(nullptr));
        gpu->Backend().Clear(Color::Black());
        gpu->Backend().DrawQuad({.texture = scene.get(),
                                 .source = {0, 0, 320, 180},
                                 .topLeft = {0, 0},
                                 .topRight = {320, 0},
                                 .bottomRight = {320, 180},
                                 .bottomLeft = {0, 180},
                                 .blend = BlendMode::Opaque});
        gpu->DrawScreenPass(drawn[i].first);
        auto fromGpu = gpu->CaptureScreen();
        ASSERT_TRUE(fromGpu);
        // Each layer rounds to 8 bits on the GPU, where the sweep rounds once a step: a few levels apart.
        auto diff = Compare(*fromGpu, drawn[i].second, 6);
        // Allows 320 * 180 / 200 = 288 pixels, half a percent of the picture, to differ by more
        // than 6 levels.
        EXPECT_LE(diff.pixelsOverTolerance, 320u * 180 / 200) << moments[i].golden << ", largest channel difference "
                                                              << diff.maxChannelDifference;
    }
}

TEST_F(CameraFilterTest, DefaultsLeaveThePictureAsItWas)
{
    CameraFilter& configured = Load();
    configured.SetEnabled(false);
    Frames(1);
    Picture plain = Screen();
    GameObject& camera = configured.gameObject();
    // The configured filter has to go first, so that the fresh one with its default values is the
    // one at work. The tolerance of 0 then asks for the very same picture.
    DestroyImmediate(&configured);
    camera.AddComponent<CameraFilter>();
    Frames(1);
    auto diff = Compare(Screen(), plain, 0);
    EXPECT_EQ(diff.pixelsOverTolerance, 0u);
}

TEST_F(CameraFilterTest, BurstsEndOnceInTheirOwnTimeAndStopWithoutTheEndCalls)
{
    CameraFilter& filter = Load();
    filter.StartDisturbance();
    // 29 frames are 0.58 s of a 0.6 s burst, so it is still running; the next frame reaches the
    // end and fires the end calls.
    Frames(29);
    EXPECT_TRUE(filter.IsDisturbing());
    EXPECT_THAT(Testing::Calls(), ::testing::ElementsAre());
    Frames(1);
    EXPECT_FALSE(filter.IsDisturbing());
    EXPECT_THAT(Testing::Calls(), ::testing::ElementsAre("filter:Say calm"));
    // Another 0.6 s, as long as the whole burst, in which a second report would show.
    Frames(30);
    EXPECT_EQ(Testing::Calls().size(), 1u) << "fired once";

    // The argument replaces the usual length with 1 s. The burst is stopped at 0.2 s, and the 60
    // frames after that run well past the point where it would have ended.
    filter.StartDisturbance(1);
    Frames(10);
    filter.StopDisturbance();
    EXPECT_EQ(filter.DisturbanceLevel(), 0);
    Frames(60);
    EXPECT_EQ(Testing::Calls().size(), 1u) << "a stopped burst does not report its end";

    // Frozen game time holds a burst in scaled time; one in real time goes on.
    world.time().SetTimeScale(0);
    // Ten frames at time scale 0 leave the burst at 0. Switching to real time does not restart it:
    // the next ten frames add 10 * 0.02 = 0.2 s.
    filter.StartDisturbance(0.4f);
    Frames(10);
    EXPECT_NEAR(filter.DisturbanceTime(), 0, 1e-6);
    filter.useUnscaledTime = true;
    Frames(10);
    EXPECT_NEAR(filter.DisturbanceTime(), 0.2, 1e-4);
    filter.StartDisturbance(0);
    filter.StartDisturbance(-1);
    EXPECT_NEAR(filter.DisturbanceTime(), 0.2, 1e-4) << "an empty burst changes nothing";
}

TEST_F(CameraFilterTest, AnimationCurvesAndCallListsReachTheFields)
{
    CameraFilter& filter = Load();
    auto& animator = filter.gameObject().AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"states": [
        {"name": "Dream", "clip": {"length": 1, "curves": [
            {"component": "CameraFilter", "property": "disturbance", "keys": [[0, 0], [1, 1]]},
            {"component": "CameraFilter", "property": "darkTint.b", "keys": [[0, 0], [1, 0.5]]},
            {"component": "CameraFilter", "property": "noiseScale", "keys": [[0, 0.5], [1, 0.5]]}]}}]}]})"),
                                                        AssetReader("Animator controller", "inline")));
    // Brings the clip close to the middle of its 1 s. The curves are then half-way, 0.5 for
    // disturbance and 0.25 for the blue tint; the tolerances cover a frame more or less.
    Frames(26);
    EXPECT_NEAR(filter.disturbance, 0.5f, 0.03f);
    // No burst was started, so the level comes from the animated field.
    EXPECT_NEAR(filter.DisturbanceLevel(), 0.5f, 0.03f);
    EXPECT_NEAR(filter.darkTint.b, 0.25f, 0.02f);
    EXPECT_FLOAT_EQ(filter.noiseScale, 0.5f);

    // As call lists call them: by name, with the argument the entry holds.
    CallArg texture;
    // An asset argument carries both path and loaded asset, and both are expected in the field
    // afterwards.
    texture.kind = ArgKind::Asset;
    texture.text = "Textures/Filters/MorningLight";
    texture.asset = Assets::Load<Picture>(texture.text);
    ASSERT_TRUE(Registry::Invoke(filter, "SetBrightTint", CallArg::ColorArg({0.9f, 0.8f, 0.7f, 1})));
    ASSERT_TRUE(Registry::Invoke(filter, "SetOverlayTexture", texture));
    ASSERT_TRUE(Registry::Invoke(filter, "SetMultiplyAmount", CallArg::Float(0.25)));
    ASSERT_TRUE(Registry::Invoke(filter, "StartDisturbance", CallArg::Float(2)));
    EXPECT_EQ(filter.brightTint, (Color{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(filter.overlayTexture.path, "Textures/Filters/MorningLight");
    EXPECT_TRUE(filter.overlayTexture);
    EXPECT_FLOAT_EQ(filter.multiplyAmount, 0.25f);
    EXPECT_TRUE(filter.IsDisturbing());
}

TEST_F(CameraFilterTest, TintsOutOfOrderAndStrayNumbersStayInRange)
{
    CameraFilter& filter = Load();
    // Red is out of order, dark 0.6 over bright 0.4, which would make a negative range; it is held
    // at 0. Green asks for 2.0, but lift and scale together may not pass 1.
    filter.darkTint = {0.6f, 0.2f, 0.2f, 1};
    filter.brightTint = {0.4f, 2.0f, 0.9f, 1};
    filter.noiseScale = 5;
    // Infinity cannot become a grain size in pixels; the pass falls back to 1.
    filter.noiseSize = std::numeric_limits<float>::infinity();
    ScreenPass pass = filter.Pass(720, 3);
    EXPECT_FLOAT_EQ(pass.scale.r, 0) << "a bright tint under the dark one counts as equal to it";
    EXPECT_LE(pass.lift.g + pass.scale.g, 1.0f);
    EXPECT_FLOAT_EQ(pass.noiseAmount, 1);
    EXPECT_EQ(pass.noiseGrain, 1);
    filter.noiseSize = 2;
    // 1440 rows are twice the 720 used above, and a size of 2 comes out as 4.
    EXPECT_EQ(filter.Pass(1440, 3).noiseGrain, 4) << "grain follows the picture's height";
    // The offset follows from the frame number, not from a running random state. The golden
    // pictures and the replay on the GPU rely on that.
    EXPECT_EQ(filter.Pass(720, 3).noiseOffsetX, filter.Pass(720, 3).noiseOffsetX) << "the same frame, the same grain";
}

} // namespace
