#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/core/Json.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "leveldata/LevelData.h"
#include "services/GlobalObject.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace
{

class InstallGameTest : public Testing::EngineTest
{
protected:
    ~InstallGameTest() override { Engine::Assets::SetFolder(OSKELLE_ASSETS_DIR); }
};

/// The saved level record of `file`, or a failed test.
nlohmann::json SavedLevel(const std::filesystem::path& file)
{
    auto json = nlohmann::json::parse(Testing::ReadFile(file), nullptr, false);
    EXPECT_TRUE(json.is_object()) << file;
    return json;
}

std::string StateOf(const nlohmann::json& level, const std::string& taskID)
{
    for (const auto& task : level["rootTask"]["childrenTaskData"])
        if (task["taskID"] == taskID)
            return task["currentStateID"];
    return "(no task " + taskID + ")";
}

// The real executable, headless, on a small level scene: a script asks the door's Task for "open", the lamp follows
// by its automatic transition, and the level data file in the data folder holds both, with the door's score.
TEST_F(InstallGameTest, TheGamePlaysALevelSceneAndItsStateChangesReachTheLevelDataFile)
{
    auto out = data.File("play");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --screenshots 0 --frames 30 --assets " +
                          Testing::Fixture("app").string() + " --scene porch_1 --out " + out.string() + " --data-dir " +
                          (out / "data").string() + " --command \"frame 10 call Door Task.Trigger text:open\" 2>&1";
    Testing::ShellOutput run = Testing::Shell(command);
    ASSERT_EQ(run.status, 0) << run.out;

    std::string logFile = Testing::ReadFile(out / "oskelle.log");
    EXPECT_THAT(logFile, HasSubstr("Add Score: door.open"));
    EXPECT_THAT(logFile, HasSubstr("Flush item in scene: lamp"));
    EXPECT_EQ(logFile.find("[error]"), std::string::npos) << logFile;

    nlohmann::json level = SavedLevel(out / "data" / "porch_task.json");
    EXPECT_EQ(StateOf(level, "door"), "open");
    EXPECT_EQ(StateOf(level, "lamp"), "on");
    EXPECT_EQ(level["scoreTasks"], nlohmann::json::array({"door.open"}));
    // Scoring states record the resume point in play, naming the scene they were reached in.
    EXPECT_EQ(level["currentHistory"]["sceneName"], "porch_1");
}

// A world the game is installed on is in play until it is destroyed; its first scene starts the game-wide
// services, which hold the level's controller.
TEST_F(InstallGameTest, AnInstalledWorldIsInPlayAndItsServicesHoldTheLevelsController)
{
    Engine::Assets::SetFolder(Testing::Fixture("app"));
    {
        Engine::World world({.frameDelta = 0.02});
        Oskelle::InstallGame(world, {.media = {.headless = true, .width = 160, .height = 120, .audio = false}});
        EXPECT_TRUE(Oskelle::LevelData::platform.inPlay);
        EXPECT_FALSE(Oskelle::GlobalObject::HasInstance());

        ASSERT_TRUE(world.scenes().LoadScene("porch_1"));
        ASSERT_TRUE(Oskelle::GlobalObject::HasInstance());
        EXPECT_EQ(Oskelle::LevelData::platform.activeSceneName(), "porch_1");
        Oskelle::LevelTask* controller = Oskelle::LevelTask::GetInstance();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(Oskelle::GlobalObject::Instance()->levelTask.Get(), controller);
        EXPECT_EQ(controller->tasksInScene.size(), 2u);

        // A controller that is gone leaves the services holding none.
        Engine::Destroy(world.Find("Controller"));
        world.RunFrames(1);
        EXPECT_EQ(Oskelle::LevelTask::GetInstance(), nullptr);
        EXPECT_TRUE(Oskelle::GlobalObject::HasInstance());
    }
    EXPECT_FALSE(Oskelle::LevelData::platform.inPlay);
}

} // namespace
