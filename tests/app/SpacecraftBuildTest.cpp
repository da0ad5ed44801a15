#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <map>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace
{

// Prints of the scene's objects at moments of the gallery's own autoplay script for the dream's first scene: the
// sock after its bounce, the narration's line while the sock's and the fuel's narrations show, the colander in its
// place, the fuel value once the three buttons are in, the countdown's number at "2", the box near the launch's end
// and the spacecraft of the level's second scene, which the launch loads.
constexpr const char* kPrints = "at 12 print Dream/Sock\n"
                                "at 8 print TalkCanvas/Bubble/Line\n"
                                "at 23.9 print Dream/Box/HelmetSlot/Colander\n"
                                "at 26 print TalkCanvas/Bubble/Line\n"
                                "at 31.5 print Cockpit/Fuel\n"
                                "at 33.2 print Count/Number\n"
                                "at 37 print Dream/Box\n"
                                "at 39 print Spacecraft\n";

/// The game's executable, headless at 1280 x 720, started in the dream's first scene and played by its autoplay: the
/// sock dropped on the box, the four parts into their places, the cockpit, the lever pulled before the fuel is in,
/// the three buttons and the lever again, which counts down and launches.
class SpacecraftBuildTest : public Testing::EngineTest
{
protected:
    void Play()
    {
        const std::filesystem::path folder = data.File("run");
        const std::string script =
            "frame 0 call GlobalObject GlobalObject.UnlockLevel int:2\n" + std::string(kPrints) +
            Testing::ReadFile(std::filesystem::path(OSKELLE_ASSETS_DIR) / "Autoplay" / "spacecraft_1.script");
        lines = Testing::PlayGame(folder, "--screenshots 0 --size 1280x720 --delta 0.05 --frames 900 --scene spacecraft_1",
                                  script);
        levelFile = Testing::ReadFile(folder / "data" / "spacecraft_task.json");
        for (const std::string& line : lines)
            if (line.rfind("[info] State of \"", 0) == 0)
            {
                const std::size_t from = std::string("[info] State of \"").size();
                const std::string path = line.substr(from, line.find('"', from) - from);
                prints[path].push_back(nlohmann::json::parse(line.substr(line.find('{'))));
            }
    }
    std::vector<std::string> lines;
    std::string levelFile;
    std::map<std::string, std::vector<nlohmann::json>> prints;
};

std::string TaskState(const std::string& id, const std::string& parent, const std::string& prev,
                      const std::string& current)
{
    return "\"taskID\":\"" + id + "\",\"parentPath\":\"" + parent + "\",\"prevStateID\":\"" + prev +
           "\",\"currentStateID\":\"" + current + "\"";
}

TEST_F(SpacecraftBuildTest, ThePartsBuildTheShipTheFuelAndTheLeverCountDownAndTheLaunchLeadsOn)
{
    Play();
    ASSERT_EQ(prints["TalkCanvas/Bubble/Line"].size(), 2u);
    EXPECT_EQ(Testing::PrintedField(prints["TalkCanvas/Bubble/Line"][0], "Text", "text"), "That is a sock.");
    EXPECT_EQ(Testing::PrintedField(prints["TalkCanvas/Bubble/Line"][1], "Text", "text"),
              "The buttons are not all on yet.")
        << "the lever pulled before the fuel is in";
    ASSERT_EQ(prints["Dream/Sock"].size(), 1u);
    EXPECT_LT(prints["Dream/Sock"][0]["position"][0].get<float>(), -2.0f) << "the sock bounced off the box";

    ASSERT_EQ(prints["Dream/Box/HelmetSlot/Colander"].size(), 1u) << "the colander rides in its place on the box";
    const nlohmann::json& colander = prints["Dream/Box/HelmetSlot/Colander"][0];
    EXPECT_NEAR(colander["position"][0].get<float>(), -0.7f, 1e-4);
    EXPECT_NEAR(colander["position"][1].get<float>(), -1.3f, 1e-4);
    for (const nlohmann::json& component : colander["components"])
        if (component["type"] == "Rigidbody2D" || component["type"] == "BoxCollider2D")
            EXPECT_FALSE(component["enabled"].get<bool>()) << component["type"] << ": it no longer moves by itself";

    ASSERT_EQ(prints["Cockpit/Fuel"].size(), 1u);
    EXPECT_EQ(Testing::PrintedField(prints["Cockpit/Fuel"][0], "GameObjectValue", "IntVar"), 3);
    ASSERT_EQ(prints["Count/Number"].size(), 1u);
    EXPECT_EQ(Testing::PrintedField(prints["Count/Number"][0], "TextMesh", "text"), "2");
    ASSERT_EQ(prints["Dream/Box"].size(), 1u);
    EXPECT_GT(prints["Dream/Box"][0]["position"][1].get<float>(), 3.6f) << "the box is up through the roof";

    // The launch goes on to the level's second scene, the star song.
    EXPECT_EQ(prints["Spacecraft"].size(), 1u) << "the star song's spacecraft is in play";
    for (const std::string& line : lines)
    {
        if (line.rfind("[error]", 0) == 0)
            EXPECT_THAT(line, StartsWith("[error] Cannot open audio")) << "the only errors: no sound device";
    }

    for (const char* part : {"helmet", "light", "wings", "map"})
        EXPECT_THAT(levelFile, HasSubstr(TaskState(part, "ship", "off", "on")));
    EXPECT_THAT(levelFile, HasSubstr(TaskState("ship", "", "parts", "built")));
    EXPECT_THAT(levelFile, HasSubstr(TaskState("launch", "", "countdown", "flying")));
    EXPECT_THAT(levelFile, HasSubstr(TaskState("stars", "", "dark", "dark")));
    EXPECT_THAT(levelFile, HasSubstr("\"currentHistory\":{\"name\":\"launch.flying\""))
        << "the launch's score state is the level's resume point";
}

} // namespace
