#include "engine/assets/Assets.h"
#include "engine/world/HeadlessRunner.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <regex>
#include <sstream>

using namespace Engine;

namespace
{

/// What a run of the bonus game reported, without clock times: its own messages, the states the script printed,
/// and how the run ended. (The game-wide services start once a process and say so only in the first run.)
std::string Untimed(const std::string& log)
{
    std::istringstream in(log);
    std::string line, out;
    while (std::getline(in, line))
    {
        std::string text = line.size() > 13 ? line.substr(13) : line;
        for (const char* kind : {"Bonus:", "State of", "Script:", "Headless run ended", "[error]", "[warning]"})
            if (text.find(kind) != std::string::npos)
            {
                out += text + "\n";
                break;
            }
    }
    return out;
}

class StageRun : public Testing::EngineTest
{
protected:
    /// Plays the bonus game from its entry scene with the recorded key presses; the log of the run.
    std::string Play(const std::string& name)
    {
        RunOptions options;
        options.scene = "Bonus";
        options.frames = 3000;
        options.frameDelta = 1.0 / 60;
        options.assetsFolder = OSKELLE_ASSETS_DIR;
        options.dataFolder = data.File(name + "/data");
        options.outFolder = data.File(name);
        options.scriptFile = Testing::Fixture("bonus/RunTo1-1FlagPole.script");
        HeadlessRunner runner(options, Testing::HeadlessInstallation(
                                           {.width = 320, .height = 180, .audio = true, .screenshotInterval = 4}));
        EXPECT_EQ(runner.Run(), 0);
        return Testing::ReadFile(data.File(name + "/oskelle.log"));
    }
};

TEST_F(StageRun, StageOneOneIsPlayedToItsFlagPoleTheSameWayEveryTime)
{
    const std::string first = Untimed(Play("first"));
    EXPECT_THAT(first, ::testing::HasSubstr("[info] Bonus: the player reached the flag pole at x 166."));
    // After the castle the next stage begins, with the lives and the button found on the way.
    std::smatch manager;
    ASSERT_TRUE(std::regex_search(first, manager,
                                  std::regex(R"re("world":(\d+),"stage":(\d+),"lives":(\d+),"coins":(\d+))re")));
    EXPECT_EQ(manager[1], "1");
    EXPECT_EQ(manager[2], "2");
    EXPECT_EQ(manager[3], "3");
    EXPECT_EQ(manager[4], "1");
    EXPECT_THAT(first, ::testing::HasSubstr(R"(State of "Player": {"path":"Player","active":true,"position":[171.0)"));
    EXPECT_TRUE(std::filesystem::exists(data.File("first/screenshots/frame-000001.png")));

    // A second run gives the same log: the same positions at the same frames.
    const std::string second = Untimed(Play("second"));
    EXPECT_EQ(first, second);
}

} // namespace
