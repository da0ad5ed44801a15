/*
 * Each test builds a small task tree in memory, runs LevelSolver::Solve on it and compares the
 * returned Solution with a result worked out by hand. Task must come before Add for the same path,
 * because Add writes through the task it looks up, and Exit does both for the task that ends the
 * level. A move is written as "path.state" and stands for one trigger. Auto transitions follow
 * within the move that makes their condition true, so they add no entry to a move list.
 */
#include "leveldata/LevelSolver.h"
#include "leveldata/LevelTestSupport.h"

using Oskelle::LevelData;
using Oskelle::LevelSolver;
using Oskelle::TaskData;
using Moves = LevelSolver::Moves;

namespace
{

class LevelSolverTest : public Testing::LevelTest
{
protected:
    /// The exit finishes the level: by a trigger when `byTrigger`, else by itself once `condition` holds.
    void Exit(const std::string& condition, bool byTrigger)
    {
        // The tag after the colon, finished, marks the state that the solver reports as the
        // finish; the id alone has no such role.
        Task("exit", {"waiting", "done:finished"});
        // With Event the exit costs a move of its own and shows up as "exit.done" in the finish;
        // with Auto it is absent from the moves.
        Add("exit", {.prevStateID = "waiting",
                     .nextStateID = "done",
                     .triggerType = byTrigger ? TaskData::Event : TaskData::Auto,
                     .condition = condition});
    }
};

TEST_F(LevelSolverTest, BurningTheBridgeIsADeadEndAndTheShortestFinishAvoidsIt)
{
    Task("bridge", {"intact", "burnt"});
    // No condition guards the burning, so it can be done before or after the key is taken, which
    // is what gives two dead states.
    Add("bridge", {.prevStateID = "intact", .nextStateID = "burnt"});
    Task("key", {"hidden", "taken:score"});
    Add("key", {.prevStateID = "hidden", .nextStateID = "taken"});
    Exit("bridge.intact && key.taken", true);

    LevelSolver::Solution s = LevelSolver::Solve(level);
    // Dead ends are only judged after a full search, so the checks below rest on this one.
    EXPECT_FALSE(s.cut);
    EXPECT_TRUE(s.finishable);
    EXPECT_EQ(s.finish, (Moves{"key.taken", "exit.done"}));
    EXPECT_EQ(s.finishState, "exit.done");
    // Burning first or after taking the key: two moves into the two dead states.
    EXPECT_EQ(s.deadEndStates, 2u);
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(s.deadEnds.size(), 2u);
    EXPECT_EQ(s.deadEnds[0].moves, (Moves{"bridge.burnt"}));
    EXPECT_EQ(s.deadEnds[0].changed, (std::vector<std::string>{"bridge.burnt"}));
    // Taking the key after burning leads from one dead state to the other. That is not a new way
    // in, so only the two burning moves are listed.
    EXPECT_EQ(s.deadEnds[1].moves, (Moves{"key.taken", "bridge.burnt"}));
    EXPECT_FALSE(s.IsSound());
    // The task count is one more than the three tasks added here. The five states are the start,
    // key taken, bridge burnt, both, and the level done. In brackets stand the states that differ
    // from the start, and the last line shows that their order is not that of the moves.
    EXPECT_EQ(s.Report(), "test_level: 4 tasks, 5 states reached\n"
                          "  score key.taken: reachable in 1 trigger: key.taken\n"
                          "  finish exit.done: 2 triggers: key.taken, exit.done\n"
                          "  dead ends: 2 states, entered by 2 moves\n"
                          "  dead end after 1 trigger: bridge.burnt (then bridge.burnt)\n"
                          "  dead end after 2 triggers: key.taken, bridge.burnt (then bridge.burnt, key.taken)\n");
    // The caller's level and platform are as they were; no level data file was written.
    EXPECT_EQ(At("bridge").currentStateID, "intact");
    // The platform is static and shared by all levels, so a value left behind by Solve would
    // outlive this level.
    EXPECT_FALSE(LevelData::platform.inPlay);
    EXPECT_FALSE(std::filesystem::exists(level.FilePath()));
}

TEST_F(LevelSolverTest, AScoreStateBehindAConditionThatNeverHoldsIsUnreachable)
{
    // The fuse gets no transition at all, so it stays blown and the lamp's condition cannot come
    // true.
    Task("fuse", {"blown", "fixed"});
    Task("lamp", {"off", "on:score"});
    Add("lamp", {.prevStateID = "off", .nextStateID = "on", .condition = "fuse.fixed"});
    Task("bell", {"quiet", "rung:score"});
    Add("bell", {.prevStateID = "quiet", .nextStateID = "rung"});
    Exit("bell.rung", false);

    LevelSolver::Solution s = LevelSolver::Solve(level);
    ASSERT_EQ(s.scores.size(), 2u);
    // Scores that were not reached are listed too, with reachable set to false.
    EXPECT_EQ(s.scores[0].name, "lamp.on");
    EXPECT_FALSE(s.scores[0].reachable);
    EXPECT_TRUE(s.scores[1].reachable);
    // The exit follows by itself once the bell rings: settling is part of the move.
    EXPECT_EQ(s.finish, (Moves{"bell.rung"}));
    EXPECT_EQ(s.deadEndStates, 0u);
    // There is no dead end and the level can be finished, yet one unreachable score is enough to
    // make it unsound.
    EXPECT_FALSE(s.IsSound());
    EXPECT_NE(s.Report().find("  score lamp.on: unreachable\n"), std::string::npos) << s.Report();
}

TEST_F(LevelSolverTest, ConditionsAcrossTasksAndRelativeNamesGateTheMoves)
{
    Task("room", {"dark", "lit"});
    Add("room", {.prevStateID = "dark", .nextStateID = "lit"});
    Task("room/key", {"hidden", "visible", "taken:score"});
    // PARENT is resolved from the task that owns the condition, here room/key, so it means room.
    // The key becomes visible within the move that lights the room.
    Add("room/key",
        {.prevStateID = "hidden", .nextStateID = "visible", .triggerType = TaskData::Auto, .condition = "PARENT.lit"});
    Add("room/key", {.prevStateID = "visible", .nextStateID = "taken"});
    Task("door", {"locked", "open:score"});
    // A full path with a slash works in a condition as well; the dot separates the path from the
    // state.
    Add("door", {.prevStateID = "locked", .nextStateID = "open", .condition = "room/key.taken"});
    Exit("door.open", false);

    LevelSolver::Solution s = LevelSolver::Solve(level);
    EXPECT_TRUE(s.IsSound()) << s.Report();
    EXPECT_EQ(s.finish, (Moves{"room.lit", "room/key.taken", "door.open"}));
    ASSERT_EQ(s.scores.size(), 2u);
    // The top-level door comes before the nested room/key, although it was added later.
    EXPECT_EQ(s.scores[0].name, "door.open");
    EXPECT_EQ(s.scores[1].moves, (Moves{"room.lit", "room/key.taken"}));
    // The reset tree, the lit room with the key shown by itself, the key taken, the door open and the level done.
    EXPECT_EQ(s.states, 4u);
}

TEST_F(LevelSolverTest, AMutualPairIsWalkedBothWaysAndTheBoundStopsTheSearch)
{
    Task("switch", {"off", "on"});
    // One mutual transition gives both directions, so no second Add is needed for switching off.
    Add("switch", {.prevStateID = "off", .nextStateID = "on", .mutual = true});
    Task("lamp", {"off", "on"});
    // For a mutual transition, condition guards the way from off to on and condition1 the way
    // back. The lamp thus follows the switch in both directions.
    Add("lamp", {.prevStateID = "off",
                 .nextStateID = "on",
                 .triggerType = TaskData::Auto,
                 .mutual = true,
                 .condition = "switch.on",
                 .condition1 = "switch.off"});
    Task("door", {"shut", "open:score"});
    Add("door", {.prevStateID = "shut", .nextStateID = "open", .condition = "lamp.on"});
    // The exit wants the door open and the light off again: the switch goes on and back.
    Exit("door.open && lamp.off", false);

    LevelSolver::Solution s = LevelSolver::Solve(level);
    EXPECT_TRUE(s.IsSound()) << s.Report();
    // The third move turns the switch off, the lamp follows, and only then does the exit's
    // condition hold, all within that move.
    EXPECT_EQ(s.finish, (Moves{"switch.on", "door.open", "switch.off"}));

    // The start and the state with switch and lamp on already fill the bound of 2. The open door
    // would be a third state, so neither the score nor the finish is found.
    LevelSolver::Solution cut = LevelSolver::Solve(level, {.maxStates = 2});
    EXPECT_TRUE(cut.cut);
    // The same level was sound when searched in full: a cut search proves nothing, so it does not
    // count as sound.
    EXPECT_FALSE(cut.IsSound());
    EXPECT_EQ(cut.Report(), "test_level: 5 tasks, 2 states reached, search stopped at the bound of 2 states\n"
                            "  score door.open: not reached within the bound\n"
                            "  finish: not reached within the bound\n"
                            "  dead ends: not judged, the search did not finish\n");
}

TEST_F(LevelSolverTest, TheSearchEndsWithTheLevelAndReportsWhatTheLogicLoggedOnce)
{
    // Nothing is searched past the finish, so the exit's way back is never taken.
    Exit("", true);
    // This leads back from the finished state, so a search that went on there would have a move to
    // take.
    Add("exit", {.prevStateID = "done", .nextStateID = "waiting"});
    Task("valve", {"shut", "open"});
    // No task called pipe exists, so evaluating this condition logs the error expected below and
    // the valve stays shut.
    Add("valve", {.prevStateID = "shut", .nextStateID = "open", .condition = "pipe.full"});

    LevelSolver::Solution s = LevelSolver::Solve(level);
    EXPECT_EQ(s.finish, (Moves{"exit.done"}));
    // The start and the finished level; the valve adds no third state.
    EXPECT_EQ(s.states, 2u);
    EXPECT_EQ(s.messages,
              (std::vector<std::string>{"error: valve is tring to access to state:  pipe.full which is not defined!"}));
}

} // namespace
