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

#include <fstream>
#include <sstream>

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

/// The states a run's log printed for `path` ("print <path>"), in order.
std::vector<nlohmann::json> PrintedStates(const std::string& logFile, const std::string& path)
{
    std::vector<nlohmann::json> states;
    const std::string mark = "State of \"" + path + "\": ";
    for (std::size_t at = logFile.find(mark); at != std::string::npos; at = logFile.find(mark, at + 1))
    {
        const std::size_t begin = at + mark.size();
        states.push_back(nlohmann::json::parse(logFile.substr(begin, logFile.find('\n', begin) - begin)));
    }
    return states;
}

/// The lines of a file, one a line (a missing file has none).
std::vector<std::string> Lines(const std::filesystem::path& file)
{
    std::vector<std::string> lines;
    std::istringstream in(std::filesystem::exists(file) ? Testing::ReadFile(file) : std::string());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The real executable, headless, starts on the first level by its data name and plays it by touches at screen
// points of its 320 x 180 picture (25 pixels a world unit, the origin at the centre): the speech box twice for the
// narration's next lines, then the bed, the curtains and the door. A touch on the door before its turn does nothing.
// Each task's state plays a cut-scene range; once the curtains are open the child stands in the sun and the ring of
// warmth shows over it, a narration tells of the sparrow at the window (game time stands still while it shows) and
// the sparrow and the child talk, a tap a line; the door takes its touch once they are done. The last range ends the
// level, which leads to the chapter screen, whose next button (a touch) shows the next chapter. The level data file,
// the tracking file and the analytics file hold what the run did.
TEST_F(InstallGameTest, TheFirstLevelPlaysFromItsStartToTheChapterScreen)
{
    auto out = data.File("intro");
    std::ofstream(out.string() + ".script") << "frame 0 call GlobalObject GlobalObject.UnlockLevel int:0\n"
                                                "at 1 touch 272 84\n"   // the door, too early
                                                "at 2 touch 160 161\n"  // the speech box
                                                "at 4 touch 160 161\n"
                                                "at 6 touch 62 56\n"    // the bed
                                                "at 9.5 touch 160 114\n" // the curtains
                                                "at 15 print TalkCanvas/Bubble/Line\n" // the narration typing
                                                "at 16 touch 160 20\n"  // the narration's next sentence
                                                "at 18 touch 160 20\n"  // its end: the sparrow and the child talk
                                                "at 20 touch 160 20\n"
                                                "at 21.5 touch 160 20\n"
                                                "at 23 touch 160 20\n"
                                                "at 25.5 touch 160 20\n"
                                                "at 28 touch 160 20\n"
                                                "at 28.5 touch 160 20\n"
                                                "at 29 touch 160 20\n"
                                                "at 31.5 print TalkCanvas/Bubble/Line\n" // the last line typed
                                                "at 32 touch 160 20\n" // the dialogue ends
                                                "at 32.8 print Warmth\n" // over the child in the sun
                                                "at 33 touch 160 20\n" // the floor
                                                "at 34 touch 272 84\n"  // the door
                                                "at 42 print Screen/Succeed\n"
                                                "at 42 print Screen/Title\n"
                                                "at 42.2 touch 298 105\n" // the next chapter
                                                "at 42.6 print Screen/Begin\n"
                                                "at 42.6 print Screen/Title\n"
                                                "at 43 quit\n";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --screenshots 0 --size 320x180 --delta 0.05 --frames 900 --level "
                          "intro_task --script " + out.string() + ".script --out " + out.string() + " --data-dir " +
                          (out / "data").string() + " 2>&1";
    Testing::ShellOutput run = Testing::Shell(command);
    ASSERT_EQ(run.status, 0) << run.out;

    std::string logFile = Testing::ReadFile(out / "oskelle.log");
    EXPECT_EQ(logFile.find("[error]"), std::string::npos) << logFile;
    EXPECT_THAT(logFile, HasSubstr("Add Score: bed.awake"));
    EXPECT_THAT(logFile, HasSubstr("State of \"Room/Warmth\""));
    // The narration's first sentence part typed, the dialogue's last line whole.
    std::vector<nlohmann::json> lines = PrintedStates(logFile, "TalkCanvas/Bubble/Line");
    ASSERT_EQ(lines.size(), 2u) << logFile;
    EXPECT_EQ(Testing::PrintedField(lines[0], "Text", "text"), "Tap tap tap! Something is at the window.");
    EXPECT_GT(Testing::PrintedField(lines[0], "Text", "visibleCharacters").get<int>(), 0);
    EXPECT_LT(Testing::PrintedField(lines[0], "Text", "visibleCharacters").get<int>(), 40);
    EXPECT_EQ(Testing::PrintedField(lines[1], "Text", "text"), "Then hurry up. The sun is waiting for you!");
    EXPECT_EQ(Testing::PrintedField(lines[1], "Text", "visibleCharacters"), -1);
    // The chapter screen shows the finished chapter, and its next button leads to the next one, unlocked.
    EXPECT_THAT(logFile, HasSubstr("State of \"Screen/Succeed\""));
    EXPECT_THAT(logFile, HasSubstr("Chapter 1: The Little Visitor"));
    EXPECT_THAT(logFile, HasSubstr("State of \"Screen/Begin\""));
    EXPECT_THAT(logFile, HasSubstr("Chapter 2: The Dark Room"));

    nlohmann::json level = SavedLevel(out / "data" / "intro_task.json");
    EXPECT_EQ(level["status"], 2) << "finished";
    EXPECT_EQ(StateOf(level, "bed"), "awake");
    EXPECT_EQ(StateOf(level, "curtain"), "open");
    EXPECT_EQ(StateOf(level, "exit"), "done");
    EXPECT_EQ(level["scoreTasks"], nlohmann::json::array({"bed.awake"}));
    EXPECT_EQ(level["currentHistory"]["sceneName"], "intro_1");

    nlohmann::json tracking = nlohmann::json::parse(Testing::ReadFile(out / "data" / "level_tracking_data.json"));
    ASSERT_EQ(tracking["levels"].size(), 1u) << tracking.dump();
    EXPECT_EQ(tracking["levels"][0]["levelName"], "intro_task");
    // Tracked from the level's start to its end: the chapter screen came some 41 s later, some 32 s of them game
    // time (it stood still while the narration showed).
    EXPECT_NEAR(tracking["levels"][0]["data"]["playTime"].get<double>(), 32, 1.5) << tracking.dump();

    std::vector<std::string> events;
    for (const std::string& line : Lines(out / "data" / "analytics.jsonl"))
        events.push_back(nlohmann::json::parse(line)["code"]);
    ASSERT_EQ(events.size(), 2u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], "level_start:level_id,0:level_duration,0");
    EXPECT_THAT(events[1], ::testing::StartsWith("level_finish:level_id,0:level_duration,3"));
}

// The sparrow's narration and dialogue in the first level, in each language the system may have: the narration's
// first sentence typing (Chinese at 0.05 s a character, English at 0.05 s a word) and, after two taps, the
// dialogue's first line typing, then whole.
TEST_F(InstallGameTest, TheFirstLevelsDialogueTypesInEachLanguage)
{
    struct Case
    {
        const char* locale;
        std::string narration, line;
    };
    const Case cases[] = {
        {"en", "Tap tap tap! Something is at the window.", "Oh! Good morning, little bird!"},
        {"zh-CN", "嗒、嗒、嗒！窗外有什么东西。", "哇！早上好，小鸟！"},
        {"zh-TW", "叩、叩、叩！窗外有東西。", "哇！早安，小鳥！"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        auto out = data.File(std::string("talk-") + c.locale);
        std::ofstream(out.string() + ".script") << "at 1 call WindowTalk Conversation.ShowText int:0\n"
                                                    "at 1.3 print TalkCanvas/Bubble/Line\n"
                                                    "at 3.5 touch 160 20\n"
                                                    "at 6 touch 160 20\n"
                                                    "at 6.3 print TalkCanvas/Bubble/Line\n"
                                                    "at 8 print TalkCanvas/Bubble/Line\n"
                                                    "at 8.1 quit\n";
        std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                              "/oskelle --headless --screenshots 0 --size 320x180 --delta 0.05 --frames 200 --locale " +
                              c.locale + " --level intro_task --script " + out.string() + ".script --out " +
                              out.string() + " --data-dir " + (out / "data").string() + " 2>&1";
        Testing::ShellOutput run = Testing::Shell(command);
        ASSERT_EQ(run.status, 0) << run.out;
        std::string logFile = Testing::ReadFile(out / "oskelle.log");
        EXPECT_EQ(logFile.find("[error]"), std::string::npos) << logFile;
        std::vector<nlohmann::json> lines = PrintedStates(logFile, "TalkCanvas/Bubble/Line");
        ASSERT_EQ(lines.size(), 3u) << logFile;
        EXPECT_EQ(Testing::PrintedField(lines[0], "Text", "text"), c.narration);
        EXPECT_GT(Testing::PrintedField(lines[0], "Text", "visibleCharacters").get<int>(), 0);
        EXPECT_LT(Testing::PrintedField(lines[0], "Text", "visibleCharacters").get<int>(), 12);
        EXPECT_EQ(Testing::PrintedField(lines[1], "Text", "text"), c.line);
        EXPECT_GT(Testing::PrintedField(lines[1], "Text", "visibleCharacters").get<int>(), 0);
        EXPECT_EQ(Testing::PrintedField(lines[2], "Text", "text"), c.line);
        EXPECT_EQ(Testing::PrintedField(lines[2], "Text", "visibleCharacters"), -1);
    }
}

// A run on a level the game does not have ends before it starts, saying why.
TEST_F(InstallGameTest, ARunOnAnUnknownLevelEndsBeforeItStarts)
{
    auto out = data.File("nowhere");
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --screenshots 0 --frames 5 --level nowhere_task --out " + out.string() +
                          " --data-dir " + (out / "data").string() + " 2>&1";
    EXPECT_EQ(Testing::Shell(command).status, 1);
    EXPECT_THAT(Testing::ReadFile(out / "oskelle.log"), HasSubstr("[error] nowhere_task not found"));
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
