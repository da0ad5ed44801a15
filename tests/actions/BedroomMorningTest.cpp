#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/render/Picture.h"
#include "engine/world/HeadlessRunner.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

using Engine::Log;

namespace
{

/// The shipped scene BedroomMorning, played by the headless runner through the game's installation for 600
/// frames of 0.02 s, with a 640 x 360 screenshot every second into <data>/out/screenshots. The script prints the
/// child and the door at the end of the first pass (frame 560) and early in the second (frame 600).
class BedroomMorningTest : public Testing::EngineTest
{
protected:
    BedroomMorningTest()
    {
        Engine::RunOptions run;
        run.scene = "BedroomMorning";
        run.frames = 600;
        run.frameDelta = 0.02;
        run.outFolder = data.File("out");
        run.dataFolder = data.File("data");
        run.assetsFolder = OSKELLE_ASSETS_DIR;
        run.scriptText = "frame 560 print Bedroom/Child\nframe 560 print Bedroom/Door\n"
                         "frame 600 print Bedroom/Child\nframe 600 print Bedroom/Door\n";
        Engine::HeadlessRunner runner(
            run,
            Oskelle::GameInstallation(
                {.media = {
                     .headless = true, .width = 640, .height = 360, .audio = false, .screenshotInterval = 0.999}}));
        EXPECT_EQ(runner.Run(), 0);
    }
    ~BedroomMorningTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    /// What the `pass`-th print of `path` (0 the first) showed.
    nlohmann::json State(const std::string& path, int pass) { return Testing::PrintedState(log, path, pass); }
    static nlohmann::json Field(const nlohmann::json& state, const std::string& type, const std::string& field)
    {
        return Testing::PrintedField(state, type, field);
    }
    /// The red, green and blue of a screenshot's pixel.
    std::uint32_t Rgb(const std::string& shot, int x, int y)
    {
        auto picture = Engine::Picture::Load(data.File("out/screenshots/" + shot));
        EXPECT_TRUE(picture) << shot;
        return picture ? picture->At(x, y) >> 8 : 0;
    }
};

// One pass of the morning: the night lifts and the curtains open, the clock rings, the child bounces and hops to
// the rug, the door slides aside and fades, and the child walks out and fades; the next pass begins at night again.
TEST_F(BedroomMorningTest, TheMorningPlaysThroughAndBeginsAgainAtNight)
{
    EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(Log::Level::Warning), ::testing::IsEmpty());

    // Gone into the hall through the open door: the rug's spot and 1.6 further, faded out; the door slid by 1.4.
    nlohmann::json child = State("Bedroom/Child", 0), door = State("Bedroom/Door", 0);
    EXPECT_NEAR(child["position"][0].get<float>(), 3.0f + 1.6f, 1e-4f);
    EXPECT_NEAR(child["position"][1].get<float>(), -2.5f, 1e-4f);
    EXPECT_EQ(Field(child, "SpriteRenderer", "color")[3], 0);
    EXPECT_NEAR(door["position"][0].get<float>(), 3.42f + 1.4f, 1e-4f);
    EXPECT_EQ(Field(door, "SpriteRenderer", "color")[3], 0);

    // The next pass restored the night: the child back on the bed, both seen again.
    child = State("Bedroom/Child", 1);
    door = State("Bedroom/Door", 1);
    EXPECT_NEAR(child["position"][0].get<float>(), -3.0f, 1e-4f);
    EXPECT_EQ(Field(child, "SpriteRenderer", "color")[3], 1);
    EXPECT_NEAR(door["position"][0].get<float>(), 3.42f, 1e-4f);
    EXPECT_EQ(Field(door, "SpriteRenderer", "color")[3], 1);

    // The wall under the night's shade (the first frame) and in the morning (3 s in); the window behind the
    // closed curtains at night and its sky once they have opened.
    const std::uint32_t nightWall = Rgb("frame-000001.png", 80, 40), dayWall = Rgb("frame-000151.png", 80, 40);
    EXPECT_LT(nightWall >> 16, 0xa0u) << std::hex << nightWall;
    EXPECT_GT(dayWall >> 16, 0xe8u) << std::hex << dayWall;
    const std::uint32_t curtain = Rgb("frame-000001.png", 285, 95), sky = Rgb("frame-000151.png", 285, 95);
    EXPECT_LT(curtain & 0xff, 0xa0u) << std::hex << curtain;
    EXPECT_GT(sky & 0xff, 0xe0u) << std::hex << sky;
    EXPECT_LT(sky >> 16, 0xe0u) << std::hex << sky;
    std::vector<std::string> shots;
    for (const auto& entry : std::filesystem::directory_iterator(data.File("out/screenshots")))
        shots.push_back(entry.path().filename().string());
    EXPECT_EQ(shots.size(), 12u) << "one a second from the first frame";
}

} // namespace
