#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace
{

/// The shipped autoplay script of a scene of the garden level.
std::string Autoplay(const std::string& scene)
{
    return Testing::ReadFile(std::filesystem::path(OSKELLE_ASSETS_DIR) / "Autoplay" / (scene + ".script"));
}

/// The game's executable, headless at 1280 x 720, playing one scene of the garden level by its shipped autoplay.
class GardenLevelTest : public Testing::EngineTest
{
protected:
    std::vector<std::string> Play(const std::string& scene, const std::string& extra = "")
    {
        const std::filesystem::path folder = data.File("run");
        std::vector<std::string> lines = Testing::PlayGame(
            folder, "--screenshots 0 --size 1280x720 --delta 0.05 --frames 1000 --scene " + scene, extra + Autoplay(scene));
        levelFile = Testing::ReadFile(folder / "data" / "demo_task.json");
        return lines;
    }
    /// The saved record of a task: its path's last name, its previous and its current state.
    static std::string Saved(const std::string& task, const std::string& parent, const std::string& prev,
                             const std::string& current)
    {
        return "\"taskID\":\"" + task + "\",\"parentPath\":\"" + parent + "\",\"prevStateID\":\"" + prev +
               "\",\"currentStateID\":\"" + current + "\"";
    }
    /// No errors or warnings but the missing sound device's.
    static void ExpectOnlyNoSoundErrors(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            if (line.rfind("[error]", 0) == 0 || line.rfind("[warning]", 0) == 0)
                EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";
    }
    std::string levelFile;
};

// The gate first refuses (the child shakes its head and the flowers are said to be thirsty); the lantern is lit,
// the sparrow's plan told, the can picked up and filled at the pond, and the gate leads on to the sunflower bed.
TEST_F(GardenLevelTest, TheGardenPathsLightTheLanternFillTheCanAndOpenTheGateOnlyThen)
{
    const std::vector<std::string> lines = Play("demo_1");
    ExpectOnlyNoSoundErrors(lines);
    EXPECT_THAT(lines, Contains("[info] Add Score: lantern.lit"));
    EXPECT_THAT(lines, Contains("[info] Add Holder: CAN"));
    EXPECT_THAT(lines, Contains("[info] Add Score: CAN.full"));

    EXPECT_THAT(levelFile, HasSubstr(Saved("lantern", "", "dark", "lit")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("CAN", "", "hold", "full")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("gate", "", "shut", "go")));
    EXPECT_THAT(levelFile, HasSubstr("\"path\":\"CAN\"")) << "the can is carried on";
}

// From the garden paths' end (the can held and full): three pours grow the sunflower, which knocks the colander
// down; the colander and the torch are taken and the way on to the fireflies opens.
TEST_F(GardenLevelTest, TheSunflowerBedGrowsTheFlowerDropsTheColanderAndGivesTheTorch)
{
    const std::vector<std::string> lines = Play("demo_2", "at 21.9 print Yard\n");
    ExpectOnlyNoSoundErrors(lines);
    for (const char* score : {"bed/sunflower.tall", "COLANDER.hold", "TORCH.hold"})
        EXPECT_THAT(lines, Contains(std::string("[info] Add Score: ") + score));
    EXPECT_THAT(lines, Contains("[info] Remove Holder: CAN")) << "the water is used up";
    // The way on leads into the fireflies' yard, the level's third scene.
    EXPECT_THAT(lines, Contains(StartsWith("[info] State of \"Yard\"")));

    EXPECT_THAT(levelFile, HasSubstr(Saved("sunflower", "bed", "small", "tall")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("CAN", "", "full", "used")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("COLANDER", "", "fallen", "hold")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("TORCH", "", "box", "hold")));
    EXPECT_THAT(levelFile, HasSubstr(Saved("exit", "", "waiting", "go")));
}

} // namespace
