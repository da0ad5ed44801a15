#pragma once

#include "engine/reflect/CallList.h"
#include "engine/scene/Component.h"
#include "leveldata/TaskData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Oskelle
{

/// Shows one task of the level's task tree in the scene and asks for its state changes.
///
/// A Task names a task path (`parentPath`, "/", `taskID`) and holds, for each state of that task, what the
/// scene does when the state is shown: a call list, a snapshot of the object's PropertiesSaver, an action
/// of the object's PlayerHelper. The level controller refreshes every Task of a path when that task's state
/// changes; enabling a Task refreshes it too, so it catches up with changes made while it was off.
///
/// The component is also the authoring form of the task: its states and transitions are copied into the
/// level data by LevelTask::SetTask.
///
/// The call lists a refresh fires may destroy this component, also at once; every operation here stops
/// touching the component as soon as that happens.
class Task : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Task>
    {
    };

    enum class TriggerType
    {
        Event = 0,
        Auto = 1,
    };

    /// What the scene does in one state of the task.
    struct State
    {
        /// Must equal the ID of a state of the task in the level data.
        std::string stateID = "default";
        /// Copied into the level data by SetTask; a tag containing "score" scores the state when shown.
        std::string tag = "default";
        /// Fired with the Task when the state is shown.
        TriggerEvent OnStateTrigger;
        /// Snapshot of the object's PropertiesSaver restored when the state is shown, by name or by
        /// "group.name"; empty for none.
        std::string saverName;
        /// Action of the object's PlayerHelper run when the state is shown; empty for none.
        std::string playRangeName;
        /// Fired with the Task by Trigger() while this is the current state.
        TriggerEvent OnTrigger;

        static void Bind(Engine::TypeBuilder<State>& t);
    };

    /// A transition of the task, as TaskData::Transition has it; for authoring only.
    struct Transition
    {
        std::string prevStateID;
        std::string nextStateID;
        TriggerType triggerType = TriggerType::Event;
        bool mutual = false;
        std::string condition;
        std::string condition1;
        std::int32_t priority = 0;

        static void Bind(Engine::TypeBuilder<Transition>& t);
    };

    /// Layout of the level-editing tools; no behaviour.
    struct ElementInfo
    {
        float height = 0;
        bool foldOut = false;

        static void Bind(Engine::TypeBuilder<ElementInfo>& t);
    };

    std::vector<Transition> transitionList;
    std::vector<State> states;
    std::string taskID = "DEFAULT";

private:
    /// Whether a state has been shown since the component was created; not stored.
    bool _inited = false;

public:
    /// Forces the task into the first state of `states` when the component is created.
    bool resetOnAwake = false;
    std::string parentPath;
    /// Showing a state then only restores the snapshot "TASK.<stateID>" of the object's PropertiesSaver.
    bool bindPropertiesSaver = false;
    /// Objects related to the task, for level designers; no behaviour.
    std::vector<Engine::Ref<Engine::GameObject>> relatedList;
    /// Fired each time the component is enabled, before the refresh.
    TriggerEvent onEnableEventTrigger;
    /// The task's previous and current state as last shown.
    std::string prevStateID;
    std::string currentStateID;
    /// Notes for level designers; no behaviour.
    std::string description;
    /// Clipboard of the level-editing tools; no behaviour, not stored.
    Engine::Ref<Engine::Object> copiedState;

    static void Bind(Engine::TypeBuilder<Task>& t);

    /// `parentPath` + "/" + `taskID`, or `taskID` alone when `parentPath` is empty.
    std::string GetPath() const;
    /// The first state with that ID, or null. Valid until `states` changes.
    State* GetState(std::string_view stateID);

    /// Asks the level controller, forced, for the named state; any name the level data resolves relative to
    /// this task ("open", "key.taken", "PARENT.done").
    void Trigger(const std::string& state);
    /// Trigger with the ID of states[id]; the error "Invalid" for an index out of range.
    void Trigger(int id);
    /// Fires the current state's OnTrigger with this component.
    void Trigger();
    /// Follows the task's best enabled event transition.
    void TriggerNext();
    /// Asks, forced, for the previous state this component last showed.
    void TriggerPrevious();
    /// Trigger(0), with a warning that it is meant to be written that way.
    void ResetState();

    /// Shows the level data's current state of the task: when `force` is set, when nothing was shown yet,
    /// or when it differs from the state last shown.
    void Flush(bool force);
    /// The level-editing refresh: always shows the data's current state, and leaves the component's record
    /// of what it showed (`_inited`, `prevStateID`) alone.
    void FlushForEditor();

    /// A new task record made from the component: IDs, path, states (ID and tag), transitions and states.
    TaskData ToTaskData() const;
    /// Sets `bindPropertiesSaver` and gives the object's PropertiesSaver an empty snapshot "TASK.<stateID>"
    /// for every state that has none.
    void BindPropertiesSaver();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// The task data at GetPath() when it has a current state, or null.
    const TaskData* DataOfPath() const;
    /// Copies the data's current state ID (and with `withPrevious` the previous one) into the component,
    /// reports a scoring state, and gives the component's state of that ID; none, logged, when it lacks it.
    std::optional<State> TakeCurrentState(const TaskData& taskData, bool withPrevious);
    /// Shows one state. False when the component was destroyed by the state's effects.
    bool DoFlush(const State& state, bool forEditor);
};

} // namespace Oskelle
