/*
 * Checks how LevelData stores its tasks as a tree and reads names and transitions from it, without
 * running any trigger. The tests fill the fixture's level by path, call one group of operations
 * and look the tasks up again by path to see the result. Resolving a name relative to a task
 * underlies both the rewriting of conditions and the state variables, so those tests build on the
 * same small tree of rooms. Lists are compared element by element, so their order is part of what
 * is checked. Where an operation skips or refuses something, the captured log is compared too.
 */
#include "leveldata/LevelTestSupport.h"

using Engine::Log;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

using Strings = std::vector<std::string>;

// Adds one shared tree to the level fixture; a test that needs another shape builds its own
// instead of calling Rooms.
class LevelDataTree : public Testing::LevelTest
{
protected:
    /// root → room (key, door (lock)), hall (lamp)
    void Rooms()
    {
        // Parents are added before their children, and a task starts in the first state of its
        // list, so the room is dark and the door shut.
        Task("room", {"dark", "lit"});
        Task("room/key", {"hidden", "taken"});
        Task("room/door", {"shut", "open", "locked"});
        Task("room/door/lock", {"open", "shut"});
        Task("hall", {"idle"});
        // The text after the colon becomes the state's tag, here two words, "score hold", on the
        // state "on".
        Task("hall/lamp", {"off", "on:score hold"});
    }
};

TEST_F(LevelDataTree, PathsAreBuiltAndSplitAtSlashes)
{
    // An empty parent adds no slash, so tasks directly below the root have paths without a leading
    // "/".
    EXPECT_EQ(LevelData::GetValidatePath("", "door"), "door");
    EXPECT_EQ(LevelData::GetValidatePath("room", "door"), "room/door");
    EXPECT_EQ(LevelData::GetParentPath("room/door/lock"), "room/door");
    // A top-level task and the root itself both give "", so a walk upwards cannot tell by this
    // result alone that it has passed the root.
    EXPECT_EQ(LevelData::GetParentPath("room"), "");
    EXPECT_EQ(LevelData::GetParentPath(""), "");
    EXPECT_EQ(LevelData::GetTaskIDFromPath("room/door"), "door");
    EXPECT_EQ(LevelData::GetTaskIDFromPath("room"), "room");
    // The result has one entry for each path, in the same order, and an empty path keeps its place
    // as an empty ID.
    EXPECT_EQ(LevelData::GetTaskIDsFromPaths({"a/b", "c", ""}), (Strings{"b", "c", ""}));
    // A null task gives the same text as the root's path.
    EXPECT_EQ(LevelData::GetPath(nullptr), "");
}

TEST_F(LevelDataTree, LookupWalksDownByTaskID)
{
    Rooms();
    // The empty path is the root object itself, not a copy, so changes through the pointer reach
    // the tree.
    EXPECT_EQ(level.GetTaskDataFromPath(""), &level.rootTask);
    EXPECT_EQ(level.GetTaskDataFromPath("room/door/lock")->taskID, "lock");
    EXPECT_EQ(level.GetTaskDataFromPath("room/ghost"), nullptr);
    EXPECT_EQ(level.GetTaskDataFromPath("room/door/lock/deeper"), nullptr);
    // A trailing slash is not ignored: "room" exists, yet "room/" finds nothing.
    EXPECT_EQ(level.GetTaskDataFromPath("room/"), nullptr);
    EXPECT_TRUE(level.IsTaskDataExistedFromPath("hall/lamp"));
    // A bare ID is not searched for deeper in the tree; the lamp is found only by its full path.
    EXPECT_FALSE(level.IsTaskDataExistedFromPath("lamp"));
}

TEST_F(LevelDataTree, SetTaskDataToPathCreatesParentsAndReplacesKeepingChildren)
{
    // Neither "a" nor "a/b" exists yet, so setting "a/b/c" has to create both on the way down.
    TaskData c;
    c.taskID = "c";
    c.parentPath = "a/b";
    level.SetTaskDataToPath(c, "a/b/c");
    const TaskData* a = level.GetTaskDataFromPath("a");
    const TaskData* b = level.GetTaskDataFromPath("a/b");
    // Stops the test here if a parent was not created, because the next lines dereference both
    // pointers.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parentPath, "");
    EXPECT_EQ(b->parentPath, "a");
    // Parents created on the way carry a path and an ID but no states.
    EXPECT_TRUE(a->states.empty() && b->states.empty());
    EXPECT_EQ(b->childrenTaskData.at(0).taskID, "c");

    // Gives "b" a sibling, without which the move behind the siblings could not be seen in the
    // order of the paths.
    TaskData d;
    d.taskID = "d";
    d.parentPath = "a";
    level.SetTaskDataToPath(d, "a/d");
    // Replacing a/b keeps its subtree under the new node, which moves behind its siblings; the caller's
    // taskID and parentPath stay.
    TaskData newB;
    newB.taskID = "b";
    newB.parentPath = "set-by-caller";
    newB.states = {{.stateID = "fresh"}};
    level.SetTaskDataToPath(newB, "a/b");
    // Before the replacement the order was b, d; the replaced node is now last.
    EXPECT_EQ(level.GetAllChildPaths("a"), (Strings{"a/d", "a/b"}));
    EXPECT_EQ(level.GetTaskDataFromPath("a/b")->states.at(0).stateID, "fresh");
    EXPECT_EQ(level.GetTaskDataFromPath("a/b")->parentPath, "set-by-caller");
    // The new node was passed in without children, so "c" can only have come from the node it
    // replaced.
    EXPECT_NE(level.GetTaskDataFromPath("a/b/c"), nullptr);

    // Removing a task takes its whole subtree along: "a/b/c" is gone from the list as well.
    level.RemoveTaskDataFromPath("a/b");
    EXPECT_EQ(level.GetTaskDataFromPath("a/b"), nullptr);
    EXPECT_EQ(level.GetAllPaths(), (Strings{"", "a", "a/d"}));
    level.RemoveTaskDataFromPath("");        // the root has no parent to be removed from
    level.RemoveTaskDataFromPath("a/ghost"); // nothing there
    EXPECT_EQ(level.GetAllPaths(), (Strings{"", "a", "a/d"}));
}

TEST_F(LevelDataTree, ListsPathsBreadthFirst)
{
    Rooms();
    // The lock comes last although it hangs below the first room, because a whole level is listed
    // before the next one begins.
    EXPECT_EQ(level.GetAllPaths(),
              (Strings{"", "room", "hall", "room/key", "room/door", "hall/lamp", "room/door/lock"}));
    EXPECT_EQ(level.GetAllChildPaths("room"), (Strings{"room/key", "room/door"}));
    // A path that names no task gives an empty list, not an error.
    EXPECT_EQ(level.GetAllChildPaths("ghost"), Strings{});
    // The task that was asked about is listed among its own siblings.
    EXPECT_EQ(level.GetAllSiblingPaths("room/door"), (Strings{"room/key", "room/door"}));
    EXPECT_EQ(level.GetAllSiblingPaths("hall"), (Strings{"room", "hall"}));
    // A parent that is not found falls back to the root's children, listed under the missing parent's path.
    EXPECT_EQ(level.GetAllSiblingPaths("ghost/x"), (Strings{"ghost/room", "ghost/hall"}));
    // The root's empty path comes first, then the children; the room itself is not in the list.
    EXPECT_EQ(level.GetAllValidPathsFromPath("room"), (Strings{"", "room/key", "room/door"}));
    EXPECT_EQ(level.GetAllValidPathsFromPath(""), (Strings{"", "room", "hall"}));

    std::vector<std::string> visited;
    level.BreadthFirstTraversal(level.GetTaskDataFromPath("room"),
                                [&](TaskData& t) { visited.push_back(LevelData::GetPath(&t)); });
    EXPECT_EQ(visited, (Strings{"room", "room/key", "room/door", "room/door/lock"}));
    // The callback fails the test as soon as it is called, so a null start must visit nothing.
    level.BreadthFirstTraversal(static_cast<TaskData*>(nullptr), [&](TaskData&) { FAIL(); });
}

TEST_F(LevelDataTree, StatesAndTagsAreFoundByIDAndSubstring)
{
    Rooms();
    // Both states carry the tag, which makes this task appear twice in the tag search below.
    Task("inventory1", {"empty:hold", "full:hold"});
    const TaskData* lamp = level.GetTaskDataFromPath("hall/lamp");
    EXPECT_EQ(LevelData::GetState(lamp, "on")->tag, "score hold");
    EXPECT_EQ(LevelData::GetState(lamp, "dim"), nullptr);
    EXPECT_EQ(LevelData::GetCurrentState(lamp)->stateID, "off");
    EXPECT_TRUE(LevelData::IsStateContainTag(lamp, "on", "score"));
    EXPECT_FALSE(LevelData::IsStateContainTag(lamp, "off", "score"));
    // A null task has no states, so the question is answered with false instead of a crash.
    EXPECT_FALSE(LevelData::IsStateExisted(nullptr, "on"));
    EXPECT_EQ(LevelData::GetAllStateID(lamp), (Strings{"off", "on"}));
    // Listed once for every state whose tag holds the word, breadth first.
    std::vector<std::string> held;
    for (TaskData* t : level.GetAllTaskDataWithTag("hold"))
        held.push_back(LevelData::GetPath(t));
    EXPECT_EQ(held, (Strings{"inventory1", "inventory1", "hall/lamp"}));
    // The list is fixed and does not depend on the tree, which holds only inventory1 here.
    EXPECT_EQ(LevelData::AllInventoryTaskID(), (Strings{"inventory1", "inventory2", "inventory3"}));

    // One transition on a room and one on its child show that the deletion reaches nested tasks,
    // not just the top level.
    Add("room", {.prevStateID = "dark", .nextStateID = "lit"});
    Add("room/door", {.prevStateID = "shut", .nextStateID = "open"});
    level.DeteteTransitionAll();
    EXPECT_TRUE(At("room").transitionList.empty() && At("room/door").transitionList.empty());
}

TEST_F(LevelDataTree, NamesResolveRelativeToTheTask)
{
    Rooms();
    const TaskData* door = level.GetTaskDataFromPath("room/door");
    struct Case
    {
        const TaskData* task;
        const char* name;
        const char* full;
    };
    // The first part is tried against the task's own ID, its parent, siblings and children. From
    // the door, "key.taken" finds the sibling and gives "room/key.taken", while "lock.shut" finds
    // the child. A name that matches nothing near, or has more than one dot, stays as written. The
    // root's path is empty, so its own state "go" becomes ".go", and a top-level task's ".go"
    // gives the same.
    const Case cases[] = {
        {door, "open", "room/door.open"},
        {door, "THIS.open", "room/door.open"},
        {door, "PARENT.lit", "room.lit"},
        {door, ".lit", "room.lit"},
        {door, "room.lit", "room.lit"},
        {door, "key.taken", "room/key.taken"},
        {door, "lock.shut", "room/door/lock.shut"},
        {door, "hall/lamp.on", "hall/lamp.on"},
        {door, "a.b.c", "a.b.c"},
        {door, "door.open", "room/door.open"},
        {door, "THIS/lock.shut", "door/lock.shut"}, // THIS became "door": a full path that names no task
        {&level.rootTask, "go", ".go"},
        {&level.rootTask, "room.lit", "room.lit"},
        {level.GetTaskDataFromPath("room"), ".go", ".go"},
        {nullptr, "open", "open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(level.GetValidVariableString(c.task, c.name), c.full) << c.name;

    // A task with its parent's ID: "THIS" becomes that ID, which names the parent first.
    Task("room/door/door", {"x"});
    // The state "x" belongs to the inner door, but the resolved name points at the outer one.
    EXPECT_EQ(level.GetValidVariableString(level.GetTaskDataFromPath("room/door/door"), "THIS.x"), "room/door.x");
}

TEST_F(LevelDataTree, ConditionsAreScannedAndRewrittenOccurrenceByOccurrence)
{
    // Each condition is paired with the names found in it, in reading order and with repeats kept;
    // a word that begins with a digit, such as "1abc", is no name.
    struct Case
    {
        const char* condition;
        Strings names;
    };
    const Case cases[] = {
        {"key.taken && !THIS.locked", {"key.taken", "THIS.locked"}},
        {"open && door.open", {"open", "door.open"}},
        {"a/b.c||(d)==e", {"a/b.c", "d", "e"}},
        {"x. && y/", {"x", "y"}}, // a trailing "." or "/" is given back to reach a word boundary
        {"1abc _z9 a1.2b", {"_z9", "a1.2b"}},
        {"open && open", {"open", "open"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelData::GetDependentVariableStrings(c.condition), c.names) << c.condition;

    Rooms();
    const TaskData* door = level.GetTaskDataFromPath("room/door");
    // Only the names change; operators, spaces and the "!" stay where they were.
    EXPECT_EQ(level.GetValidCondition(door, "key.taken && !THIS.locked"), "room/key.taken && !room/door.locked");
    // Each occurrence is rewritten once, in its place. Replacing the text "open" everywhere would
    // also hit the second name and turn "door.open" into "door.room/door.open".
    EXPECT_EQ(level.GetValidCondition(door, "open && door.open"), "room/door.open && room/door.open");
    EXPECT_EQ(level.GetValidDependentVariableStrings(door, "(open||lock.shut)"),
              (Strings{"room/door.open", "room/door/lock.shut"}));
    // Slashes and dots both become underscores, so that a whole path with its state reads as a
    // single identifier in the expression.
    EXPECT_EQ(LevelData::MakeComputerable("room/door.open && .lit"), "room_door_open && _lit");
}

TEST_F(LevelDataTree, StateVariablesCoverEveryStateAndSkipPathsThatCannotBeFoundAgain)
{
    Task("room", {"dark", "lit"});
    At("room").currentStateID = "lit";
    using SB = LevelData::StringBool;
    // One entry for each state, true only for the current one; the root has no states here and
    // adds nothing.
    EXPECT_EQ(level.GetAllStateVariables(), (std::vector<SB>{{"room.dark", false}, {"room.lit", true}}));

    // A task ID holding "/" gives a path that no lookup finds again.
    TaskData odd;
    odd.taskID = "x/y";
    odd.states = {{.stateID = "s"}};
    // Pushed straight into the root's children, because setting it by path would split the ID at
    // the slash.
    level.rootTask.childrenTaskData.push_back(odd);
    // The two variables of the room remain; the state "s" is left out, since looking up "x/y"
    // searches for a task "x" first.
    EXPECT_EQ(level.GetAllStateVariables().size(), 2u);
    EXPECT_TRUE(log.Has(Log::Level::Error, "path x/y is invalid "));
}

TEST_F(LevelDataTree, TransitionListsIncludeMutualReversesWithPriorityZero)
{
    Task("box", {"a", "b", "c"});
    // An event transition that works both ways: "x" guards a to b and "y" guards the way back.
    Add("box",
        {.prevStateID = "a", .nextStateID = "b", .mutual = true, .condition = "x", .condition1 = "y", .priority = 5});
    // Automatic in both directions under the same condition: if "p" held, the task would swap
    // between b and c without end.
    Add("box", {.prevStateID = "b",
                .nextStateID = "c",
                .triggerType = 1,
                .mutual = true,
                .condition = "p",
                .condition1 = "p"});
    // Also automatic both ways, but with different conditions, so its reverse is allowed.
    Add("box", {.prevStateID = "c",
                .nextStateID = "a",
                .triggerType = 1,
                .mutual = true,
                .condition = "p",
                .condition1 = "q",
                .priority = 2});
    const TaskData* box = level.GetTaskDataFromPath("box");

    // Leaving b are the reverse of the first transition, with its two conditions swapped and the
    // priority 5 replaced by 0, and the second transition as written.
    auto leavingB = level.GetTransitionsWithPrevStateID(box, "b");
    ASSERT_EQ(leavingB.size(), 2u);
    EXPECT_EQ(leavingB[0], (TaskData::Transition{.prevStateID = "b",
                                                 .nextStateID = "a",
                                                 .mutual = true,
                                                 .condition = "y",
                                                 .condition1 = "x",
                                                 .priority = 0}));
    EXPECT_EQ(leavingB[1], box->transitionList[1]);
    // The reverse of the second transition leaves c, not b, so this query never considers it and
    // logs nothing.
    EXPECT_EQ(log.Count(Log::Level::Error), 0u);

    // The automatic reverse with equal conditions is not offered, and says so each time it is looked at.
    auto leavingC = level.GetTransitionsWithPrevStateID(box, "c");
    ASSERT_EQ(leavingC.size(), 1u);
    EXPECT_EQ(leavingC[0], box->transitionList[2]);
    level.GetTransitionsWithPrevStateID(box, "c");
    EXPECT_EQ(log.Texts(Log::Level::Error),
              (Strings{"box:transition: c<->bis auto mutal trigger that may caluse dead lock ",
                       "box:transition: c<->bis auto mutal trigger that may caluse dead lock "}));

    log.Clear();
    // Only the first transition enters b. The reverse of the second would enter it too, but is
    // refused, and this query words its message differently from the one above.
    auto enteringB = level.GetTransitionsWithNextState(box, "b");
    ASSERT_EQ(enteringB.size(), 1u);
    EXPECT_EQ(enteringB[0], box->transitionList[0]);
    EXPECT_EQ(log.Texts(Log::Level::Error),
              (Strings{"box transition: c<->b is auto mutal trigger that may caluse dead lock "}));
    // Reverse of c→a (automatic, conditions differ) enters c from a.
    auto enteringC = level.GetTransitionsWithNextState(box, "c");
    // The second transition enters c as written, followed by the reverse of the third, which
    // starts at a and takes "q" as its condition.
    ASSERT_EQ(enteringC.size(), 2u);
    EXPECT_EQ(enteringC[1].prevStateID, "a");
    EXPECT_EQ(enteringC[1].condition, "q");
    EXPECT_EQ(enteringC[1].priority, 0);
    // The current-state forms.
    EXPECT_EQ(level.GetNextTransitions(box), level.GetTransitionsWithPrevStateID(box, "a"));
    EXPECT_EQ(level.GetPrevTransitions(box), level.GetTransitionsWithNextState(box, "a"));
    EXPECT_TRUE(level.GetNextTransitions(nullptr).empty());

    // An automatic mutual transition with a condition missing offers no reverse either.
    Add("box", {.prevStateID = "a", .nextStateID = "c", .triggerType = 1, .mutual = true, .condition = "p"});
    log.Clear();
    // Only the written transition from c to a is left; the new one's reverse runs the same way but
    // is dropped.
    EXPECT_EQ(level.GetTransitionsWithPrevStateID(box, "c").size(), 1u);
    EXPECT_TRUE(log.Has(Log::Level::Error, "box:transition: c<->ais auto mutal trigger that may caluse dead lock "));
}

} // namespace
