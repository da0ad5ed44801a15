#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Oskelle
{

/// One task of a level's task tree: a small state machine with named states and prioritised transitions.
/// A plain record, saved with the level data in the order of its fields.
struct TaskData
{
    /// A named state; words in `tag` mark its role ("score", "test", "hold", a tag equal to "finished").
    struct State
    {
        std::string stateID = "default";
        std::string tag = "default";

        bool operator==(const State&) const = default;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("stateID", self.stateID);
            field("tag", self.tag);
        }
    };

    /// A transition from `prevStateID` to `nextStateID` ("<prev>" for the task's previous state). An empty
    /// condition always holds. A mutual transition also works backwards under `condition1`.
    struct Transition
    {
        std::string prevStateID;
        std::string nextStateID;
        /// 0 an event transition (taken by triggers), 1 an automatic one (taken by settling).
        std::int32_t triggerType = 0;
        bool mutual = false;
        std::string condition;
        std::string condition1;
        /// Candidates are tried from the highest priority down.
        std::int32_t priority = 0;

        bool operator==(const Transition&) const = default;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("prevStateID", self.prevStateID);
            field("nextStateID", self.nextStateID);
            field("triggerType", self.triggerType);
            field("mutual", self.mutual);
            field("condition", self.condition);
            field("condition1", self.condition1);
            field("priority", self.priority);
        }
    };

    static constexpr std::int32_t Event = 0;
    static constexpr std::int32_t Auto = 1;

    /// Unique among its siblings; contains neither "/" nor ".". Empty for the root.
    std::string taskID;
    /// Path of the task it is stored under; empty for children of the root and for the root.
    std::string parentPath;
    std::string prevStateID;
    std::string currentStateID;
    std::vector<TaskData> childrenTaskData;
    /// In order; the first is the initial state.
    std::vector<State> states;
    std::vector<Transition> transitionList;

    bool operator==(const TaskData&) const = default;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("taskID", self.taskID);
        field("parentPath", self.parentPath);
        field("prevStateID", self.prevStateID);
        field("currentStateID", self.currentStateID);
        field("childrenTaskData", self.childrenTaskData);
        field("states", self.states);
        field("transitionList", self.transitionList);
    }
};

} // namespace Oskelle
