#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/world/HeadlessRunner.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <cmath>

using Engine::Log;

namespace
{

/// The shipped scene NightLight, played twice by the headless runner through the game's installation in one data
/// folder (frames of 0.02 s, a 640 x 360 screenshot every second into <data>/out<run>/screenshots).
class NightLightTest : public Testing::EngineTest
{
protected:
    ~NightLightTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    void Play(int run, const std::string& script)
    {
        Engine::RunOptions options;
        options.scene = "NightLight";
        options.frames = 250;
        options.frameDelta = 0.02;
        options.outFolder = data.File("out" + std::to_string(run));
        options.dataFolder = data.File("data");
        options.assetsFolder = OSKELLE_ASSETS_DIR;
        options.scriptText = script;
        Engine::HeadlessRunner runner(
            options,
            Oskelle::GameInstallation(
                {.media = {
                     .headless = true, .width = 640, .height = 360, .audio = false, .screenshotInterval = 0.999}}));
        EXPECT_EQ(runner.Run(), 0);
        EXPECT_THAT(log.Texts(Log::Level::Error), ::testing::IsEmpty()) << "run " << run;
    }
    /// What the `pass`-th print of `path` (0 the first) showed.
    nlohmann::json State(const std::string& path, int pass = 0) { return Testing::PrintedState(log, path, pass); }
    static nlohmann::json Field(const nlohmann::json& state, const std::string& type, const std::string& field)
    {
        return Testing::PrintedField(state, type, field);
    }
    static float Z(const nlohmann::json& state)
    {
        const float z = std::fmod(state["rotation"][2].get<float>() + 360.0f, 360.0f);
        return z > 180 ? z - 360 : z;
    }
    nlohmann::json StoredLamp()
    {
        const nlohmann::json stored = nlohmann::json::parse(Testing::ReadFile(data.File("data/DifficultyData.json")));
        for (const auto& r : stored["difficulties"])
            if (r["key"] == "NightLight.lamp")
                return r;
        return nullptr;
    }
};

// The first night: the moon hints at the colour; the warm light is wrong (the child shakes its head, the hint grows
// to a ring around the blue switch); the green light is pressed while the game stands still, and only the lamp's
// real-time wobble plays out; the blue light puts the child to bed. The difficulty, lowered twice and raised once,
// is stored, and the second night begins from it with the strongest hint.
TEST_F(NightLightTest, TheNightLightPuzzleAdaptsToThePlayerAcrossNights)
{
    Play(1, "frame 5 print Room/Window/MoonGlow\nframe 5 print Puzzle\n"
            "at 1 call Warm ListEventTrigger.Trigger int:0\n"
            "at 1.2 print Room/Switches/BlueHint\nat 1.2 print Room/Switches/Warm/On\n"
            "at 2 timescale 0\nat 2 call Green ListEventTrigger.Trigger int:0\n"
            "at 2.04 print Room/Lamp\nat 2.6 print Room/Lamp\nat 2.6 print Room/Child\nat 2.6 print Room/Switches/Green/On\n"
            "at 2.8 timescale 1\n"
            "at 3.2 call Blue ListEventTrigger.Trigger int:0\n"
            "at 3.6 print Room/Bed/Sleeper\nat 3.6 print Room/Switches/Blue/On\nat 3.6 print Room/Lamp/Glow\n"
            "at 4.2 print Room/Mouse\nat 4.2 print Room/Cushion\nat 4.2 print Puzzle\n");
    EXPECT_FLOAT_EQ(Field(State("Puzzle"), "GameObjectValue", "floatVar").get<float>(), 0.5f);
    EXPECT_TRUE(State("Room/Window/MoonGlow")["active"]);
    EXPECT_TRUE(State("Room/Switches/BlueHint")["active"]) << "one wrong colour: the stronger hint";
    EXPECT_NE(Z(State("Room/Lamp", 0)), 0.0f) << "the lamp wobbles while time stands still";
    EXPECT_EQ(Z(State("Room/Lamp", 1)), 0.0f) << "and is back upright";
    EXPECT_NEAR(Z(State("Room/Child")), -8, 1e-3) << "the child's head shake waits for the game";
    EXPECT_TRUE(State("Room/Bed/Sleeper")["active"]);
    const nlohmann::json glow = Field(State("Room/Lamp/Glow"), "SpriteRenderer", "color");
    const float blue[] = {0x8F / 255.0f, 0xB8 / 255.0f, 0xE8 / 255.0f, 0x70 / 255.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glow[i].get<float>(), blue[i], 1e-3) << "the blue light, " << glow.dump();
    EXPECT_NEAR(State("Room/Mouse")["position"][0].get<float>(), 0.0f, 1e-4)
        << "the mouse's run of 3 s of game time is over (it stood still while the game did)";
    EXPECT_NEAR(State("Room/Cushion")["position"][0].get<float>(), 0.9f, 1e-4) << "and the cushion pushed along";
    EXPECT_FLOAT_EQ(Field(State("Puzzle", 1), "GameObjectValue", "floatVar").get<float>(), 0.25f);
    EXPECT_EQ(StoredLamp()["x"], 0.25);

    Play(2, "frame 5 print Puzzle\nframe 5 print Room/Switches/BlueHint\n");
    EXPECT_FLOAT_EQ(Field(State("Puzzle", 2), "GameObjectValue", "floatVar").get<float>(), 0.25f);
    EXPECT_TRUE(State("Room/Switches/BlueHint", 1)["active"]);
}

} // namespace
