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
// the sparrow and the child talk, a tap a line; the door takes its touch once they are done. The last range leads
// into the hallway, where the child walks, picks the key up from the mat, a coin is spent on the hint, and the key's
// icon is dragged onto the garden door, which the child opens and walks out of: that ends the level, which leads to
// the chapter screen, whose next button (a touch) shows the next chapter. The level data file, the tracking file and
// the analytics file hold what the run did.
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
                                                "at 32 touch 160 20\n"
                                                "at 32.8 print Warmth\n" // over the child in the sun
                                                "at 33 touch 160 20\n" // the last tap ends the dialogue
                                                "at 34 touch 272 84\n"  // the door
                                                "at 43 touch 110 25\n"  // the hallway's floor
                                                "at 45 touch 167 26\n"  // the key on the mat
                                                "at 48 touch 277 163\n" // the hint button
                                                "at 50.5 drag 22 26 282 82 20\n" // the key's icon onto the door
                                                "at 59 print Screen/Succeed\n"
                                                "at 59 print Screen/Title\n"
                                                "at 59.2 touch 298 105\n" // the next chapter
                                                "at 59.6 print Screen/Begin\n"
                                                "at 59.6 print Screen/Title\n"
                                                "at 60 quit\n";
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --screenshots 0 --size 320x180 --delta 0.05 --frames 1250 --level "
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
    EXPECT_EQ(StateOf(level, "KEY"), "used");
    EXPECT_EQ(StateOf(level, "gardenDoor"), "open");
    EXPECT_EQ(level["holdItems"], nlohmann::json::array()) << "the key is used up";
    EXPECT_EQ(level["scoreTasks"], nlohmann::json::array({"bed.awake"}));
    EXPECT_EQ(level["currentHistory"]["sceneName"], "intro_2") << "the level resumes in the hallway";
    EXPECT_THAT(logFile, HasSubstr("Native nativeAskForUseCoin(kRewardHint;1;Watch a short video to get a hint?;0)"));
    EXPECT_THAT(logFile, HasSubstr("Recorded hint: KEY - used. Total hint count: 1"));

    nlohmann::json tracking = nlohmann::json::parse(Testing::ReadFile(out / "data" / "level_tracking_data.json"));
    ASSERT_EQ(tracking["levels"].size(), 1u) << tracking.dump();
    EXPECT_EQ(tracking["levels"][0]["levelName"], "intro_task");
    // Tracked from the level's start to its end: the chapter screen came some 58 s later, some 50 s of them game
    // time (it stood still while the narration showed and while the coin was asked for).
    EXPECT_NEAR(tracking["levels"][0]["data"]["playTime"].get<double>(), 50, 1.5) << tracking.dump();

    std::vector<std::string> events;
    for (const std::string& line : Lines(out / "data" / "analytics.jsonl"))
        events.push_back(nlohmann::json::parse(line)["code"]);
    ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], "level_start:level_id,0:level_duration,0");
    EXPECT_THAT(events[1], ::testing::StartsWith("check_hint:level_id,0:level_duration,"));
    EXPECT_THAT(events[1], ::testing::EndsWith(":hint_name,KEY"));
    EXPECT_THAT(events[2], ::testing::StartsWith("level_finish:level_id,0:level_duration,5"));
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

/// The shipped autoplay of a first launch (made for 1280 x 720) with its touches and drags at 320 x 180, and `extra`
/// lines.
std::string FirstLaunchScript(const std::string& extra)
{
    std::istringstream in(
        Testing::ReadFile(std::filesystem::path(OSKELLE_ASSETS_DIR) / ".." / "scripts" / "first-launch.script"));
    std::string script;
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string at, seconds, command;
        double x = 0, y = 0;
        if (words >> at >> seconds >> command && command == "touch" && words >> x >> y)
            line = at + " " + seconds + " touch " + std::to_string(x / 4) + " " + std::to_string(y / 4);
        double toX = 0, toY = 0;
        int steps = 0;
        if (command == "drag" && words >> x >> y >> toX >> toY >> steps)
            line = at + " " + seconds + " drag " + std::to_string(x / 4) + " " + std::to_string(y / 4) + " " +
                   std::to_string(toX / 4) + " " + std::to_string(toY / 4) + " " + std::to_string(steps);
        if (line.size() < 5 || line.compare(line.size() - 5, 5, " quit") != 0)
            script += line + "\n";
    }
    return script + extra;
}

// The real executable, headless, on a first launch played by the autoplay's touches: the title, the start-up
// screen with the in-game privacy policy (agreed), home, the options (Traditional Chinese, the music at a
// quarter), home again, a new game, the first chapter and the first level, bedroom and hallway, to the chapter
// screen. A second launch on the same data skips the policy and keeps the language and the volume.
TEST_F(InstallGameTest, AFirstLaunchGoesThroughThePolicyAndTheOptionsToTheFirstLevelAndTheNextKeepsTheChoices)
{
    auto out = data.File("launch");
    auto run = [&](const std::string& name, const std::string& script, int frames)
    {
        std::ofstream(out.string() + name + ".script") << script;
        return Testing::Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                              "/oskelle --headless --screenshots 0 --size 320x180 --delta 0.05 --frames " +
                              std::to_string(frames) + " --script " + out.string() + name + ".script --out " +
                              (out / name).string() + " --data-dir " + (out / "data").string() + " 2>&1");
    };
    Testing::ShellOutput first = run("first",
                                     FirstLaunchScript("at 1 print Screen\n"
                                                       "at 1.2 print PrivacyPolicy\n"
                                                       "at 4.5 print Screen/Title\n"
                                                       "at 8.5 print Screen/Title\n"
                                                       "at 9.5 print Screen/Menu/NewGame/Text\n"
                                                       "at 11 print Screen/Title\n"
                                                       "at 71 print Screen/Succeed\n"
                                                       "at 72 quit\n"),
                                     1500);
    ASSERT_EQ(first.status, 0) << first.out;
    std::string log = Testing::ReadFile(out / "first" / "oskelle.log");
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_THAT(log, HasSubstr("Headless run: scene \"Launch\"")); // the game's first scene by default
    EXPECT_THAT(log, HasSubstr("\"type\":\"StartUp\""));
    EXPECT_THAT(log, HasSubstr("Native showPolicy()"));
    EXPECT_THAT(log, HasSubstr("State of \"PrivacyPolicy\""));
    EXPECT_THAT(log, HasSubstr("Privacy policy agreed"));
    for (const char* shown : {"\"Oskelle\"", "\"設定\"", "\"新遊戲\"", "第一章：小小訪客", "Add Score: bed.awake",
                              "State of \"Screen/Succeed\""})
        EXPECT_THAT(log, HasSubstr(shown));
    nlohmann::json prefs = nlohmann::json::parse(Testing::ReadFile(out / "data" / "prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object()) << Testing::ReadFile(out / "data" / "prefs.json");
    EXPECT_EQ(prefs["strings"]["Language"], "TraditionalChinese");
    EXPECT_EQ(prefs["strings"]["FirstLaunch"], "no");
    EXPECT_NEAR(prefs["floats"]["BGMScaler"].get<double>(), 0.25, 0.01);
    EXPECT_EQ(nlohmann::json::parse(Testing::ReadFile(out / "data" / "intro_task.json"))["status"], 2);

    Testing::ShellOutput second = run("second",
                                      "at 4.5 print Screen/Title\n"
                                      "at 5 touch 160 32\n" // the options
                                      "at 6 print Screen/Music\n"
                                      "at 6.5 quit\n",
                                      200);
    ASSERT_EQ(second.status, 0) << second.out;
    log = Testing::ReadFile(out / "second" / "oskelle.log");
    EXPECT_EQ(log.find("showPolicy"), std::string::npos) << log;
    EXPECT_THAT(log, HasSubstr("\"月光小徑\""));
    const std::string music = "State of \"Screen/Music\": ";
    const size_t at = log.find(music);
    ASSERT_NE(at, std::string::npos) << log;
    const size_t from = at + music.size();
    nlohmann::json state = nlohmann::json::parse(log.substr(from, log.find('\n', from) - from), nullptr, false);
    const nlohmann::json value = Testing::PrintedField(state, "Slider", "value");
    ASSERT_TRUE(value.is_number()) << state.dump();
    EXPECT_NEAR(value.get<double>(), 0.25, 0.01);
}

// The desktop flags choose the display mode and the language as the options screen would, remembered; an unknown
// language or both display modes are refused before the game starts.
TEST_F(InstallGameTest, DesktopFlagsChooseTheDisplayAndTheLanguageAndRefuseUnknownValues)
{
    auto out = data.File("flags");
    auto run = [&](const std::string& flags)
    {
        return Testing::Shell("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                              "/oskelle --headless --screenshots 0 --frames 5 --out " + out.string() + " --data-dir " +
                              (out / "data").string() + " " + flags + " 2>&1");
    };
    struct Refused
    {
        const char* flags;
        const char* message;
    };
    for (Refused r : {Refused{"--lang fr", "--lang takes en, zh-Hans or zh-Hant, not \"fr\""},
                      Refused{"--lang", "--lang needs a value"},
                      Refused{"--windowed --fullscreen", "give either --fullscreen or --windowed"}})
    {
        Testing::ShellOutput refused = run(r.flags);
        EXPECT_EQ(refused.status, 2) << r.flags;
        EXPECT_THAT(refused.out, HasSubstr(r.message));
    }
    struct Chosen
    {
        const char* flags;
        const char* language;
        const char* display;
    };
    for (Chosen c : {Chosen{"--lang zh-Hans --windowed", "SimpleChinese", "Window"},
                     Chosen{"--lang zh-Hant", "TraditionalChinese", "Window"},
                     Chosen{"--fullscreen --lang en", "English", "FullScreen"}})
    {
        ASSERT_EQ(run(c.flags).status, 0) << c.flags;
        nlohmann::json prefs = nlohmann::json::parse(Testing::ReadFile(out / "data" / "prefs.json"), nullptr, false);
        EXPECT_EQ(prefs["strings"]["Language"], c.language) << c.flags;
        EXPECT_EQ(prefs["strings"]["Display"], c.display) << c.flags;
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
