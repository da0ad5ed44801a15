/*
 * Connects a scene object to one task of the level data, in both directions. The Trigger methods
 * turn a call into a request to the LevelTask controller and change no state here themselves.
 * Flush and FlushForEditor go the other way: DataOfPath finds the task's record, TakeCurrentState
 * copies its state IDs into the component, and DoFlush applies the matching state's effects. Those
 * effects can destroy the component, so states are shown from copies and a reference to the
 * component is checked before its members are touched again. Awake and OnDestroy hand the
 * component to the controller and take it back while the level is in play.
 */
#include "level/Task.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "level/LevelTask.h"
#include "motion/PlayerHelper.h"
#include "saving/PropertiesSaver.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Task);
ENGINE_REGISTER_TYPE_AS(Task::State, "Task::State");
ENGINE_REGISTER_TYPE_AS(Task::Transition, "Task::Transition");
ENGINE_REGISTER_TYPE_AS(Task::ElementInfo, "Task::ElementInfo");

void Task::State::Bind(Engine::TypeBuilder<State>& t)
{
    t.Field("stateID", &State::stateID)
        .Field("tag", &State::tag)
        .Field("OnStateTrigger", &State::OnStateTrigger)
        .Field("saverName", &State::saverName)
        .Field("playRangeName", &State::playRangeName)
        .Field("OnTrigger", &State::OnTrigger);
}

void Task::Transition::Bind(Engine::TypeBuilder<Transition>& t)
{
    Engine::Registry::Enum<TriggerType>("Task::TriggerType",
                                        {{"Event", TriggerType::Event}, {"Auto", TriggerType::Auto}});
    t.Field("prevStateID", &Transition::prevStateID)
        .Field("nextStateID", &Transition::nextStateID)
        .Field("triggerType", &Transition::triggerType)
        .Field("mutual", &Transition::mutual)
        .Field("condition", &Transition::condition)
        .Field("condition1", &Transition::condition1)
        .Field("priority", &Transition::priority);
}

void Task::ElementInfo::Bind(Engine::TypeBuilder<ElementInfo>& t)
{
    t.Field("height", &ElementInfo::height).Field("foldOut", &ElementInfo::foldOut);
}

void Task::Bind(Engine::TypeBuilder<Task>& t)
{
    // The three Trigger overloads share one bound name and differ in their parameter types.
    // _inited and copiedState are not bound here.
    t.Field("transitionList", &Task::transitionList)
        .Field("states", &Task::states)
        .Field("taskID", &Task::taskID)
        .Field("resetOnAwake", &Task::resetOnAwake)
        .Field("parentPath", &Task::parentPath)
        .Field("bindPropertiesSaver", &Task::bindPropertiesSaver)
        .Field("relatedList", &Task::relatedList)
        .Field("onEnableEventTrigger", &Task::onEnableEventTrigger)
        .Field("prevStateID", &Task::prevStateID)
        .Field("currentStateID", &Task::currentStateID)
        .Field("description", &Task::description)
        .Method<std::string>("Trigger", &Task::Trigger)
        .Method<int>("Trigger", &Task::Trigger)
        .Method("Trigger", &Task::Trigger)
        .Method("TriggerNext", &Task::TriggerNext)
        .Method("TriggerPrevious", &Task::TriggerPrevious)
        .Method("ResetState", &Task::ResetState)
        .Method<bool>("Flush", &Task::Flush)
        .Method("FlushForEditor", &Task::FlushForEditor)
        .Method("BindPropertiesSaver", &Task::BindPropertiesSaver);
}

std::string Task::GetPath() const
{
    return LevelData::GetValidatePath(parentPath, taskID);
}

Task::State* Task::GetState(std::string_view stateID)
{
    // With duplicate IDs the first state wins.
    for (State& s : states)
        if (s.stateID == stateID)
            return &s;
    return nullptr;
}

void Task::Trigger(const std::string& state)
{
    if (state.empty())
        Engine::Log::Error("{}Trigger state should not be null", gameObject().name());
    if (LevelTask* controller = LevelTask::GetInstance())
        controller->Trigger(this, state, true);
}

void Task::Trigger(int id)
{
    // With three states the IDs 0 to 2 pass; an empty list refuses 0 as well.
    if (id < 0 || static_cast<std::size_t>(id) >= states.size())
    {
        Engine::Log::Error("Invalid");
        return;
    }
    // A copy: the request may change or destroy this component.
    const std::string stateID = states[static_cast<std::size_t>(id)].stateID;
    Trigger(stateID);
}

void Task::Trigger()
{
    // Nothing happens, and nothing is logged, when currentStateID names none of the states.
    if (const State* state = GetState(currentStateID))
        state->OnTrigger.Invoke(this);
}

void Task::TriggerNext()
{
    if (LevelTask* controller = LevelTask::GetInstance())
        controller->TriggerNext(this);
}

void Task::TriggerPrevious()
{
    // The state comes from this component's own prevStateID, as the last Flush left it, not from
    // the level data.
    if (LevelTask* controller = LevelTask::GetInstance())
        controller->Trigger(this, prevStateID, true);
}

void Task::ResetState()
{
    // Taken first because the request may destroy the component, and the warning below still needs
    // the path.
    const std::string path = gameObject().Path();
    Trigger(0);
    Engine::Log::Warning("{}ResetState() invalid, Use Trigger(int id) instead!", path);
}

const TaskData* Task::DataOfPath() const
{
    const LevelData* levelData = LevelTask::GetData();
    const TaskData* taskData = levelData ? levelData->GetTaskDataFromPath(GetPath()) : nullptr;
    // A record with an empty current state counts as no data, so both refreshes leave the object
    // as it is.
    return taskData && !taskData->currentStateID.empty() ? taskData : nullptr;
}

std::optional<Task::State> Task::TakeCurrentState(const TaskData& taskData, bool withPrevious)
{
    if (withPrevious)
        prevStateID = taskData.prevStateID;
    // Copied before the look-up, so it is kept even when the component lacks the state. Once
    // something has been shown, an unforced Flush then finds the IDs equal and returns without
    // logging the same error again.
    currentStateID = taskData.currentStateID;
    const State* found = GetState(currentStateID);
    if (!found)
    {
        Engine::Log::Error("{} has  currentStateID: {} not exist!", taskID, currentStateID);
        return std::nullopt;
    }
    // The tag is searched, not compared, so "score2" counts too. The key is path and state, such
    // as "room/key.taken", and it is reported at each showing, forced ones included.
    if (LevelData::platform.inPlay && found->tag.find("score") != std::string::npos)
        if (LevelTask* controller = LevelTask::GetInstance())
            controller->AddScore(GetPath() + "." + found->stateID);
    // The state's effects may change this component or destroy it: they are shown from a copy.
    return *found;
}

void Task::Flush(bool force)
{
    const TaskData* taskData = DataOfPath();
    if (!taskData || (!force && _inited && currentStateID == taskData->currentStateID))
        return;
    const std::optional<State> state = TakeCurrentState(*taskData, true);
    if (!state)
        return;
    // On the very first showing, a state whose ID starts with "tl_" is laid over its predecessor:
    // with "closed" before "tl_open", the effects of "closed" run first and those of "tl_open"
    // follow. prevStateID is already the data's value, since TakeCurrentState has just copied it.
    if (!_inited && state->stateID.starts_with("tl_"))
        if (const State* previous = GetState(prevStateID))
        {
            const State copy = *previous;
            if (!DoFlush(copy, false))
                return;
        }
    if (!DoFlush(*state, false))
        return;
    // Written last, when both DoFlush calls have confirmed that the component still exists.
    _inited = true;
}

void Task::FlushForEditor()
{
    // currentStateID is still overwritten here, although prevStateID and _inited are not.
    if (const TaskData* taskData = DataOfPath())
        if (const std::optional<State> state = TakeCurrentState(*taskData, false))
            DoFlush(*state, true);
}

bool Task::DoFlush(const State& state, bool forEditor)
{
    // Becomes dead when the component is destroyed; it is tested after each step that runs
    // effects.
    const Engine::Ref<Task> self(this);
    // In this mode the call list, saverName and playRangeName are all skipped. State "open" loads
    // "TASK.open", and a missing PropertiesSaver is an error only outside the editing refresh.
    if (bindPropertiesSaver)
    {
        if (PropertiesSaver* saver = GetComponent<PropertiesSaver>())
            saver->Load("TASK." + state.stateID);
        else if (!forEditor)
            Engine::Log::Error("{} do not have a PropertiesSaver ", gameObject().name());
        return self.IsAlive();
    }
    // The order is fixed: call list, then snapshot, then player action, so a later step acts on
    // what the earlier ones left.
    state.OnStateTrigger.Invoke(this);
    if (!self)
        return false;
    if (!state.saverName.empty())
    {
        if (PropertiesSaver* saver = GetComponent<PropertiesSaver>())
            saver->Load(state.saverName);
        else
            Engine::Log::Error("{} do not have a PropertiesSaver ", gameObject().name());
        if (!self)
            return false;
    }
    if (!state.playRangeName.empty())
    {
        if (PlayerHelper* helper = GetComponent<PlayerHelper>())
            helper->PrepareExecute(state.playRangeName);
        else
            Engine::Log::Error("{} do not have a PlayerHelper ", gameObject().name());
        if (!self)
            return false;
    }
    return true;
}

TaskData Task::ToTaskData() const
{
    // Children are not filled in; LevelData::SetTaskDataToPath carries over those of the record it
    // replaces.
    TaskData td;
    td.taskID = taskID;
    td.parentPath = parentPath;
    for (const State& s : states)
        td.states.push_back({.stateID = s.stateID, .tag = s.tag});
    for (const Transition& t : transitionList)
        td.transitionList.push_back({.prevStateID = t.prevStateID,
                                     .nextStateID = t.nextStateID,
                                     .triggerType = static_cast<std::int32_t>(t.triggerType),
                                     .mutual = t.mutual,
                                     .condition = t.condition,
                                     .condition1 = t.condition1,
                                     .priority = t.priority});
    td.prevStateID = prevStateID;
    td.currentStateID = currentStateID;
    return td;
}

void Task::BindPropertiesSaver()
{
    // Set even when the object has no PropertiesSaver yet.
    bindPropertiesSaver = true;
    PropertiesSaver* saver = GetComponent<PropertiesSaver>();
    if (!saver)
        return;
    for (const State& s : states)
    {
        bool present = false;
        // Entries added in this loop are seen too, so a second call, or two states with one ID,
        // adds no duplicate.
        for (const PropertiesSaver::Saver& existing : saver->saverList)
            if (existing.group == "TASK" && existing.name == s.stateID)
            {
                present = true;
                break;
            }
        if (!present)
        {
            PropertiesSaver::Saver added;
            added.name = s.stateID;
            added.group = "TASK";
            saver->saverList.push_back(std::move(added));
        }
    }
}

void Task::Awake()
{
    // Done before the reset below, so the controller has been given this component when the
    // request for the first state arrives.
    if (LevelData::platform.inPlay)
        if (LevelTask* controller = LevelTask::GetInstance())
            controller->AddTask(this);
    if (resetOnAwake)
        Trigger(0);
}

void Task::OnEnable()
{
    // The call list may destroy the component, and Flush must not run on it then.
    const Engine::Ref<Task> self(this);
    onEnableEventTrigger.Invoke(this);
    if (self)
        Flush(false);
}

void Task::OnDestroy()
{
    if (LevelData::platform.inPlay)
        if (LevelTask* controller = LevelTask::GetInstance())
            controller->RemoveTask(this);
}

} // namespace Oskelle
