#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{

/// The state printed by the line that starts with `State of "<path>": `; null when there is none.
nlohmann::json Printed(const std::vector<std::string>& lines, const std::string& path)
{
    const std::string head = "State of \"" + path + "\": ";
    for (const std::string& line : lines)
        if (auto at = line.find(head); at != std::string::npos)
            return nlohmann::json::parse(line.substr(at + head.size()));
    return nullptr;
}

// The game's executable, headless at 1280 x 720, started at the second level's last scene and played by the scene's
// own autoplay script: the narration tapped through, the box touched, the moths dragged into the lantern's light as
// they rise, the cut-scene watched and the dialogue tapped through to the chapter screen. The letter game and the
// yard are printed once the words are spelled and the evening has played.
class FirefliesTest : public Testing::EngineTest
{
protected:
    std::vector<std::string> Play()
    {
        const std::string autoplay =
            Testing::ReadFile(std::filesystem::path(OSKELLE_ASSETS_DIR) / "Autoplay" / "demo_3.script");
        const std::string script = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:1\n"
                                   "at 40 print Game\n"
                                   "at 40 print Yard/Lights\n"
                                   "at 40 print Yard/Moon\n"
                                   "at 40 print Yard/Box/Glow\n" +
                                   autoplay;
        const std::filesystem::path folder = data.File("run");
        std::vector<std::string> lines =
            Testing::PlayGame(folder, "--screenshots 0 --size 1280x720 --delta 0.05 --frames 1200 --scene demo_3", script);
        levelFile = Testing::ReadFile(folder / "data" / "demo_task.json");
        return lines;
    }
    std::string levelFile;
};

TEST_F(FirefliesTest, TheFirefliesSpellTheMagicWordsAndTheEveningEndsTheLevel)
{
    const std::vector<std::string> lines = Play();
    for (const std::string& line : lines)
        if (line.rfind("[error]", 0) == 0)
            EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";

    // Every letter of "to the stars" came on a firefly; both moths went into the light, so none spoiled the row.
    const nlohmann::json game = Printed(lines, "Game");
    EXPECT_EQ(Testing::PrintedField(game, "Start_PlayGame", "green"), 10) << game;
    EXPECT_EQ(Testing::PrintedField(game, "Start_PlayGame", "red"), 0) << game;
    EXPECT_THAT(lines, Contains("[info] Add Score: words.spelled"));
    for (const char* lit : {"Yard/Lights", "Yard/Moon", "Yard/Box/Glow"})
        EXPECT_EQ(Printed(lines, lit)["active"], true) << lit;
    EXPECT_THAT(lines, Contains(StartsWith("[info] Native nativeAnalyticsLogEvent(level_finish:level_id,1:")));

    EXPECT_THAT(levelFile, HasSubstr("\"taskID\":\"words\",\"parentPath\":\"\",\"prevStateID\":\"playing\","
                                     "\"currentStateID\":\"spelled\""));
    EXPECT_THAT(levelFile, HasSubstr("\"status\":2")) << "finished";
}

} // namespace
