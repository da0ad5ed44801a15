/*
 * Loads a scene of task components and checks which effects their state changes have, using the
 * recorded calls, the log and the active flags of objects. A request made on one component changes
 * the task data at its path, and the components bound to that path then refresh: they run the call
 * list of the new state and restore its snapshot. Door and DoorMirror share the path door, so
 * tests can change the data through one and watch the other. Loading the scene already produces
 * calls and messages, so a test that counts effects calls Clear() just before its request.
 */
#include "engine/core/Files.h"
#include "engine/scene/GameObject.h"
#include "level/LevelTask.h"
#include "level/Task.h"
#include "saving/PropertiesSaver.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene TaskRoom: Task components of the level binding_task with a recorder "log" as call-list target.
class TaskBindingTest : public Testing::SceneTest
{
protected:
    TaskBindingTest() : SceneTest("binding") { Load("TaskRoom"); }

    // Looks the component up by the name of its object, not by task path: Door and DoorMirror are
    // two components on one path.
    Task& TaskOn(const std::string& object)
    {
        Engine::GameObject* o = Object(object);
        Task* t = o ? o->GetComponent<Task>() : nullptr;
        EXPECT_NE(t, nullptr) << object;
        return *t;
    }
    // Found through the scene and not through GetInstance(), so that the two can be compared.
    LevelTask& Controller() { return *Object("Controller")->GetComponent<LevelTask>(); }
    // Gives direct access to the shared data. A state written through this reference reaches no
    // component until something refreshes them.
    TaskData& Data(const std::string& path) { return *LevelTask::GetData()->GetTaskDataFromPath(path); }
    /// Starts a fresh record of calls and messages.
    void Clear()
    {
        Calls().clear();
        log.Clear();
    }
};

TEST_F(TaskBindingTest, LoadingRegistersEveryTaskWithTheControllerAndShowsEachStateOnce)
{
    ASSERT_EQ(LevelTask::GetInstance(), &Controller()) << "the controller is created first although it comes last";
    std::vector<std::string> registered;
    // The order of this list is also the order in which components refresh, and the call lists
    // expected below follow it.
    for (const auto& t : Controller().tasksInScene)
        registered.push_back(t->gameObject().name());
    EXPECT_THAT(registered, ElementsAre("Door", "DoorMirror", "Lamp", "Chest", "Crate", "Gate"));

    // Door's stored state equals the data's, and its first enabling shows it anyway. Lamp first shows the
    // state before its tl_ state. Gate was reset into its first state when it was created. Chest is bound to
    // its saver, so its call lists stay silent.
    EXPECT_THAT(Calls(),
                ElementsAre("log:Say door enabled", "log:Say door closed", "log:Say mirror closed", "log:Say lamp off",
                            "log:Say lamp tl_on", "log:Say crate whole", "log:Say gate a"));
    // The reset of Gate went through to the data and is not just a matter of what the component
    // shows.
    EXPECT_EQ(Data("gate").currentStateID, "a");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Flush item in scene: gate"));
    EXPECT_TRUE(Object("Chest/Lid")->activeSelf()) << "TASK.shut restored";
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));
}

TEST_F(TaskBindingTest, AStateBeginningWithTlShowsItsPreviousStateOnlyOnTheFirstRefresh)
{
    // The first refresh happened while loading, so tl_on now appears alone. Were the rule still in
    // force, "lamp on" would come a second time before it.
    Clear();
    TaskOn("Lamp").Trigger("on");
    TaskOn("Lamp").Trigger("tl_on");
    EXPECT_THAT(Calls(), ElementsAre("log:Say lamp on", "log:Say lamp tl_on"));
}

TEST_F(TaskBindingTest, EveryTaskOfThePathShowsAChangeOnceWithItsSnapshotScoreAndHelperAction)
{
    Clear();
    // The request is made on the mirror, yet Door reacts as well, because the change belongs to
    // the path.
    TaskOn("DoorMirror").Trigger("open");

    EXPECT_THAT(Calls(), ElementsAre("log:Saw Task Door", "log:Say mirror open"));
    EXPECT_FALSE(Object("Door/Panel")->activeSelf()) << "the state's snapshot TASK.open was restored";
    EXPECT_EQ(log.Count(Log::Level::Info), 4u) << ::testing::PrintToString(log.Texts(Log::Level::Info));
    // The score is recorded before the components refresh, one flush line stands for each of the
    // two components, and the update line closes the change.
    EXPECT_THAT(log.Texts(Log::Level::Info),
                ElementsAre("Add Score: door.open", "Flush item in scene: door", "Flush item in scene: door",
                            "State Update: door[closed->open]"));
    EXPECT_THAT(LevelTask::GetData()->scoreTasks, ElementsAre("door.open"));
    EXPECT_EQ(TaskOn("Door").prevStateID, "closed");
    EXPECT_EQ(TaskOn("Door").currentStateID, "open");

    Clear();
    TaskOn("Door").Trigger("open");
    EXPECT_THAT(Calls(), IsEmpty()) << "a task already in the state does not change";
    EXPECT_TRUE(log.Entries().empty());

    // Without a state the request runs a call list of the task that depends on the state it is in,
    // and the state stays open.
    TaskOn("Door").Trigger();
    EXPECT_THAT(Calls(), ElementsAre("log:Say door poked while open"));

    Clear();
    TaskOn("Door").Trigger("jammed");
    EXPECT_THAT(Calls(), ElementsAre("log:Say lamp on", "log:Say gate c")) << "requests by name and by index";
    // The missing helper action is logged, and the requests to Lamp and Gate made by the same
    // state still go through.
    EXPECT_TRUE(log.Has(Log::Level::Error, "Door PlayerHelper do not have action named: squeeze"));
}

TEST_F(TaskBindingTest, ATaskEnabledAgainShowsOnlyAStateThatDiffersFromTheOneItLastShowed)
{
    struct Case
    {
        std::vector<std::string> changes;
        std::vector<std::string> shownOnEnable;
    };
    // Door last showed closed. In the first case the data has moved to open, so the enabling shows
    // it; in the second it has come back to closed, so just the enable call runs.
    const Case cases[] = {
        {{"open"}, {"log:Say door enabled", "log:Saw Task Door"}},
        {{"open", "closed"}, {"log:Say door enabled"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.changes));
        // Brings the task back to closed while Door is still enabled, so both cases start from the
        // same last shown state.
        TaskOn("DoorMirror").Trigger("closed");
        TaskOn("Door").SetEnabled(false);
        // The changes go through the mirror, since Door is disabled and must not see them happen.
        for (const std::string& state : c.changes)
            TaskOn("DoorMirror").Trigger(state);
        Clear();
        TaskOn("Door").SetEnabled(true);
        EXPECT_EQ(Calls(), c.shownOnEnable);
        TaskOn("Door").SetEnabled(true);
    }
}

TEST_F(TaskBindingTest, ATaskBoundToItsSaverOnlyRestoresTheTaskSnapshotOfTheState)
{
    Clear();
    TaskOn("Chest").Trigger("open");
    EXPECT_THAT(Calls(), ElementsAre("log:Say chest TASK.open")) << "neither call list nor saverName is used";
    EXPECT_FALSE(Object("Chest/Lid")->activeSelf());

    // With the saver gone there is nothing to restore from. The lid stays hidden, where TASK.shut
    // would have shown it, and an error names the object.
    Engine::DestroyImmediate(Object("Chest")->GetComponent<PropertiesSaver>());
    TaskOn("Chest").Trigger("shut");
    EXPECT_TRUE(log.Has(Log::Level::Error, "Chest do not have a PropertiesSaver "));
    EXPECT_FALSE(Object("Chest/Lid")->activeSelf());
}

TEST_F(TaskBindingTest, BindPropertiesSaverGivesEveryStateWithoutOneAnEmptyTaskSnapshot)
{
    Task& door = TaskOn("Door");
    door.BindPropertiesSaver();
    EXPECT_TRUE(door.bindPropertiesSaver);
    std::vector<std::string> paths;
    for (const auto& s : Object("Door")->GetComponent<PropertiesSaver>()->saverList)
        paths.push_back(PropertiesSaver::GetPath(s));
    // Door already had a snapshot TASK.open, as the test of its state change relies on it. It must
    // not be added a second time: three states, three paths.
    EXPECT_THAT(paths, ElementsAre("TASK.open", "TASK.closed", "TASK.jammed"));
}

TEST_F(TaskBindingTest, BadRequestsAreLoggedAndChangeNothing)
{
    Task& gate = TaskOn("Gate");
    Clear();
    // Gate has fewer states than this index asks for, and the request ends before it touches the
    // data.
    gate.Trigger(5);
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("Invalid"));
    EXPECT_EQ(Data("gate").currentStateID, "a");

    Clear();
    gate.Trigger("");
    // The component complains first and still passes the request on, and the data then refuses it
    // because no state has an empty name.
    EXPECT_THAT(log.Texts(Log::Level::Error), ElementsAre("GateTrigger state should not be null",
                                                          "gate Try to call gate.Trigger(),gate do not have state: "));

    gate.Trigger("c");
    Clear();
    // Unlike the requests above, this one takes effect in spite of its warning: it brings the gate
    // from c back to its first state and shows it.
    gate.ResetState();
    EXPECT_EQ(Data("gate").currentStateID, "a");
    EXPECT_THAT(log.Texts(Log::Level::Warning), ElementsAre("GateResetState() invalid, Use Trigger(int id) instead!"));
    EXPECT_THAT(Calls(), ElementsAre("log:Say gate a"));
}

TEST_F(TaskBindingTest, TriggerNextFollowsATransitionAndTriggerPreviousGoesBackForced)
{
    Task& gate = TaskOn("Gate");
    gate.TriggerNext();
    EXPECT_EQ(Data("gate").currentStateID, "b");
    // This remembered state is where TriggerPrevious goes next.
    EXPECT_EQ(gate.prevStateID, "a");
    gate.TriggerPrevious();
    EXPECT_EQ(Data("gate").currentStateID, "a") << "no transition leads back: the request is forced";
}

TEST_F(TaskBindingTest, RefreshingAllSurvivesAStateWhoseEffectsDestroyTheComponentBeingRefreshed)
{
    // The data moves on without callbacks, as when a checkpoint is recovered.
    Data("lamp").currentStateID = "on";
    Data("crate").currentStateID = "smashed";
    Data("gate").currentStateID = "c";
    Clear();
    // The refresh walks the controller's list while the effects of Crate remove its own entry from
    // it. Gate comes after Crate and must still be reached.
    Controller().FlushAllItemsInScene();

    EXPECT_THAT(Calls(), ElementsAre("log:Say lamp on", "log:Say crate smashed", "log:Say gate c"));
    // Six tasks were registered at loading, and the destroyed one has left the list.
    EXPECT_EQ(Controller().tasksInScene.size(), 5u);
    EXPECT_FALSE(log.HasSubstring(Log::Level::Error, "PropertiesSaver")) << "the destroyed task stopped there";
}

TEST_F(TaskBindingTest, SetTaskCopiesTheComponentIntoTheLevelDataAndShowsTheSettledTree)
{
    Task& mirror = TaskOn("DoorMirror");
    // The new state exists on the mirror component alone until SetTask copies it into the data.
    mirror.states.push_back({.stateID = "ajar"});
    mirror.states.back().OnStateTrigger.Add(*Object("Log")->GetComponent<Testing::Recorder>(), "Say",
                                            Engine::CallArg::Text("mirror ajar"));
    // An automatic transition without a condition applies as soon as the tree settles, so closed
    // cannot last once this is in the data.
    mirror.transitionList.push_back(
        {.prevStateID = "closed", .nextStateID = "ajar", .triggerType = Task::TriggerType::Auto});
    Clear();
    Controller().SetTask(&mirror);

    const TaskData& door = Data("door");
    // The three states of the door plus ajar. The transitions come from the component too, which
    // leaves the single one added above.
    EXPECT_EQ(door.states.size(), 4u);
    ASSERT_EQ(door.transitionList.size(), 1u);
    EXPECT_EQ(door.transitionList[0].triggerType, TaskData::Auto);
    EXPECT_EQ(door.currentStateID, "ajar") << "settled";
    EXPECT_THAT(Calls(), ElementsAre("log:Say mirror ajar"));
    EXPECT_TRUE(log.Has(Log::Level::Error, "door has  currentStateID: ajar not exist!")) << "Door lacks the state";
    // SetTask also saves, so the new state must be found in the level's file.
    const auto saved = Engine::Files::ReadText(LevelTask::GetData()->FilePath());
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"ajar\""), std::string::npos);

    Controller().TestThisState(LevelTask::GetData(), &Data("lamp"), "off");
    EXPECT_EQ(Data("lamp").currentStateID, "off");
    // Lamp was in tl_on, so an ordinary change would have put tl_on here.
    EXPECT_EQ(Data("lamp").prevStateID, "off") << "untouched";
}

TEST_F(TaskBindingTest, OutsidePlayTheControllerIsTheFirstFoundInTheOpenScenes)
{
    // The flag is static and shared by whatever runs afterwards, so it has to be set back before
    // the test goes on.
    LevelData::platform.inPlay = false;
    EXPECT_EQ(LevelTask::GetInstance(), &Controller());
    LevelData::platform.inPlay = true;
    Engine::DestroyImmediate(Object("Controller"));
    EXPECT_EQ(LevelTask::GetInstance(), nullptr);
    EXPECT_EQ(LevelTask::GetData(), nullptr);
    // Gate is still in the scene but has nobody to pass its request to, and must drop it without a
    // message.
    TaskOn("Gate").Trigger("c");
    EXPECT_FALSE(log.HasSubstring(Log::Level::Error, "gate")) << "a request without controller does nothing";
}

} // namespace
