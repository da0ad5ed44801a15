#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{

const std::filesystem::path kAutoplay = std::filesystem::path(OSKELLE_ASSETS_DIR) / "Autoplay" / "spacecraft_2.script";

/// The game's executable, headless at 1280 x 720 and the runner's own frame rate (the gallery's), started in the third level's star song and played by the
/// scene's autoplay script (the one the gallery plays), with prints of the star count and of the stars added at
/// moments the script's comments name.
class StarSongTest : public Testing::EngineTest
{
protected:
    std::vector<std::string> Play(const std::string& prints)
    {
        const std::filesystem::path folder = data.File("run");
        std::string script = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:2\n" + prints +
                             Testing::ReadFile(kAutoplay);
        std::vector<std::string> lines = Testing::PlayGame(
            folder, "--screenshots 100 --size 1280x720 --frames 1320 --scene spacecraft_2", script);
        levelFile = Testing::ReadFile(folder / "data" / "spacecraft_task.json");
        return lines;
    }

    /// The star count each `print StarMap` showed, in order.
    static std::vector<int> Counts(const std::vector<std::string>& lines)
    {
        std::vector<int> counts;
        const std::string prefix = "[info] State of \"StarMap\": ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                counts.push_back(Testing::PrintedField(nlohmann::json::parse(line.substr(prefix.size())),
                                                       "GameObjectValue", "IntVar")
                                     .get<int>());
        return counts;
    }

    std::string levelFile;
};

TEST_F(StarSongTest, ShiningStarsCaughtOnTheBeatFillTheMapAndTheLevelGoesOnToTheMoon)
{
    // The script asks for the hint first. It touches the third star while it is dark, then catches the second to the fifth in the first round,
    // misses the first, and catches it when its turn comes round again.
    const std::vector<std::string> lines = Play("at 1.8 print StarSpot\n"
                                                "at 7.6 print StarMap\n"
                                                "at 9.3 print StarMap\n"
                                                "at 12.5 print StarMap\n"
                                                "at 13.5 print StarMap\n");
    // The hint shows over the middle star once the coin is spent.
    EXPECT_THAT(lines, Contains("[info] Native onNativeUseCoinDidClose(kRewardHint;yes)"));
    EXPECT_THAT(lines, Contains("[info] Recorded hint: ScoreStar - used. Total hint count: 1"));
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"StarSpot\": {\"path\":\"StarSpot\",\"active\":true")));
    EXPECT_EQ(Counts(lines), (std::vector<int>{0, 1, 4, 5}))
        << "the dark star took no touch; four stars in the first round, the missed one in the second";
    EXPECT_THAT(lines, Contains("[info] State Update: stars[dark->mapped]"));
    // The third scene is asked for; it is not built yet, so its load is refused.
    const std::string third = "[error] Scene \"spacecraft_3\" not loaded: Scenes/spacecraft_3.scene.json cannot be read";
    EXPECT_THAT(lines, Contains(third));
    for (const std::string& line : lines)
    {
        if (line.rfind("[error]", 0) == 0 && line != third)
            EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";
    }

    EXPECT_THAT(levelFile,
                HasSubstr("\"taskID\":\"stars\",\"parentPath\":\"\",\"prevStateID\":\"dark\",\"currentStateID\":\"mapped\""));
}

} // namespace
