#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{

// Touches and a drag at points of the 320 x 180 picture (25 pixels a world unit, the origin at the centre): the
// floor, the key on the mat (the child walks there, thinks of the key and picks it up), the hint button (a coin spent
// on it, answered a second later), then the key's icon from the first slot onto the garden door's keyhole (the child
// walks to the door, opens it and walks out, which ends the level).
constexpr const char* kScript = "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n"
                                "at 1 touch 110 25\n"
                                "at 3 touch 167 26\n"
                                "at 3.6 print ThoughtBubble/Cloud\n"
                                "at 4.6 print Hall/Child/Hand/key_item\n"
                                "at 6 touch 277 163\n"
                                "at 7.6 print HintDisplay\n"
                                "at 8.5 drag 22 26 282 82 20\n"
                                "at 9.5 print Hud/Inventory/Panel/Slot0\n"
                                "at 16 print Screen/Succeed\n"
                                "at 16.2 quit\n";

/// The game's executable, headless, started in the hallway of the first level and played by the script above.
class HallwayPuzzleTest : public Testing::EngineTest
{
protected:
    std::vector<std::string> Play()
    {
        const std::filesystem::path folder = data.File("run");
        std::vector<std::string> lines = Testing::PlayGame(
            folder, "--screenshots 1 --size 320x180 --delta 0.05 --frames 400 --scene intro_2", kScript);
        levelFile = Testing::ReadFile(folder / "data" / "intro_task.json");
        return lines;
    }
    std::string levelFile;
};

TEST_F(HallwayPuzzleTest, TheKeyIsPickedUpHintedDraggedOntoTheDoorAndUsedUpAndTheChildWalksOut)
{
    const std::vector<std::string> lines = Play();
    // Near the key its thought shows over the child; the child's hand holds the key before it goes to the slot.
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"ThoughtBubble/Cloud\": {\"path\":\"ThoughtBubble/Cloud\","
                                          "\"active\":true")));
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"Hall/Child/Hand/key_item\"")));
    EXPECT_THAT(lines, Contains("[info] Add Holder: KEY"));
    EXPECT_THAT(lines,
                Contains("[info] Native nativeAskForUseCoin(kRewardHint;1;Watch a short video to get a hint?;0)"));
    EXPECT_THAT(lines, Contains("[info] Native onNativeUseCoinDidClose(kRewardHint;yes)"));
    EXPECT_THAT(lines, Contains("[info] Recorded hint: KEY - used. Total hint count: 1"));
    EXPECT_THAT(lines, Contains(StartsWith("[info] Native nativeAnalyticsLogEvent(check_hint:level_id,0:")));
    EXPECT_THAT(lines, Contains("[info] Remove Holder: KEY"));
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"Hud/Inventory/Panel/Slot0\"")));
    EXPECT_THAT(lines, Contains(StartsWith("[info] Native nativeAnalyticsLogEvent(level_finish:level_id,0:")));
    EXPECT_THAT(lines, Contains(HasSubstr("State of \"Screen/Succeed\"")));
    for (const std::string& line : lines)
    {
        if (line.rfind("[error]", 0) == 0)
            EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";
    }

    EXPECT_THAT(levelFile, HasSubstr("\"taskID\":\"gardenDoor\",\"parentPath\":\"\",\"prevStateID\":\"locked\",\"currentStateID\":\"open\""));
    EXPECT_THAT(levelFile, HasSubstr("\"taskID\":\"KEY\",\"parentPath\":\"\",\"prevStateID\":\"hold\",\"currentStateID\":\"used\""));
    EXPECT_THAT(levelFile, HasSubstr("\"holdItems\":[]")) << "the key is used up";
    EXPECT_THAT(levelFile, HasSubstr("\"status\":2")) << "finished";
}

} // namespace
