/*
 * Tests running a scene without a display, steered by a script of timed commands. Most tests build
 * options, let a runner play them in this process, and check the return value, the log and the
 * events the scene recorded; others start the built program and read its log file. Run gives 0 for
 * a finished run, 1 when no scene could be loaded and 2 when the script is wrong. Runs change
 * global state such as the assets folder, the preferences and the signal handlers, which the
 * fixture and the tests put back or check.
 */
#include "../TestComponents.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/PrefsStore.h"
#include "engine/world/Behaviour.h"
#include "engine/world/HeadlessRunner.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace Engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Testing::Events;

namespace
{

/// Sends a signal to its own process in the frame it is told, after storing a preference.
class Signaller : public Behaviour
{
public:
    int signal = 0;
    int frame = 0;
    static void Bind(TypeBuilder<Signaller>& t) { t.Field("signal", &Signaller::signal).Field("frame", &Signaller::frame); }
    void Update() override
    {
        // Acts in exactly one frame, the one the scene file names.
        if (time().frameCount() != frame)
            return;
        // Stored but not saved here. If the value is found on disk later, it was saved by the
        // runner on its way out.
        PrefsStore::SetInt("SignalledAt", frame);
        ::raise(signal);
    }
};
// Lets the scene file written by the signal test name this component.
ENGINE_REGISTER_TYPE(Signaller);

class HeadlessRunnerTest : public Testing::EngineTest
{
protected:
    HeadlessRunnerTest() { Testing::ClearEvents(); }
    // A run sets the global assets folder to the fixture's, so the usual one is restored for later
    // tests.
    ~HeadlessRunnerTest() override { Assets::SetFolder(OSKELLE_ASSETS_DIR); }

    // At most 50 frames of 0.02 s, one second of game time, with output in the test's own folder.
    // Tests change single fields of the result where they need something else.
    RunOptions Options(std::string script)
    {
        RunOptions o;
        o.scene = "Wiring";
        o.frames = 50;
        o.frameDelta = 0.02;
        o.assetsFolder = Testing::Fixture("assets");
        o.outFolder = data.File("out");
        o.scriptText = std::move(script);
        return o;
    }
};

TEST_F(HeadlessRunnerTest, PlaysASceneAndCarriesOutItsScriptBetweenFrames)
{
    HeadlessRunner runner(Options(R"(
        # comments and blank lines are fine
        frame 1 call Lamp Target.Add 3
        frame 2 call Switch Target.Fire
        frame 2 call Lamp Target.Say "two words"
        frame 3 call Lamp Target.Scale 2
        frame 3 call Lamp Target.Point object:Switch
        frame 3 call Lamp Target.Take object:Switch
        frame 3 call Lamp Target.Take object:Controller
        frame 3 call Lamp GameObject.SetActive false
        at 0.1 timescale 0
        at 0.12 print Switch
        frame 7 call Nobody Target.Count
        frame 8 quit
    )"));
    // Two of the commands fail while the scene runs. They are logged and skipped, and neither
    // stops the run nor changes its result.
    EXPECT_EQ(runner.Run(), 0);
    EXPECT_EQ(runner.framesRun(), 8);
    // "Add 2", the first "Take switch" and the text line stem from firing the switch in frame 2,
    // as no script line asks for them. They come before "Say", which stands after the firing in
    // the same frame.
    EXPECT_THAT(Testing::EventsWith("lamp:"),
                ElementsAre("lamp:Add 3", "lamp:Add 2", "lamp:Take switch", "lamp:Read hello from a text asset\n",
                            "lamp:Say two words", "lamp:Scale 2.000000", "lamp:Point Switch", "lamp:Take switch"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "script: line 13: no active object \"Nobody\""));
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "script: line 9: \"Controller\" has no "))
        << "an operation taking a component gets one of the object's, or nothing";
    EXPECT_TRUE(log.Has(Log::Level::Info, "Script: quit at frame 8"));
    // Five frames of 0.02 s reach 0.10 s, and the remaining three add nothing at scale 0. The
    // command at 0.12 is still carried out, so "at" does not wait for scaled time.
    EXPECT_TRUE(log.Has(Log::Level::Info, "Headless run ended after 8 frames, 0.10 s of game time"))
        << "time stood still from 0.1 s";
    auto state = log.Texts(Log::Level::Info);
    // rfind with position 0 matches at the very start only, so this asks whether a line begins
    // with the text; whatever follows the position is left open.
    EXPECT_TRUE(std::any_of(state.begin(), state.end(), [](const std::string& t) {
        return t.rfind("State of \"Switch\": {\"path\":\"Switch\",\"active\":true,\"position\":[1.0,2.0,0.0]", 0) == 0;
    }));
    std::string logFile = Testing::ReadFile(data.File("out/oskelle.log"));
    EXPECT_THAT(logFile, HasSubstr("Script: quit at frame 8"));
}

TEST_F(HeadlessRunnerTest, AWrongScriptOrSceneEndsTheRunBeforeItStarts)
{
    // Each of the five lines is wrong in its own way, and all are reported in one go before the
    // scene is loaded.
    EXPECT_EQ(HeadlessRunner(Options("frame 1 jump\nat soon quit\nframe 2 call Lamp\nframe 3 timescale -1\n"
                                     "frame 4 print \"open\n"))
                  .Run(),
              2);
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("script: line 1: unknown command \"jump\"", "script: line 2: \"soon\" is not a time in seconds",
                            "script: line 3: expected \"call <object> <Type>.<operation> [argument]\"",
                            "script: line 4: expected \"timescale <scale>\" with a scale of 0 or more",
                            "script: line 5: a quoted text is not closed"));
    log.Clear();
    RunOptions missing = Options("");
    missing.scene = "Nowhere";
    // The script is empty and thus valid, so the result 1 comes from the scene alone.
    EXPECT_EQ(HeadlessRunner(missing).Run(), 1);
    EXPECT_TRUE(log.Has(Log::Level::Error, "Scene \"Nowhere\" not loaded: Scenes/Nowhere.scene.json cannot be read"));
}

TEST_F(HeadlessRunnerTest, AStartHookLoadsTheFirstSceneInPlaceOfTheSceneName)
{
    RunOptions hooked = Options("frame 1 print Lamp\n");
    // A name that cannot be loaded: the run succeeds only because the hook is used and the name is
    // not.
    hooked.scene = "Nowhere";
    hooked.start = [](World& world) { return world.scenes().LoadScene("Wiring"); };
    EXPECT_EQ(HeadlessRunner(hooked).Run(), 0);
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "State of \"Lamp\""));

    // A hook that returns false counts like a scene that could not be loaded.
    hooked.start = [](World&) { return false; };
    EXPECT_EQ(HeadlessRunner(hooked).Run(), 1) << "nothing was loaded";
}

/// A subsystem adding "<name> <text>" (by default "announce"), which logs the text and the frame it ran after.
struct Announcer : Subsystem
{
    explicit Announcer(std::string name = "announce") : name(std::move(name)) {}
    std::string name;

    // The check looks at a command's words when the script is read and returns a message, or
    // nothing if they are fine. The run part is called later, in its frame, and can use words[1]
    // because the check has made sure of two words: the command's name and its text.
    std::vector<ScriptCommand> ScriptCommands() const override
    {
        return {{.name = name,
                 .check = [](const std::vector<std::string>& words) -> std::optional<std::string>
                 {
                     if (words.size() != 2)
                         return "expected \"announce <text>\"";
                     return std::nullopt;
                 },
                 .run = [](World& world, const std::vector<std::string>& words)
                 { Log::Info("Announced {} after frame {}", words[1], world.time().frameCount()); }}};
    }
};

TEST_F(HeadlessRunnerTest, TheSubsystemsOfTheInstallationAddScriptCommands)
{
    // The first "announce" counts; the second and a "quit" are left out and leave the run as it was.
    auto install = [](World& world)
    {
        // The first takes the name "announce", the second meets the built-in "quit", and the third
        // meets the first. Both clashes are logged as errors, yet the run goes on and returns 0.
        world.AddSubsystem<Announcer>();
        world.AddSubsystem<Announcer>("quit");
        world.AddSubsystem<Announcer>();
    };
    EXPECT_EQ(HeadlessRunner(Options("frame 3 announce hello\nframe 4 quit\n"), install).Run(), 0);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Announced hello after frame 3"));
    // The built-in command still answers to "quit", not the subsystem that asked for the name.
    EXPECT_TRUE(log.Has(Log::Level::Info, "Script: quit at frame 4"));
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("Script command \"quit\" of a subsystem is left out: the name is taken",
                            "Script command \"announce\" of a subsystem is left out: the name is taken"));

    log.Clear();
    auto one = [](World& world) { world.AddSubsystem<Announcer>(); };
    // The first run knows the command but gets one word too few. The second installs nothing, so
    // the same name is unknown: commands do not carry over from one runner to another.
    EXPECT_EQ(HeadlessRunner(Options("frame 3 announce\n"), one).Run(), 2);
    EXPECT_EQ(HeadlessRunner(Options("frame 3 announce hello\n")).Run(), 2);
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("script: line 1: expected \"announce <text>\"",
                                                          "script: line 1: unknown command \"announce\""));
}

TEST_F(HeadlessRunnerTest, TwoRunsWithTheSameInputsGiveTheSameLog)
{
    // Clears the log, plays with a new runner and returns a copy of the entries, which the next
    // call's clearing cannot touch.
    auto run = [&] {
        log.Clear();
        HeadlessRunner runner(Options("frame 2 call Switch Target.Fire\nat 0.2 timescale 0.5\nframe 20 print Lamp\n"
                                      "frame 30 print Switch\n"));
        EXPECT_EQ(runner.Run(), 0);
        return log.Entries();
    };
    auto first = run();
    auto second = run();
    // Compares entry by entry, so a value depending on real time, addresses or left-over state
    // would break the equality.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.size(), 4u) << "start, two states, end";
}

TEST_F(HeadlessRunnerTest, TheGamePlaysTheShippedDemoSceneWithoutADisplay)
{
    auto out = data.File("play");
    // Takes both display variables out of the environment, so the program cannot fall back on a
    // window. Its data folder lies within the test's, and errors are joined to the output so that
    // a failed run can show them.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(OSKELLE_BINARY_DIR) +
                          "/oskelle --headless --scene Demo --out " + out.string() + " --data-dir " +
                          (out / "data").string() + " --command \"at 2.5 print Lamp\" 2>&1";
    Testing::ShellOutput run = Testing::Shell(command);
    ASSERT_EQ(run.status, 0) << run.out;
    std::string logFile = Testing::ReadFile(out / "oskelle.log");
    // 300 frames of a sixtieth of a second make 5.00 s. The times in the lines are frame times:
    // 1.02 s is frame 61 (61 / 60 = 1.0167) and 1.03 s is frame 62. Each line is looked for by
    // itself; their order is not checked.
    for (const char* line : {"Headless run: scene \"Demo\", up to 300 frames of 0.0167 s", "Beat 1 at 1.02 s",
                             "Lamp on at 1.02 s", "Lamp heard beat 1 of \"Beacon\"", "Spark at x 1 appears at 1.03 s",
                             "Spark at x 1 fades at 1.53 s", "Beat 4 at 4.02 s",
                             "State of \"Lamp\": {\"path\":\"Lamp\",\"active\":true",
                             "Headless run ended after 300 frames, 5.00 s of game time"})
        EXPECT_THAT(logFile, HasSubstr(line));
    EXPECT_EQ(logFile.find("[error]"), std::string::npos) << logFile;
}

} // namespace

namespace
{

TEST_F(HeadlessRunnerTest, SigtermAndSigintEndTheRunAfterTheFrameAndSaveFirst)
{
    for (int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        log.Clear();
        // Empties the saved preferences as well, otherwise the value stored in the SIGTERM round
        // would satisfy the check in the SIGINT round.
        PrefsStore::DeleteAll();
        PrefsStore::Save();
        auto scene = data.File("Signal.scene.json");
        // Doubled braces are fmt's way of writing a single one; the one plain pair takes the
        // signal's number.
        ASSERT_TRUE(Files::WriteText(scene, fmt::format(R"({{"objects": [{{"name": "S", "components": [)"
                                                        R"({{"type": "Signaller", "fields": {{"signal": {}, "frame": 3}}}}]}}]}})",
                                                        signal)));
        RunOptions o = Options("");
        // The scene is given as a file path here, not as the name of a resource.
        o.scene = scene.string();
        HeadlessRunner runner(o);
        EXPECT_EQ(runner.Run(), 0);
        // The signal comes during the update of frame 3. That frame is finished and counted, and
        // none of the 47 others is run.
        EXPECT_EQ(runner.framesRun(), 3);
        EXPECT_TRUE(log.Has(Log::Level::Info, signal == SIGTERM ? "Quitting on SIGTERM" : "Quitting on SIGINT"));
        // Reads the preferences from disk again, so the value in memory cannot pass for a saved
        // one.
        PrefsStore::Reload();
        EXPECT_EQ(PrefsStore::GetInt("SignalledAt"), 3) << "the preferences were saved on the way out";
        struct sigaction now{};
        // With no new action given, this only reads the current handler. Leaving the runner's
        // handler in place would change how the test process itself reacts to the signal.
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "the handler in place before is back";
    }
}

/// The shipped program's path.
std::string Program() { return std::string(OSKELLE_BINARY_DIR) + "/oskelle"; }

TEST_F(HeadlessRunnerTest, TheShippedProgramReadsTheFontMapOfTheAssetsFolderItIsGiven)
{
    auto assets = data.File("assets");
    // Works on a copy of the assets, so the font map can be spoilt without touching the real one.
    std::filesystem::copy(OSKELLE_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(Files::WriteText(assets / "Resources/Fonts/fonts.json", "{ a broken font map"));
    auto out = data.File("play");
    // The console output goes to a file beside the output folder and not into it, because the
    // shell opens that file before the program runs.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + Program() + " --headless --frames 3 --screenshots 0 --out " +
                          out.string() + " --data-dir " + (out / "data").string() + " --assets " + assets.string() +
                          " > " + out.string() + ".console 2>&1";
    // A broken font map is reported but does not end the program.
    ASSERT_EQ(std::system(command.c_str()), 0) << Testing::ReadFile(out.string() + ".console");
    // The message names the file below the given folder, which shows that this copy was read.
    EXPECT_THAT(Testing::ReadFile(out / "oskelle.log"),
                HasSubstr((assets / "Resources/Fonts/fonts.json").string() + " is not a valid JSON document"));
}

TEST_F(HeadlessRunnerTest, TheShippedProgramSurvivesABeaconWithoutAPeriodAndQuitsOnSigterm)
{
    auto out = data.File("play");
    std::filesystem::create_directories(out);
    // The child turns into the program, while the test stays behind as the parent and can signal
    // it by its process id.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        std::string log = (out.string() + ".console");
        // Output starts the file anew and errors are appended to it, so both end up in one place
        // for the failure message.
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        // Held in named strings because the pointers passed to execl must stay valid until the
        // program replaces this process. If that fails, the child leaves with 127 at once and does
        // not go on running tests. The huge number of frames means that in practice the signal
        // ends the run.
        std::string outArg = out.string(), dataArg = (out / "data").string(), program = Program();
        ::execl(program.c_str(), program.c_str(), "--headless", "--scene", "Demo", "--frames", "100000000",
                "--screenshots", "0", "--out", outArg.c_str(), "--data-dir", dataArg.c_str(), "--command",
                "at 1.5 call Beacon DemoBeacon.SetPeriod 0",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Once the beacon was told to beat without a pause, the game must still be running frames.
    auto logged = [&](const std::string& text)
    {
        // The file may not exist yet while the program starts up, which counts as "not logged".
        auto now = Files::ReadText(out / "oskelle.log");
        return now && now->find(text) != std::string::npos;
    };
    // Polls every 50 ms up to 600 times, about 30 s. The signal is sent even if the beat never
    // came, so the child is not left behind, and the missing line fails the check further down.
    for (int i = 0; i < 600 && !logged("Beat 2 at"); ++i)
        ::usleep(50000);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells a program that caught the signal and returned from one that the signal killed; the
    // latter has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status)) << Testing::ReadFile(out.string() + ".console");
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string logFile = Testing::ReadFile(out / "oskelle.log");
    // The period was set to 0 at 1.5 s, between the beats. The second one still comes a full
    // second after the first, at 2.02 s, so the old period was kept.
    for (const char* line : {"Beat 1 at 1.02 s",
                             "DemoBeacon of \"Beacon\": a period of 0 s is not above 0; the beacon keeps its period of 1 s",
                             "Beat 2 at 2.02 s", "Quitting on SIGTERM", "Headless run ended after"})
        EXPECT_THAT(logFile, HasSubstr(line));
}

TEST_F(HeadlessRunnerTest, AScriptOrSceneThatIsNotAFileEndsTheRunWithAMessage)
{
    ::alarm(30); // a pipe must not be waited on
    RunOptions o = Options("");
    o.scriptText.clear();
    // A folder where a script file is expected: the reader names the cause, the runner adds which
    // script it was, and the result is 2 as for a wrong script.
    o.scriptFile = data.Path();
    EXPECT_EQ(HeadlessRunner(o).Run(), 2);
    EXPECT_EQ(log.Texts(Log::Level::Error),
              (std::vector<std::string>{"cannot read " + data.Path().string() + ": it is a folder, not a file",
                                        "Script " + data.Path().string() + " cannot be read"}));

    log.Clear();
    auto pipe = data.File("Pipe.scene.json");
    // Opening a pipe for reading blocks until somebody writes to it, and nobody does here. The
    // kind of file has to be checked before it is opened, or the run hangs until the alarm.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Starts from new options, so the folder given as the script file does not spoil this second
    // case.
    o = Options("");
    o.scene = pipe.string();
    EXPECT_EQ(HeadlessRunner(o).Run(), 1);
    EXPECT_TRUE(log.Has(Log::Level::Error, "cannot read " + pipe.string() + ": it is not a regular file"));
    ::alarm(0);
}

} // namespace
