/*
 * Checks how device, screen and input state behave with the media subsystems installed, without
 * them, and in a whole headless run. Installing media feeds its options into the static Device and
 * Screen calls, and a resolution change must then reach cameras and the renderer. The last test
 * goes through HeadlessRunner instead and judges the run by the image files it leaves behind.
 */
#include "MediaTestSupport.h"
#include "engine/input/Input.h"
#include "engine/media/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/world/HeadlessRunner.h"

#include <gmock/gmock.h>

using namespace Engine;

namespace
{

TEST(DeviceTest, LocalesMapToTheSystemLanguage)
{
    struct Case
    {
        const char* locale;
        SystemLanguage language;
    };
    // A script tag outranks the region: zh-Hans-HK is simplified although zh_HK is traditional.
    // Separators, letter case and suffixes such as .UTF-8 or @euro make no difference, and plain
    // zh stays the general Chinese.
    const Case cases[] = {
        {"zh-CN", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh-Hans-HK", SystemLanguage::ChineseSimplified},
        {"zh-TW", SystemLanguage::ChineseTraditional},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"ZH", SystemLanguage::Chinese},
        {"en-US", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"ja_JP", SystemLanguage::Japanese},
        {"de_DE@euro", SystemLanguage::German},
        {"tlh", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Device::LanguageOfLocale(c.locale), c.language) << c.locale;
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
}

class MediaTest : public Testing::WorldTest
{
protected:
    // The locale is set through a static call and would outlive the world, so a test's zh-TW or
    // fr-FR is overwritten before the next test starts.
    ~MediaTest() override { Device::SetSystemLocale(""); }
};

TEST_F(MediaTest, HeadlessRunsReportTheDeviceTheyAreToldOf)
{
    MediaSubsystems media = InstallMediaSubsystems(world, {.headless = true,
                                                           .width = 320,
                                                           .height = 200,
                                                           .fullScreen = true,
                                                           .audio = false,
                                                           .displaySize = {2560, 1440},
                                                           .systemLocale = "zh-TW"});
    ASSERT_TRUE(media.input && media.render);
    // With audio switched off the pointer stays null, so callers must test it before use.
    EXPECT_EQ(media.audio, nullptr);
    EXPECT_TRUE(media.render->isHeadless());
    EXPECT_EQ(Device::systemLocale(), "zh-TW");
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(Screen::width(), 320);
    EXPECT_EQ(Screen::height(), 200);
    EXPECT_TRUE(Screen::fullScreen());
    EXPECT_EQ(Screen::displaySize(), (PixelSize{2560, 1440}));

    // A new resolution: the picture, the cameras and the input's screen follow.
    auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    // The camera already exists when the size changes, so this shows that it follows the screen
    // and does not keep 320 x 200.
    Screen::SetResolution(640, 480, false);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(camera.pixelHeight(), 480);
    Input::InjectMouseButton(0, true, {639, 479});
    world.RunFrames(1);
    Vector3 corner = camera.ScreenToWorldPoint(Input::MousePosition());
    // The view is 10 units high over 480 pixels, so one pixel is 1/48 unit. The right edge lies at
    // 5 * 640 / 480 = 6.667, and pixel 639 is one pixel short of it, at about 6.646. Row 479 comes
    // out near the top, so y grows upwards.
    EXPECT_NEAR(corner.x, 5 * 640 / 480.0f - 1 / 48.0f, 1e-3);
    EXPECT_NEAR(corner.y, 5 - 1 / 48.0f, 1e-3);
    world.RunFrames(1);
    EXPECT_EQ(media.render->screenSize(), (PixelSize{640, 480}));
    // A side of 0 is refused with an error in the log.
    Screen::SetResolution(0, 480, false);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Cannot set the resolution to 0 x 480"));

    Screen::SetSleepAllowed(false);
    EXPECT_FALSE(Screen::sleepAllowed());
    // The sleep setting is static too, so it is switched back for later tests.
    Screen::SetSleepAllowed(true);
}

TEST_F(MediaTest, WithoutMediaScreenAndCamerasUseTheDefaultResolution)
{
    auto& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(camera.pixelWidth(), 1280);
    EXPECT_EQ(camera.pixelHeight(), 720);
    // With no renderer to resize, the request only leaves a warning; the locale below works
    // without media all the same.
    Screen::SetResolution(800, 600, false);
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Cannot set the resolution to 800 x 600: nothing is drawn"));
    Device::SetSystemLocale("fr-FR");
    EXPECT_EQ(Device::systemLanguage(), SystemLanguage::French);
}

TEST_F(MediaTest, HeadlessRunsGetMediaAndWriteScreenshotsIntoTheirOutputFolder)
{
    RunOptions run;
    run.scene = Testing::Fixture("render/Components.scene.json").string();
    run.frames = 30;
    // Ten steps of 0.05 s make 0.5 s, which clears the 0.49 s interval with room for rounding, so
    // a picture falls on every tenth frame after the first.
    run.frameDelta = 0.05;
    run.outFolder = data.File("out");
    HeadlessRunner runner(run, Testing::HeadlessInstallation({.width = 160, .height = 120, .audio = false,
                                                               .screenshotInterval = 0.49}));
    ASSERT_EQ(runner.Run(), 0);
    // The first frame, then every 0.49 s of real time: frames 1, 11 and 21 of 30.
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(data.File("out/screenshots")))
        if (entry.path().extension() == ".png")
            shots.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order. The zero-padded numbers make the order by name
    // equal to the order by frame.
    std::sort(shots.begin(), shots.end());
    EXPECT_THAT(shots, ::testing::ElementsAre("frame-000001.png", "frame-000011.png", "frame-000021.png"));
    auto first = Picture::Load(data.File("out/screenshots/frame-000001.png"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 160);
    EXPECT_EQ(first->height, 120);
}

} // namespace
