/*
 * Checks how a level changes state. A trigger resolves the wanted state against the given task,
 * takes a matching transition or, when forced and none matches, sets the state directly, and
 * reports to the first callback. Settling then fires automatic transitions until none holds and
 * reports those to the second, after which the file is written once. The tests often assign
 * currentStateID directly to prepare a situation without triggering or settling. Returned values,
 * recorded changes, log lines and in-memory writes together show which of these steps took place.
 */
#include "engine/expr/Expression.h"
#include "leveldata/LevelTestSupport.h"

using Engine::Log;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

using Strings = std::vector<std::string>;
// Shortens the transition lists below; a transition without a trigger type waits for a trigger and
// is not fired by settling.
constexpr std::int32_t Auto = TaskData::Auto;

// Holds the room tree shared by many tests and the two lists that keep direct and settled changes
// apart.
class LevelDataTrigger : public Testing::LevelTest
{
protected:
    // Keeps the written texts in the fixture's list, so that a test can count them and compare
    // them with the level.
    LevelDataTrigger() { WritesInMemory(); }

    /// room (dark, lit) holds key (hidden, taken) and door (shut, open, locked); hall/lamp follows the door.
    void Rooms()
    {
        Task("room", {"dark", "lit"});
        Task("room/key", {"hidden", "taken"});
        Task("room/door", {"shut", "open", "locked"});
        Task("hall/lamp", {"off", "on"});
        // The one automatic transition of this tree: any change that opens the door should switch
        // the lamp on while settling.
        Add("hall/lamp",
            {.prevStateID = "off", .nextStateID = "on", .triggerType = Auto, .condition = "room/door.open"});
    }

    // Looks the door up anew on each call instead of keeping a pointer into the tree.
    TaskData& Door() { return At("room/door"); }
    // The first list takes changes the trigger made itself, the second those that followed from
    // settling.
    std::vector<std::string> changes0, changes1;
};

TEST_F(LevelDataTrigger, TriggerTowardTheCurrentStateDoesNothing)
{
    Rooms();
    // The door is already shut, so even a forced trigger returns false and neither calls back,
    // logs nor writes.
    EXPECT_FALSE(level.Trigger(&Door(), "shut", true, Recorder(changes0), Recorder(changes1)));
    EXPECT_TRUE(changes0.empty() && changes1.empty() && writes.empty());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelDataTrigger, ForcedTriggerWithoutTransitionSetsReportsAndSettles)
{
    Rooms();
    // The door has no transitions at all; the force flag is what lets the change happen.
    EXPECT_TRUE(level.Trigger(&Door(), "open", true, Recorder(changes0), Recorder(changes1)));
    EXPECT_EQ(Door().currentStateID, "open");
    EXPECT_EQ(Door().prevStateID, "shut");
    EXPECT_EQ(changes0, Strings{"room/door:open"});
    // The lamp was not triggered, it followed the open door, so it is reported to the second
    // callback alone.
    EXPECT_EQ(changes1, Strings{"hall/lamp:on"});
    EXPECT_EQ(log.Texts(Log::Level::Info),
              (Strings{"State Update: room/door[shut->open]", "State Update: hall/lamp[off->on]"}));
    // One whole-file write for the whole change, once it has settled.
    ASSERT_EQ(writes.size(), 1u);
    // The text equals the settled level, so it already contains the lamp's change and not just the
    // door's.
    EXPECT_EQ(writes.back(), level.ToJson());
}

TEST_F(LevelDataTrigger, BlockedTransitionStopsEvenAForcedTrigger)
{
    Rooms();
    Add("room/door", {.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken"});
    // Force helps only where no transition leads to the state. Here one exists and its condition
    // fails because the key is hidden, so the door stays shut, without a log line.
    EXPECT_FALSE(level.Trigger(&Door(), "open", true));
    EXPECT_EQ(Door().currentStateID, "shut");
    EXPECT_TRUE(log.Entries().empty());
    // Once the condition holds the transition is taken.
    At("room/key").currentStateID = "taken";
    EXPECT_TRUE(level.Trigger(&Door(), "open", false));
    EXPECT_EQ(Door().currentStateID, "open");
}

TEST_F(LevelDataTrigger, FailedTriggersLogWhatIsMissing)
{
    Rooms();
    // The triggers below are called on the room but name the door, which is found as the room's
    // child.
    const TaskData* room = &At("room");
    // Not forced, no transition toward the state.
    EXPECT_FALSE(level.Trigger(room, "door.open", false));
    EXPECT_TRUE(log.Has(Log::Level::Error, "room do not have transition from shut to state  door.open"));
    // A state the target does not have.
    EXPECT_FALSE(level.Trigger(room, "door.ajar", true));
    EXPECT_TRUE(
        log.Has(Log::Level::Error, "room Try to call door.Trigger(door.ajar),room do not have state: door.ajar"));
    // A target path that names no task: false, silently.
    log.Clear();
    EXPECT_FALSE(level.Trigger(room, "cellar/door.open", true));
    EXPECT_TRUE(log.Entries().empty());
    // None of the three failed triggers reached the write at the end of a change.
    EXPECT_TRUE(writes.empty());
}

TEST_F(LevelDataTrigger, FinishedTagFreezesTheTaskInPlayOnly)
{
    Rooms();
    // The first state is "shut", the one the door is in now.
    Door().states[0].tag = "finished";
    EXPECT_TRUE(level.Trigger(&Door(), "open", true)) << "outside play a finished state does not block";
    // Puts the door back into the finished state, so that the next check differs only in being in
    // play.
    level.Trigger(&Door(), "shut", true);

    // The platform is a static member, so this switch holds for every level, not just for this
    // one.
    LevelData::platform.inPlay = true;
    // The finished tag is stronger than force.
    EXPECT_FALSE(level.Trigger(&Door(), "open", true));
    EXPECT_EQ(Door().currentStateID, "shut");
    // Automatic transitions still apply to a finished task.
    Add("room/door", {.prevStateID = "shut", .nextStateID = "locked", .triggerType = Auto, .condition = "key.taken"});
    At("room/key").currentStateID = "taken";
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    EXPECT_EQ(Door().currentStateID, "locked");
    // Only a tag that is exactly "finished" freezes.
    Door().states[2].tag = "finished score";
    // The door is in "locked", whose tag merely contains the word among others, so the trigger
    // goes through.
    EXPECT_TRUE(level.Trigger(&Door(), "open", true));
}

TEST_F(LevelDataTrigger, SettlingTakesTheHighestPriorityThenListOrder)
{
    // Each row gives the priorities of the two written transitions, whether a reverse competes
    // with them, and the state that must win.
    struct Case
    {
        std::int32_t first, second;
        bool mutualReverseFirst;
        const char* expected;
    };
    // From "start": transitions to "one" and "two" with the given priorities; optionally a mutual
    // transition "back"→"start" listed before them, whose reverse (toward "back") has priority 0.
    const Case cases[] = {
        {1, 5, false, "two"},   {5, 1, false, "one"}, {3, 3, false, "one"},
        {-1, -2, true, "back"}, {0, 0, true, "back"}, {1, 0, true, "one"},
    };
    // With 0 and 0 the reverse wins because it is listed first; with 1 and 0 the transition to
    // "one" beats it. The written priority 9 does not carry over to the reverse, otherwise the
    // last row would end in "back" too.
    for (const Case& c : cases)
    {
        // Starts each case from an empty tree, so that no transitions of the previous case are
        // left.
        level.rootTask = {};
        Task("t", {"start", "one", "two", "back"});
        // The conditions differ, so the reverse is offered. It holds in "start", where "one" is
        // false, and the way back out of "back" needs "one" to be true, so the task does not
        // bounce.
        if (c.mutualReverseFirst)
            Add("t", {.prevStateID = "back",
                      .nextStateID = "start",
                      .triggerType = Auto,
                      .mutual = true,
                      .condition = "THIS.one",
                      .condition1 = "!THIS.one",
                      .priority = 9});
        Add("t", {.prevStateID = "start", .nextStateID = "one", .triggerType = Auto, .priority = c.first});
        Add("t", {.prevStateID = "start", .nextStateID = "two", .triggerType = Auto, .priority = c.second});
        level.UpdateAutoTrasitionStateDataAll(nullptr);
        // Shows that the task moved exactly once from "start" and did not pass through another
        // state.
        EXPECT_EQ(At("t").prevStateID, "start");
        EXPECT_EQ(At("t").currentStateID, c.expected) << c.first << " " << c.second;
    }
}

TEST_F(LevelDataTrigger, SettlingFiresOneTransitionAPassFromTheRoot)
{
    // b waits for a; a fires first although b is listed first, since each pass restarts from the root.
    Task("b", {"idle", "done"});
    Task("a", {"idle", "done"});
    // In the first pass this condition is false, so the search goes on to "a"; in the second pass
    // it holds.
    Add("b", {.prevStateID = "idle", .nextStateID = "done", .triggerType = Auto, .condition = "a.done"});
    Add("a", {.prevStateID = "idle", .nextStateID = "done", .triggerType = Auto});
    level.UpdateAutoTrasitionStateDataAll(Recorder(changes0));
    EXPECT_EQ(changes0, (Strings{"a:done", "b:done"}));
}

TEST_F(LevelDataTrigger, DeadLockedMutualReverseIsNeverTakenAndLoggedEachTime)
{
    // "x" has a single state, so "x.on" is true throughout and both directions of the transition
    // would hold all the time.
    Task("t", {"a", "b"});
    Add("t", {.prevStateID = "a",
              .nextStateID = "b",
              .triggerType = Auto,
              .mutual = true,
              .condition = "x.on",
              .condition1 = "x.on"});
    Task("x", {"on"});
    // Starts at the far end, where only the reverse could move the task.
    At("t").currentStateID = "b";
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    EXPECT_EQ(At("t").currentStateID, "b");
    // Each call makes one pass that changes nothing, and each pass looks at the refused reverse
    // once, which gives two errors.
    EXPECT_EQ(log.Count(Log::Level::Error), 2u);
    EXPECT_TRUE(log.Has(Log::Level::Error, "t:transition: b<->ais auto mutal trigger that may caluse dead lock "));
}

TEST_F(LevelDataTrigger, SettlingStopsAfter101PassesWithAWarning)
{
    const char* warning = "Too many loop count, maybe there is dead luck in task states.";
    // Two tasks that keep enabling each other.
    Task("a", {"a0", "a1"});
    Task("b", {"b0", "b1"});
    Add("a", {.prevStateID = "a0", .nextStateID = "a1", .triggerType = Auto, .condition = "b.b0"});
    Add("a", {.prevStateID = "a1", .nextStateID = "a0", .triggerType = Auto, .condition = "b.b1"});
    Add("b", {.prevStateID = "b0", .nextStateID = "b1", .triggerType = Auto, .condition = "a.a1"});
    Add("b", {.prevStateID = "b1", .nextStateID = "b0", .triggerType = Auto, .condition = "a.a0"});
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    // The limit is checked after a pass has run, so the last pass still makes its change: 101
    // passes, 101 changes.
    EXPECT_EQ(log.Count(Log::Level::Info), 101u);
    EXPECT_EQ(log.Texts(Log::Level::Warning), Strings{warning});

    // A chain of exactly 100 changes: the 101st pass finds nothing and still warns; 99 do not.
    for (int changes : {100, 99})
    {
        level.rootTask = {};
        std::vector<std::string> states;
        // Counts up to and including the number of changes, because a chain of 100 steps needs 101
        // states.
        for (int i = 0; i <= changes; ++i)
            states.push_back("s" + std::to_string(i));
        Task("chain", states);
        for (int i = 0; i < changes; ++i)
            Add("chain", {.prevStateID = states[i], .nextStateID = states[i + 1], .triggerType = Auto});
        log.Clear();
        level.UpdateAutoTrasitionStateDataAll(nullptr);
        EXPECT_EQ(At("chain").currentStateID, states.back());
        EXPECT_EQ(log.Count(Log::Level::Info), static_cast<size_t>(changes));
        EXPECT_EQ(log.Has(Log::Level::Warning, warning), changes == 100) << changes;
    }
}

TEST_F(LevelDataTrigger, PrevTargetsMoveBackToThePreviousState)
{
    Task("t", {"idle", "busy", "gone"});
    // Differs from the current state, so that the move to "<prev>" has somewhere to go.
    At("t").prevStateID = "gone";
    Add("t", {.prevStateID = "idle", .nextStateID = "<prev>"});
    // A request for "<prev>" matches only a transition written toward "<prev>"; the change reports the state.
    EXPECT_TRUE(level.Trigger(&At("t"), "<prev>", false, Recorder(changes0)));
    EXPECT_EQ(At("t").currentStateID, "gone");
    // The change also updates the previous state, so taking "<prev>" again would lead back to
    // "idle".
    EXPECT_EQ(At("t").prevStateID, "idle");
    EXPECT_EQ(changes0, Strings{"t:gone"});
    EXPECT_TRUE(log.Has(Log::Level::Info, "State Update: t[idle->gone]"));
    // A request naming the state itself does not match the "<prev>" transition.
    At("t").currentStateID = "idle";
    At("t").prevStateID = "busy";
    // "busy" is where "<prev>" would lead now, but the match is made on the written target, and
    // without force nothing else allows the change.
    EXPECT_FALSE(level.Trigger(&At("t"), "busy", false));
    EXPECT_TRUE(log.Has(Log::Level::Error, "t do not have transition from idle to state  busy"));
    // Written relative to THIS, the request still names the "<prev>" transition.
    EXPECT_TRUE(level.Trigger(&At("t"), "THIS.<prev>", false));
    EXPECT_EQ(At("t").currentStateID, "busy");
}

TEST_F(LevelDataTrigger, PrevEqualComparesThePreviousStateWithTheTransitionTarget)
{
    Task("t", {"idle", "busy", "other"});
    // The condition compares the task's previous state with "idle", the target of this very
    // transition.
    Add("t", {.prevStateID = "busy", .nextStateID = "idle", .triggerType = Auto, .condition = "THIS._prev_equal"});
    At("t").currentStateID = "busy";
    // "other" is not the target "idle", so the first settling leaves the task busy; with "idle" as
    // previous state the second one moves it.
    At("t").prevStateID = "other";
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    EXPECT_EQ(At("t").currentStateID, "busy");
    At("t").prevStateID = "idle";
    level.UpdateAutoTrasitionStateDataAll(nullptr);
    EXPECT_EQ(At("t").currentStateID, "idle");
    // _prev_equal of a path that names no task is undefined.
    At("t").transitionList[0].condition = "ghost._prev_equal";
    At("t").currentStateID = "busy";
    // An undefined name makes the condition false and is logged, instead of counting as a false
    // variable.
    EXPECT_FALSE(level.ComputeStateCondition(&At("t"), At("t").transitionList[0]));
    EXPECT_TRUE(log.Has(Log::Level::Error, "t is tring to access to state:  ghost._prev_equal which is not defined!"));
}

TEST_F(LevelDataTrigger, ConditionsReadStateVariablesResolvedAgainstTheTask)
{
    Rooms();
    TaskData::Transition t{.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken && !THIS.locked"};
    EXPECT_FALSE(level.ComputeStateCondition(&Door(), t));
    // The state is assigned directly, past any update function, and the next evaluation must still
    // see it.
    At("room/key").currentStateID = "taken";
    EXPECT_TRUE(level.ComputeStateCondition(&Door(), t));
    Door().currentStateID = "locked";
    EXPECT_FALSE(level.ComputeStateCondition(&Door(), t));
    // Repeated and nested identifiers evaluate like each occurrence resolved once.
    Door().currentStateID = "open";
    // The door is open and the room dark, so each of the first three parts is true, and the last
    // compares true with false.
    t.condition = "open && door.open && (open == door.open) && PARENT.dark != PARENT.lit";
    EXPECT_TRUE(level.ComputeStateCondition(&Door(), t));
    // An empty condition always holds.
    t.condition = "";
    EXPECT_TRUE(level.ComputeStateCondition(&Door(), t));
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(LevelDataTrigger, UndefinedNamesAndBrokenConditionsDoNotHold)
{
    Rooms();
    struct Case
    {
        const char* condition;
        const char* error;
    };
    // Names are checked before the text is parsed, so "true" and "and" are read as states of the
    // door. Columns count in the rewritten text: "room_door_open" has 14 characters, which puts
    // the "&" at column 16. For "open." the name found is "open", but the dot left behind turns
    // the identifier into "room_door_open_", for which no value was set.
    const Case cases[] = {
        {"true", "room/door is tring to access to state:  room/door.true which is not defined!"},
        {"open and shut", "room/door is tring to access to state:  room/door.and which is not defined!"},
        {"key.lost || open", "room/door is tring to access to state:  room/key.lost which is not defined!"},
        {"cellar/door.open", "room/door is tring to access to state:  cellar/door.open which is not defined!"},
        // A name cannot begin with "." in a condition: ".lit" reads as the task's own state "lit".
        {"!.lit", "room/door is tring to access to state:  room/door.lit which is not defined!"},
        {"open &&", "room/door: the condition \"open &&\" cannot be parsed: unexpected end of the expression"},
        {"open & shut", "room/door: the condition \"open & shut\" cannot be parsed: unexpected '&' at column 16"},
        {"open.", "room/door: the condition \"open.\" cannot be evaluated: the parameter 'room_door_open_' has no "
                  "value"},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        TaskData::Transition t{.prevStateID = "shut", .nextStateID = "open", .condition = c.condition};
        EXPECT_FALSE(level.ComputeStateCondition(&Door(), t)) << c.condition;
        // Comparing the whole list shows that evaluation stops at the first problem and logs it
        // once.
        EXPECT_EQ(log.Texts(Log::Level::Error), Strings{c.error});
    }
    // Through a trigger the broken condition blocks the transition without throwing.
    Add("room/door", {.prevStateID = "shut", .nextStateID = "open", .condition = "open &&"});
    // The broken condition counts as not holding, so the transition exists but is blocked, and
    // force does not help.
    EXPECT_FALSE(level.Trigger(&Door(), "open", true));
}

TEST_F(LevelDataTrigger, ConditionsAreParsedOnceWhenTheTreeIsCompiled)
{
    Rooms();
    Add("room/door", {.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken || PARENT.lit"});
    TaskData* door = level.GetTaskDataFromPath("room/door");
    TaskData* key = level.GetTaskDataFromPath("room/key");
    // Evaluated once before counting, so that any parsing needed for this tree is already done.
    level.ComputeStateCondition(door, door->transitionList.back());
    // The counter belongs to the expression class and not to this level, so only its difference
    // over the loop means anything.
    const auto parses = Engine::Expr::Expression::Parses();
    for (int i = 0; i < 5; ++i)
    {
        // Even rounds hide the key and odd rounds take it. The room stays dark, so the key alone
        // decides the result.
        level.DoUpdateState(key, i % 2 ? "taken" : "hidden", {});
        EXPECT_EQ(level.ComputeStateCondition(door, door->transitionList.back()), i % 2 == 1);
        // A copy of the transition, as GetNextTransitions gives, finds the compiled condition by its texts.
        const TaskData::Transition copy = door->transitionList.back();
        EXPECT_EQ(level.ComputeStateCondition(door, copy), i % 2 == 1);
    }
    // Ten evaluations and five state changes have parsed nothing.
    EXPECT_EQ(Engine::Expr::Expression::Parses(), parses);
}

TEST_F(LevelDataTrigger, NextTriggerFollowsTheBestEnabledEventTransition)
{
    Rooms();
    Add("room/door", {.prevStateID = "shut", .nextStateID = "locked", .triggerType = Auto});
    // Has the best priority but is blocked, because the key is still hidden.
    Add("room/door", {.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken", .priority = 2});
    Add("room/door", {.prevStateID = "shut", .nextStateID = "locked", .priority = 1});
    // The automatic transition is not a candidate; the enabled event transition with priority 1 is.
    EXPECT_TRUE(level.Trigger(&Door(), false, Recorder(changes0), Recorder(changes1)));
    EXPECT_EQ(Door().currentStateID, "locked");
    // The automatic transition leads to "locked" as well, but settling would have reported it to
    // the second list, so this entry proves that the event transition was taken.
    EXPECT_EQ(changes0, Strings{"room/door:locked"});

    // Nothing leaves "locked", and force has no state to set when none was named.
    EXPECT_FALSE(level.Trigger(&Door(), true));
    EXPECT_TRUE(log.Has(Log::Level::Error, "room/door.locked do not have transition defined to next stated!"));
    EXPECT_FALSE(level.Trigger(static_cast<TaskData*>(nullptr), true));
}

TEST_F(LevelDataTrigger, CallbacksMayTriggerFurtherChanges)
{
    Rooms();
    // The first callback opens the door from inside the change of the room; the lamp then settles on.
    std::vector<std::string> order;
    auto onRoom = [&](TaskData& t, const std::string& state)
    {
        order.push_back(LevelData::GetPath(&t) + ":" + state);
        if (state == "lit")
            level.Trigger(&t, "door.open", true, Recorder(order), Recorder(order));
    };
    EXPECT_TRUE(level.Trigger(&At("room"), "lit", true, onRoom, Recorder(order)));
    EXPECT_EQ(order, (Strings{"room:lit", "room/door:open", "hall/lamp:on"}));
    // A change is logged after its callback has returned, so the room, which changed first, is
    // logged last.
    EXPECT_EQ(log.Texts(Log::Level::Info),
              (Strings{"State Update: room/door[shut->open]", "State Update: hall/lamp[off->on]",
                       "State Update: room[dark->lit]"}));
    EXPECT_EQ(Door().currentStateID, "open");
    EXPECT_EQ(At("hall/lamp").currentStateID, "on");
}

TEST_F(LevelDataTrigger, TestAndScoreStatesRecordHistoryInPlay)
{
    Rooms();
    // Tags the state "open", so entering it is what records history below.
    Door().states[1].tag = "test score";
    level.sceneDataList = {{.sceneName = "demo_1", .touchPos = {1, 2, 3}}};
    level.scoreTasks = {"room.lit"};
    LevelData::platform.inPlay = true;
    LevelData::platform.activeSceneName = [] { return std::string("demo_1"); };

    // An entry that is already there, to show that the new snapshot is added behind it.
    level.historyList.push_back({.name = "INIT"});
    level.Trigger(&Door(), "open", true);
    ASSERT_EQ(level.historyList.size(), 2u);
    const Oskelle::StateHistory& checkpoint = level.historyList[1];
    EXPECT_EQ(checkpoint.name, "room/door.open");
    EXPECT_EQ(checkpoint.sceneName, "demo_1");
    EXPECT_EQ(checkpoint.entryName, "Default");
    EXPECT_EQ(checkpoint.scoreTasks, Strings{"room.lit"});
    EXPECT_EQ(checkpoint.sceneDataList.at(0).touchPos, Engine::Vector3()); // not kept by snapshots
    // The checkpoint is taken before the change, the resume point after it (the lamp settles later).
    // Breadth first: root, room, hall, room/key, room/door, hall/lamp.
    EXPECT_EQ(checkpoint.stateIDs.at(4), "room/door.shut;room/door.shut");
    EXPECT_EQ(level.currentHistory.name, "room/door.open");
    EXPECT_EQ(level.currentHistory.stateIDs.at(4), "room/door.shut;room/door.open");
    EXPECT_EQ(level.currentHistory.stateIDs.at(5), "hall/lamp.off;hall/lamp.off");

    // Entering it again replaces the snapshot in place with the states from before the second entry.
    level.Trigger(&Door(), "locked", true);
    level.Trigger(&Door(), "open", true);
    // The entry is found again by its name, "room/door.open", so the list does not grow.
    ASSERT_EQ(level.historyList.size(), 2u);
    EXPECT_EQ(level.historyList[1].stateIDs.at(4), "room/door.open;room/door.locked");

    // Outside play nothing is recorded.
    LevelData::platform.inPlay = false;
    // Emptied first, so that any entry found afterwards would have to come from outside play.
    level.historyList.clear();
    level.Trigger(&Door(), "locked", true);
    level.Trigger(&Door(), "open", true);
    EXPECT_TRUE(level.historyList.empty());
}

TEST_F(LevelDataTrigger, ExtractTrueVariablesListsEveryAssignmentThatHolds)
{
    Rooms();
    using Set = std::set<std::string>;
    const TaskData* door = &Door();
    // The door is shut and the key hidden, yet both names appear as true: the search tries every
    // combination and ignores the current states. The order is that of counting in binary with the
    // first name as the lowest digit.
    EXPECT_EQ(level.ExtractTrueVariables(door, "open || key.taken"),
              (std::vector<Set>{{"room/door.open"}, {"room/key.taken"}, {"room/door.open", "room/key.taken"}}));
    // A set lists only the names that are true; that the room must not be lit shows merely by its
    // absence.
    EXPECT_EQ(level.ExtractTrueVariables(door, "open && !PARENT.lit"), (std::vector<Set>{{"room/door.open"}}));
    // An empty condition holds without any name being true, which gives one empty set and not an
    // empty list.
    EXPECT_EQ(level.ExtractTrueVariables(door, ""), (std::vector<Set>{{}}));
    // Takes full names, first those to be true and then those to be false, without resolving them
    // against a task.
    EXPECT_TRUE(level.EvaluateExpression("room/door.open && !room.lit", {"room/door.open"}, {"room.lit"}));
    EXPECT_FALSE(level.EvaluateExpression("room/door.open", {}, {"room/door.open"}));
    // Builds 31 different names, which would mean about two billion combinations; the search is
    // refused and returns nothing, although many of them would hold.
    std::string many = "a0";
    for (int i = 1; i < 31; ++i)
        many += " || a" + std::to_string(i);
    EXPECT_TRUE(level.ExtractTrueVariables(door, many).empty());
    // A condition that cannot be parsed also gives an empty list, so only the log tells it apart
    // from one that never holds.
    EXPECT_TRUE(level.ExtractTrueVariables(door, "open ||").empty());
    EXPECT_TRUE(log.HasSubstring(Log::Level::Error, "cannot be parsed: unexpected end of the expression"));
}

} // namespace
