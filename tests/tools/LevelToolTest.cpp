/*
 * Runs the level_tool executable through the shell and compares its exit status and printed text
 * for the check, dot and solve commands, on shipped levels and on broken input. Two tests work in
 * the test process instead: one builds a small level with the fixture's helpers and searches the
 * DOT text written for it, the other loads the demo level and fires its triggers in playing order.
 * The tool's messages are compared mostly word for word, so a change of wording, order or counts
 * in the tool or in a shipped level has to be matched here.
 */
#include "engine/core/Files.h"
#include "leveldata/LevelDataDot.h"
#include "leveldata/LevelTestSupport.h"

#include <cstdlib>

using Engine::Log;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

// Serves both as the command argument and as the start of expected output, since the tool prints
// the path as it was given.
const std::string DemoAsset = std::string(OSKELLE_ASSETS_DIR) + "/Resources/SceneData/demo_task.json";

std::string Tool()
{
    return std::string(OSKELLE_BINARY_DIR) + "/level_tool";
}

// Adds nothing of its own: the data folder, the log, the level and the helpers Task, At and Add
// come from the base.
class LevelTool : public Testing::LevelTest
{
};

TEST_F(LevelTool, ChecksTheShippedLevelAndDrawsItForDot)
{
    // Shell collects standard output only, and nothing redirects the error stream here, so the
    // summary must be on standard output to match.
    Testing::ShellOutput check = Testing::Shell(Tool() + " check " + DemoAsset);
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, DemoAsset + ": 10 tasks checked, all valid\n");

    std::string dotFile = data.File("demo_task.dot").string();
    Testing::ShellOutput dot = Testing::Shell(Tool() + " dot " + DemoAsset + " " + dotFile);
    EXPECT_EQ(dot.status, 0) << dot.out;
    std::string text = Testing::ReadFile(dotFile);
    EXPECT_TRUE(text.starts_with("digraph \"demo_task\" {"));
    // Skipping leaves the test at once, so what needs no Graphviz is checked above this line.
    if (Testing::Shell("command -v dot").status != 0)
        GTEST_SKIP() << "Graphviz is not installed";
    // Given no output file, dot writes the SVG to standard output. The error stream is merged in
    // so that a failure shows its message, which is one reason to search for the tag rather than
    // expect it at the start.
    Testing::ShellOutput svg = Testing::Shell("dot -Tsvg " + dotFile + " 2>&1");
    EXPECT_EQ(svg.status, 0) << svg.out;
    EXPECT_NE(svg.out.find("<svg"), std::string::npos);
    EXPECT_NE(svg.out.find("bed/sunflower"), std::string::npos);
}

// The shipped levels can each be finished, reach every score state and never dead-end; the report is the same on
// every run. A bound too small for a level says so and ends with its own status.
TEST_F(LevelTool, SolvesTheShippedLevels)
{
    const std::string folder = std::string(OSKELLE_ASSETS_DIR) + "/Resources/SceneData/";
    const std::string files =
        folder + "intro_task.json " + folder + "demo_task.json " + folder + "spacecraft_task.json";
    Testing::ShellOutput solve = Testing::Shell(Tool() + " solve " + files);
    EXPECT_EQ(solve.status, 0) << solve.out;
    // Reports follow the order of the files on the command line. The list for exit.go names four
    // triggers but not exit.go itself, because that state is entered without a trigger of its own
    // once the colander and the torch are held; exit.done in the intro level is listed among its
    // own triggers.
    EXPECT_EQ(solve.out, folder +
                             "intro_task.json: 6 tasks, 12 states reached\n"
                             "  score bed.awake: reachable in 1 trigger: bed.awake\n"
                             "  finish exit.done: 3 triggers: bed.awake, curtain.open, exit.done\n"
                             "  dead ends: none\n" +
                             folder +
                             "demo_task.json: 10 tasks, 168 states reached\n"
                             "  score lantern.lit: reachable in 1 trigger: lantern.lit\n"
                             "  score CAN.full: reachable in 2 triggers: CAN.hold, CAN.full\n"
                             "  score COLANDER.hold: reachable in 3 triggers: bed/sunflower.tall, COLANDER.fallen, "
                             "COLANDER.hold\n"
                             "  score TORCH.hold: reachable in 1 trigger: TORCH.hold\n"
                             "  score words.spelled: reachable in 2 triggers: words.playing, words.spelled\n"
                             "  score bed/sunflower.tall: reachable in 1 trigger: bed/sunflower.tall\n"
                             "  finish exit.go: 4 triggers: TORCH.hold, bed/sunflower.tall, COLANDER.fallen, "
                             "COLANDER.hold\n"
                             "  dead ends: none\n" +
                             folder +
                             "spacecraft_task.json: 10 tasks, 72 states reached\n"
                             "  score ship.built: reachable in 4 triggers: ship/helmet.on, ship/light.on, "
                             "ship/wings.on, ship/map.on\n"
                             "  score launch.flying: reachable in 6 triggers: ship/helmet.on, ship/light.on, "
                             "ship/wings.on, ship/map.on, launch.countdown, launch.flying\n"
                             "  score stars.mapped: reachable in 1 trigger: stars.mapped\n"
                             "  score party.joined: reachable in 1 trigger: party.joined\n"
                             "  finish home.morning: 1 trigger: party.joined\n"
                             "  dead ends: none\n");
    EXPECT_EQ(Testing::Shell(Tool() + " solve " + files).out, solve.out);

    // The full search of this level reaches 168 states, so a bound of 10 is sure to cut it short.
    // Status 3 tells a stopped search from a finished one (0) and from a wrong call (2).
    Testing::ShellOutput bounded = Testing::Shell(Tool() + " solve --max-states 10 " + folder + "demo_task.json");
    EXPECT_EQ(bounded.status, 3);
    EXPECT_NE(bounded.out.find(": 10 tasks, 10 states reached, search stopped at the bound of 10 states\n"),
              std::string::npos)
        << bounded.out;
    // The bound must be a number. The message goes to the error stream, which Shell does not
    // collect, so it is dropped to keep it out of the test's own output.
    EXPECT_EQ(Testing::Shell(Tool() + " solve --max-states none " + DemoAsset + " 2>/dev/null").status, 2);
}

// Status 1 means the file was read but holds invalid tasks; status 2 means a file could not be
// used as a level or the call was wrong.
TEST_F(LevelTool, PrintsEveryProblemAndFailsTheCheck)
{
    Testing::ShellOutput check = Testing::Shell(Tool() + " check " + Testing::Fixture("leveldata/broken_level.json").string());
    EXPECT_EQ(check.status, 1);
    const std::string f = Testing::Fixture("leveldata/broken_level.json").string();
    // The spelling inside the messages is part of the comparison. Six tasks get a message while
    // the summary counts 5 invalid, so the two numbers must not be taken as equal.
    EXPECT_EQ(check.out,
              f + ": lost: error: Invalid Current State ID : nowhere\n" + f +
                  ": twice: error: Erorr: Duplicate state names found:\n    a\n    b\n" + f +
                  ": ghostly: error: Invalid condition : ghostly.shut.conditoin = ghost.seen\n" + f +
                  ": nowhere: error: Invalid state in transitionList : nowhere.ajar\n" + f +
                  ": garbled: error: Invalid condition : garbled.shut.conditoin = ((((\n" + f +
                  ": stuck: error: stuck:transition: b<->ais auto mutal trigger that may caluse dead lock \n" + f +
                  ": 7 tasks checked, 5 invalid\n");

    std::filesystem::path notALevel = data.File("not_a_level.json");
    // Well-formed JSON with a number where an object belongs, so the refusal comes from the shape
    // of the record and not from the parser.
    Engine::Files::WriteText(notALevel, R"({"rootTask": 3})");
    // The sound file comes second to show that a bad one does not end the run: it is still
    // checked, yet the status stays 2.
    Testing::ShellOutput bad = Testing::Shell(Tool() + " check " + notALevel.string() + " " + DemoAsset);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.out.find("not a level record: rootTask: expected an object"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("demo_task.json: 10 tasks checked, all valid"), std::string::npos) << bad.out;
    EXPECT_EQ(Testing::Shell(Tool() + " >/dev/null 2>&1").status, 2);

    // A folder is no level file, and saying so is not "cannot be found".
    const std::string folder = data.Path().string();
    Testing::ShellOutput dir = Testing::Shell(Tool() + " check " + folder);
    EXPECT_EQ(dir.status, 2);
    EXPECT_EQ(dir.out, folder + ": (root): error: cannot read " + folder + ": it is a folder, not a file\n" + folder +
                           ": (root): error: The level data asset " + folder +
                           " cannot be read: it is a folder, not a file\n");
}

TEST_F(LevelTool, DotShowsStatesTransitionsAndCurrentStates)
{
    // The suffix ":score" marks a score state and is not part of its name, so the state is called
    // "open" below.
    Task("door", {"shut", "open:score", "ajar"});
    At("door").currentStateID = "open";
    At("door").prevStateID = "shut";
    Add("door", {.prevStateID = "shut", .nextStateID = "open", .condition = "key.\"x\\", .priority = 2});
    // Both directions hang on the same condition "a", so the way back can never be taken; the
    // writer draws one red edge for the pair and says so.
    Add("door", {.prevStateID = "open",
                 .nextStateID = "ajar",
                 .triggerType = TaskData::Auto,
                 .mutual = true,
                 .condition = "a",
                 .condition1 = "a"});
    // Neither "<prev>" nor "gone" is a state of the door, so each gets an extra node, x0 and x1 in
    // the order of the transitions; only the unknown name is drawn as an error.
    Add("door", {.prevStateID = "ajar", .nextStateID = "<prev>"});
    Add("door", {.prevStateID = "ajar", .nextStateID = "gone"});
    Task("door/lock", {});
    std::string dot = Oskelle::LevelDataDot::Write(level);
    // A substring search, so neither the order of the lines nor extra lines matter. In the node
    // names door is t1 with states s0 to s2, and door/lock is t2.
    auto has = [&](const std::string& line) { return dot.find(line) != std::string::npos; };
    EXPECT_TRUE(has("digraph \"test_level\" {"));
    EXPECT_TRUE(has("    label=\"door\"; style=\"rounded\"; color=\"#888888\";"));
    EXPECT_TRUE(has("\"t1_s0\" [label=\"shut\", style=\"rounded,dashed\"];"));
    EXPECT_TRUE(has("\"t1_s1\" [label=\"open\\n[score]\", style=\"rounded,filled,bold\", fillcolor=\"#ffd966\"];"));
    EXPECT_TRUE(has("\"t1_s0\" -> \"t1_s1\" [label=\"priority 2\\nif key.\\\"x\\\\\"];"));
    EXPECT_TRUE(has("\"t1_s1\" -> \"t1_s2\" [label=\"if a\\nback: never (dead lock)\", style=dashed, dir=both, "
                    "color=red, fontcolor=red];"));
    EXPECT_TRUE(has("\"t1_x0\" [label=\"<prev>\", shape=plaintext];"));
    EXPECT_TRUE(has("\"t1_x1\" [label=\"gone ?\", color=red, fontcolor=red, style=\"rounded,dashed\"];"));
    EXPECT_TRUE(has("\"t2_none\" [label=\"(no states)\", shape=plaintext];"));
}

TEST_F(LevelTool, ShippedDemoLevelPlaysThrough)
{
    auto demo = LevelData::LoadAssetFile(DemoAsset);
    ASSERT_TRUE(demo);
    demo->ResetData();
    // Looks the task up anew on each call, so it gives the state after the latest trigger. The
    // path must exist, as the result is dereferenced unchecked.
    auto at = [&](const char* path) { return demo->GetTaskDataFromPath(path)->currentStateID; };
    auto task = [&](const char* path) { return demo->GetTaskDataFromPath(path); };

    // The gate opens only on a lit lantern and a full can; the can is filled once it is held.
    EXPECT_FALSE(demo->Trigger(task("gate"), "go", true));
    EXPECT_TRUE(demo->Trigger(task("lantern"), "lit", true));
    EXPECT_TRUE(demo->Trigger(task("CAN"), "hold", true));
    EXPECT_FALSE(demo->Trigger(task("gate"), "go", true)) << "an empty can does not open the gate";
    EXPECT_TRUE(demo->Trigger(task("CAN"), "full", true));
    EXPECT_TRUE(demo->Trigger(task("gate"), "go", true));

    // The colander stays on its branch until the sunflower is tall, which uses the water up.
    EXPECT_FALSE(demo->Trigger(task("COLANDER"), "fallen", true));
    // One trigger changes two tasks: the can goes from full to used without being triggered
    // itself.
    EXPECT_TRUE(demo->Trigger(task("bed/sunflower"), "tall", true));
    EXPECT_EQ(at("CAN"), "used");
    EXPECT_TRUE(demo->Trigger(task("COLANDER"), "fallen", true));
    EXPECT_TRUE(demo->Trigger(task("COLANDER"), "hold", true));

    // The way on opens by itself once the colander and the torch are both held, and stays open.
    EXPECT_EQ(at("exit"), "waiting");
    // The colander is already held, so the torch is the last thing missing, and the exit moves on
    // within this call.
    EXPECT_TRUE(demo->Trigger(task("TORCH"), "hold", true));
    EXPECT_EQ(at("exit"), "go");

    EXPECT_TRUE(demo->Trigger(task("words"), "playing", true));
    EXPECT_TRUE(demo->Trigger(task("words"), "spelled", true));
    // Three triggers were refused above, so a refusal must not log an error or a warning.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
}

} // namespace
