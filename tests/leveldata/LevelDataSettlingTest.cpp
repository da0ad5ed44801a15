// Settling against passes over the whole tree: random trees with relative and absolute names, "_prev_equal",
// mutual and automatic transitions, dead-lock reverses, missing states, broken conditions, tasks in states they
// do not have, shared task IDs and paths that cannot be looked up, with callbacks that change other tasks and
// the tree's shape inside a change. The reference below is the settling algorithm as written, built only on
// the level's public operations and the expression evaluator; both must report the same changes in the same
// order, log the same lines and leave the same tree.
#include "engine/core/JsonRecord.h"
#include "engine/expr/Expression.h"
#include "leveldata/LevelTestSupport.h"

#include <algorithm>
#include <functional>
#include <random>

using Engine::Log;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

using Strings = std::vector<std::string>;

/// The state variables as GetAllStateVariables lists them, without its log lines.
std::vector<LevelData::StringBool> ListedVariables(LevelData& level)
{
    std::vector<LevelData::StringBool> vars;
    for (const std::string& path : level.GetAllPaths())
        if (const TaskData* node = level.GetTaskDataFromPath(path))
            for (const TaskData::State& s : node->states)
                vars.push_back({level.GetValidVariableString(node, s.stateID), node->currentStateID == s.stateID});
    return vars;
}

/// ComputeStateCondition as written, with the state variables of the pass (nothing changes them within one).
bool ReferenceCondition(LevelData& level, const std::vector<LevelData::StringBool>& vars, const TaskData* t,
                        const TaskData::Transition& c)
{
    if (c.condition.empty())
        return true;
    Engine::Expr::Parameters parameters;
    for (const std::string& id : level.GetValidDependentVariableStrings(t, c.condition))
    {
        std::optional<bool> value;
        auto listed = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.name == id; });
        if (listed != vars.end())
            value = listed->value;
        if (!value)
        {
            size_t dot = id.find('.');
            std::string second = dot == std::string::npos ? "" : id.substr(dot + 1);
            second = second.substr(0, second.find('.'));
            if (second == "_prev_equal")
                if (const TaskData* task = level.GetTaskDataFromPath(id.substr(0, dot)))
                    value = task->prevStateID == c.nextStateID;
        }
        if (!value)
        {
            Log::Error("{} is tring to access to state:  {} which is not defined!", LevelData::GetPath(t), id);
            return false;
        }
        parameters.Set(LevelData::MakeComputerable(id), *value);
    }
    auto e = Engine::Expr::Expression::Parse(LevelData::MakeComputerable(level.GetValidCondition(t, c.condition)));
    if (!e.IsValid())
    {
        Log::Error("{}: the condition \"{}\" cannot be parsed: {}", LevelData::GetPath(t), c.condition, e.Error());
        return false;
    }
    auto result = e.Evaluate(parameters);
    if (!result)
    {
        Log::Error("{}: the condition \"{}\" cannot be evaluated: {}", LevelData::GetPath(t), c.condition,
                   result.error);
        return false;
    }
    if (!result.value->IsBoolean())
    {
        Log::Warning("Expression does not evaluate to a boolean value.");
        return false;
    }
    return result.value->AsBoolean();
}

void ReferenceSettle(LevelData& level, const LevelData::StateCallback& callback)
{
    const Strings paths = level.GetAllPaths();
    int passes = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        const std::vector<LevelData::StringBool> vars = ListedVariables(level);
        for (const std::string& path : paths)
        {
            TaskData* t = level.GetTaskDataFromPath(path);
            if (!t)
            {
                Log::Error("path {} is invalid ", path);
                continue;
            }
            std::vector<TaskData::Transition> candidates = level.GetNextTransitions(t);
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const auto& a, const auto& b) { return a.priority > b.priority; });
            for (const TaskData::Transition& c : candidates)
                if (c.triggerType == TaskData::Auto && ReferenceCondition(level, vars, t, c))
                {
                    level.DoUpdateState(t, c.nextStateID, callback);
                    changed = true;
                    break;
                }
            if (changed)
                break;
        }
        if (passes == 100)
        {
            Log::Warning("Too many loop count, maybe there is dead luck in task states.");
            break;
        }
        ++passes;
    }
}

/// Random trees: tasks t1, t2, ... under random parents, two to four states each, and conditions made of
/// every kind of name.
class RandomTree
{
public:
    explicit RandomTree(unsigned seed) : _rng(seed) {}

    LevelData Make(int tasks)
    {
        LevelData level;
        level.name = "random";
        level.rootTask.states = States();
        level.rootTask.currentStateID = level.rootTask.prevStateID = level.rootTask.states[0].stateID;
        _paths = {""};
        for (int i = 1; i < tasks; ++i)
        {
            const std::string parent = _paths[Pick(_paths.size())];
            TaskData t;
            t.taskID = "t" + std::to_string(i);
            if (Chance(4) && i > 1)
                t.taskID = "t" + std::to_string(1 + Pick(static_cast<size_t>(i - 1))); // may share a sibling's ID
            if (Chance(2))
                t.taskID = "q/" + std::to_string(i); // a path that cannot be looked up again
            t.parentPath = parent;
            t.states = States();
            t.currentStateID = t.prevStateID = Chance(4) ? "ghost" : t.states[Pick(t.states.size())].stateID;
            TaskData* parentTask = level.GetTaskDataFromPath(parent);
            if (!parentTask)
                continue;
            parentTask->childrenTaskData.push_back(std::move(t));
            _paths.push_back(LevelData::GetValidatePath(parent, parentTask->childrenTaskData.back().taskID));
        }
        level.BreadthFirstTraversal(&level.rootTask, [&](TaskData& t) { AddTransitions(level, t); });
        return level;
    }

    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_rng); }
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

private:
    std::vector<TaskData::State> States()
    {
        std::vector<TaskData::State> states;
        size_t count = 2 + Pick(3);
        for (size_t s = 0; s < count; ++s)
            states.push_back({.stateID = "s" + std::to_string(s)});
        return states;
    }

    std::string State(const TaskData& t)
    {
        return Chance(3) ? "zz" : t.states.empty() ? "s0" : t.states[Pick(t.states.size())].stateID;
    }

    /// One name of a condition on `t`, in one of the ways a designer writes it.
    std::string Name(LevelData& level, const TaskData& t)
    {
        const std::string own = LevelData::GetPath(&t);
        const TaskData* other = level.GetTaskDataFromPath(_paths[Pick(_paths.size())]);
        if (!other)
            other = &t;
        switch (Pick(9))
        {
        case 0:
            return State(t);
        case 1:
            return "THIS." + State(t);
        case 2:
            if (const TaskData* parent = level.GetTaskDataFromPath(t.parentPath); parent && !own.empty())
                return "PARENT." + State(*parent);
            return State(t);
        case 3:
            if (!t.childrenTaskData.empty())
            {
                const TaskData& child = t.childrenTaskData[Pick(t.childrenTaskData.size())];
                return child.taskID + "." + State(child);
            }
            return State(t);
        case 4:
            return "THIS._prev_equal";
        case 5:
            return LevelData::GetPath(other) + "._prev_equal";
        default:
            if (LevelData::GetPath(other).empty())
                return State(t);
            return LevelData::GetPath(other) + "." + State(*other);
        }
    }

    std::string Condition(LevelData& level, const TaskData& t)
    {
        if (Chance(25))
            return {};
        if (Chance(2))
            return Pick(2) ? Name(level, t) + " &&" : "1";
        if (Chance(2))
            return Name(level, t) + " + " + Name(level, t);
        std::string text;
        size_t terms = 1 + Pick(3);
        for (size_t i = 0; i < terms; ++i)
        {
            if (i > 0)
                text += Pick(3) == 0 ? " || " : Pick(4) == 0 ? " == " : " && ";
            std::string term = Name(level, t);
            if (Chance(30))
                term = "!" + term;
            if (Chance(15))
                term = "(" + term + " != " + Name(level, t) + ")";
            text += term;
        }
        return text;
    }

    void AddTransitions(LevelData& level, TaskData& t)
    {
        size_t count = Pick(5);
        for (size_t i = 0; i < count; ++i)
        {
            TaskData::Transition tr;
            tr.prevStateID = Chance(3) ? "ghost" : t.states[Pick(t.states.size())].stateID;
            tr.nextStateID = Chance(10) ? "<prev>" : t.states[Pick(t.states.size())].stateID;
            tr.triggerType = Chance(45) ? TaskData::Auto : TaskData::Event;
            tr.mutual = Chance(25);
            tr.condition = Condition(level, t);
            tr.condition1 = Chance(20) ? tr.condition : Condition(level, t);
            tr.priority = static_cast<std::int32_t>(Pick(4));
            t.transitionList.push_back(std::move(tr));
        }
    }

    std::mt19937 _rng;
    Strings _paths;
};

class LevelDataSettling : public Testing::LevelTest
{
};

/// Plays the same changes on two copies of a level, one settled by LevelData, one by the reference.
struct Twin
{
    LevelData level;
    bool reference = false;
    Strings changes;
    /// Whether a change of this step already changed another task inside its callback.
    bool nested = false;

    void Settle() { reference ? ReferenceSettle(level, Callback()) : level.UpdateAutoTrasitionStateDataAll(Callback()); }

    /// Records each change; some changes change another task or the tree's shape and settle again inside.
    LevelData::StateCallback Callback()
    {
        return [this](TaskData& t, const std::string& state)
        {
            std::string path = LevelData::GetPath(&t);
            changes.push_back(path + ":" + state);
            size_t h = std::hash<std::string>{}(path + state) + changes.size();
            if (nested || h % 5 != 0)
                return;
            nested = true;
            Strings paths = level.GetAllPaths();
            const std::string& other = paths[h % paths.size()];
            if (h % 3 == 0)
            {
                // The shape changes: the task moves behind its siblings, keeping its children.
                if (TaskData* task = level.GetTaskDataFromPath(other); task && !other.empty())
                {
                    TaskData copy = *task;
                    copy.childrenTaskData.clear();
                    level.SetTaskDataToPath(std::move(copy), other);
                }
            }
            else if (TaskData* task = level.GetTaskDataFromPath(other); task && !task->states.empty())
                level.DoUpdateState(task, task->states[h % task->states.size()].stateID, Callback());
            Settle();
        };
    }
};

TEST_F(LevelDataSettling, MatchesPassesOverTheWholeTreeOnRandomTrees)
{
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        RandomTree random(seed);
        LevelData made = random.Make(3 + static_cast<int>(seed % 16));
        made.fileWriter = [](const std::filesystem::path&, const Engine::TextPieces&) { return true; };
        Twin a{made}, b{made, true};
        Strings paths = made.GetAllPaths();
        for (int step = 0; step < 8; ++step)
        {
            const std::string& path = paths[random.Pick(paths.size())];
            bool ghost = random.Chance(5);
            size_t pick = random.Pick(4);
            std::vector<Engine::LogCapture::Entry> logs[2];
            for (Twin* twin : {&a, &b})
            {
                log.Clear();
                twin->changes.clear();
                twin->nested = false;
                TaskData* task = twin->level.GetTaskDataFromPath(path);
                if (task && !task->states.empty())
                    twin->level.DoUpdateState(task, ghost ? "ghost" : task->states[pick % task->states.size()].stateID,
                                              twin->Callback());
                twin->Settle();
                logs[twin->reference] = log.Entries();
            }
            ASSERT_EQ(a.changes, b.changes) << "seed " << seed << " step " << step;
            ASSERT_EQ(logs[0], logs[1]) << "seed " << seed << " step " << step;
            ASSERT_EQ(a.level.ToJson(), b.level.ToJson()) << "seed " << seed << " step " << step;
            // The file's text kept in pieces is the whole record's, also after callbacks changed the tree.
            ASSERT_EQ(a.level.ToJson(), Engine::JsonRecord::ToJson(a.level)) << "seed " << seed << " step " << step;
        }
    }
}

} // namespace
