#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{

// Touches and a drag at points of the 320 x 180 picture (25 pixels a world unit, the origin at the centre): the
// key on the mat, the hint button, then the key's icon from the first slot onto the garden door's keyhole.
constexpr const char* kScript = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n"
                                "at 1 touch 167 26\n"
                                "at 2.5 touch 277 163\n"
                                "at 3.2 print HintDisplay\n"
                                "at 5 drag 22 26 282 82 20\n"
                                "at 6.5 print Hud/Inventory/Panel/Slot0\n"
                                "at 7 quit\n";

/// The game's executable, headless, started in the hallway of the first level and played by the script above.
class HallwayPuzzleTest : public Testing::EngineTest
{
protected:
    std::vector<std::string> Play()
    {
        const std::filesystem::path folder = data.File("run");
        std::vector<std::string> lines = Testing::PlayGame(
            folder, "--screenshots 1 --size 320x180 --delta 0.05 --frames 200 --scene intro_2", kScript);
        levelFile = Testing::ReadFile(folder / "data" / "intro_task.json");
        return lines;
    }
    std::string levelFile;
};

TEST_F(HallwayPuzzleTest, TheKeyIsPickedUpHintedDraggedOntoTheDoorAndUsedUp)
{
    const std::vector<std::string> lines = Play();
    EXPECT_THAT(lines, Contains("[info] Add Holder: KEY"));
    EXPECT_THAT(lines, Contains("[info] Recorded hint: KEY - used. Total hint count: 1"));
    EXPECT_THAT(lines, Contains("[info] Native nativeAnalyticsLogEvent(check_hint:level_id,0:level_duration,2.55:"
                                "hint_name,KEY)"));
    EXPECT_THAT(lines, Contains("[info] Remove Holder: KEY"));
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"Hud/Inventory/Panel/Slot0\"")));
    for (const std::string& line : lines)
    {
        if (line.rfind("[error]", 0) == 0)
            EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";
    }

    EXPECT_THAT(levelFile, HasSubstr("\"taskID\":\"gardenDoor\",\"parentPath\":\"\",\"prevStateID\":\"locked\",\"currentStateID\":\"open\""));
    EXPECT_THAT(levelFile, HasSubstr("\"taskID\":\"KEY\",\"parentPath\":\"\",\"prevStateID\":\"hold\",\"currentStateID\":\"used\""));
    EXPECT_THAT(levelFile, HasSubstr("\"holdItems\":[]")) << "the key is used up";
}

} // namespace
