/*
 * Holds the level's tree of tasks and runs it as a set of linked state machines. Names in
 * conditions are resolved, relative to a task, to "path.state", and each stands for whether that
 * state is current. A request goes through Trigger, which picks a transition whose condition
 * holds, then DoUpdateState, which writes the state and tells the callbacks, then
 * UpdateAutoTrasitionStateDataAll, which fires automatic transitions until none is enabled or a
 * pass limit is reached. Look-ups use a compiled index that points into the tree, so code that
 * changes tasks, states or transitions through their fields must call TreeChanged before the index
 * is used again.
 */
#include "leveldata/LevelData.h"

#include "engine/core/Log.h"
#include "leveldata/LevelDataIndex.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <utility>

using Engine::Log;

namespace Oskelle
{
namespace
{

/// Splits at `sep`, keeping empty parts ("a//b" gives a, "", b; "" gives one empty part).
std::vector<std::string_view> Split(std::string_view s, char sep)
{
    // The parts are views into the caller's text, which must outlive them. There is at least one
    // part, so callers can use the first or last without a check.
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true)
    {
        size_t end = s.find(sep, start);
        if (end == std::string_view::npos)
        {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
}

// "a/b/c" gives "c", a path without a slash gives itself, and "a/" gives an empty name.
std::string_view LastSegment(std::string_view path)
{
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void AppendPath(std::string& out, std::string_view parentPath, std::string_view taskID)
{
    // A top-level task gets no leading slash: its path is "door", not "/door".
    if (!parentPath.empty())
    {
        out.append(parentPath);
        out.push_back('/');
    }
    out.append(taskID);
}

/// Equal texts; task IDs of one level often share their length and differ at the end ("t11", "t12"), so
/// the last characters are compared first.
bool SameID(std::string_view a, std::string_view b)
{
    // The empty check guards back(), which must not be called on an empty text; the sizes are
    // already equal there, so testing one side is enough.
    return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

/// Whether `path` is the task's own path (its parentPath, "/", taskID), compared without building it.
bool IsPathOf(const TaskData& t, std::string_view path)
{
    if (t.parentPath.empty())
        return path == t.taskID;
    // The length test comes first: it keeps the index of the slash in range and stops prefix and
    // suffix from overlapping. For parent "a/b" and task "c" the length must be 3 + 1 + 1 = 5.
    return path.size() == t.parentPath.size() + 1 + t.taskID.size() && path.starts_with(t.parentPath) &&
           path[t.parentPath.size()] == '/' && path.ends_with(t.taskID);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    size_t start = 0;
    while (true)
    {
        // `from` must not be empty, since the search would then find the same place forever.
        // Inserted text is not searched again, so a replacement that contains `from` does no harm.
        size_t at = text.find(from, start);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(start, at - start));
        out.append(to);
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/// Calls `found(begin, end)` for every match of \b[A-Za-z_][A-Za-z_0-9/\.]*\b, left to right: a name starts
/// at a letter or "_" not preceded by a word character, takes letters, digits, "_", "/" and ".", and gives
/// back trailing characters until it ends on a word boundary.
template <typename Found> void ForEachIdentifier(std::string_view s, Found&& found)
{
    auto boundary = [&](size_t e)
    {
        // The two ends of the text count as non-word characters, so a name can end exactly at the
        // end of the condition.
        bool before = e > 0 && IsWordChar(s[e - 1]);
        bool after = e < s.size() && IsWordChar(s[e]);
        return before != after;
    };
    size_t i = 0;
    while (i < s.size())
    {
        char c = s[i];
        // A digit cannot start a name, nor can a letter behind one: "12ab" yields nothing.
        bool starts =
            ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') && (i == 0 || !IsWordChar(s[i - 1]));
        if (!starts)
        {
            ++i;
            continue;
        }
        size_t greedy = i + 1;
        while (greedy < s.size() && (IsWordChar(s[greedy]) || s[greedy] == '/' || s[greedy] == '.'))
            ++greedy;
        size_t end = greedy;
        // In "door.open/ && x" the greedy run is "door.open/"; the slash is followed by a space,
        // which is no boundary, so it is given back and the name is "door.open". At least one
        // character stays, so the scan always advances.
        while (end > i + 1 && !boundary(end))
            --end;
        found(i, end);
        i = end;
    }
}

void MakeComputerableInPlace(std::string& s)
{
    for (char& c : s)
        if (c == '/' || c == '.')
            c = '_';
}

/// Reused buffers of condition evaluation; it neither calls back nor re-enters, so one set serves.
struct ConditionScratch
{
    std::string resolved;
    std::string ids;
    std::vector<std::pair<size_t, size_t>> idSpans;
    std::string name;
    Engine::Expr::Parameters parameters;
};

ConditionScratch& Scratch()
{
    // One set per thread. The buffers keep their memory between calls, so repeated evaluations
    // need few allocations; their content lasts only until the next evaluation on the thread.
    thread_local ConditionScratch scratch;
    return scratch;
}

/// EvaluateExpression of an expression parsed from `expression`'s evaluator form.
bool EvaluateAssignment(const Engine::Expr::Expression& parsed, std::string_view expression,
                        const std::set<std::string>& trueVariables, const std::set<std::string>& falseVariables)
{
    Engine::Expr::Parameters parameters;
    for (const std::string& n : trueVariables)
        parameters.Set(LevelData::MakeComputerable(n), true);
    for (const std::string& n : falseVariables)
        parameters.Set(LevelData::MakeComputerable(n), false);
    Engine::Expr::Result result = parsed.Evaluate(parameters);
    // An expression that fails or gives something other than a boolean counts as false; the first
    // case is logged as an error, the second as a warning.
    if (!result)
    {
        Log::Error("the expression \"{}\" cannot be evaluated: {}", expression, result.error);
        return false;
    }
    if (!result.value->IsBoolean())
    {
        Log::Warning("Expression does not evaluate to a boolean value.");
        return false;
    }
    return result.value->AsBoolean();
}

// Breadth-first, for const and mutable trees alike. The queue holds pointers into the
// childrenTaskData vectors, and a node's children are queued after its visit. A visitor may
// therefore add or remove children of the node it is given, but must not do so in a vector whose
// elements are already queued.
template <typename Node, typename Visit> void Traverse(Node* root, Visit&& visit)
{
    if (!root)
        return;
    std::deque<Node*> queue{root};
    while (!queue.empty())
    {
        Node* node = queue.front();
        queue.pop_front();
        visit(*node);
        for (auto& child : node->childrenTaskData)
            queue.push_back(&child);
    }
}

} // namespace

// One set of hooks for all level data. inPlay also decides in Task whether components register and
// scores are reported.
LevelData::Platform LevelData::platform;

std::string LevelData::GetValidatePath(std::string_view parentPath, std::string_view taskID)
{
    std::string out;
    AppendPath(out, parentPath, taskID);
    return out;
}

std::string LevelData::GetPath(const TaskData* taskData)
{
    return taskData ? GetValidatePath(taskData->parentPath, taskData->taskID) : std::string();
}

std::string LevelData::GetParentPath(std::string_view path)
{
    // "a/b/c" gives "a/b" and "door" gives the empty path, which GetTaskDataFromPath reads as the
    // root.
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string LevelData::GetTaskIDFromPath(std::string_view path)
{
    return std::string(LastSegment(path));
}

std::vector<std::string> LevelData::GetTaskIDsFromPaths(const std::vector<std::string>& paths)
{
    std::vector<std::string> ids;
    ids.reserve(paths.size());
    for (const std::string& p : paths)
        ids.push_back(GetTaskIDFromPath(p));
    return ids;
}

// Walks one level per segment and gives null as soon as a segment has no child. The empty path is
// the root. The pointer is valid until the vector holding the task changes.
const TaskData* LevelData::GetTaskDataFromPath(std::string_view path) const
{
    const TaskData* node = &rootTask;
    if (path.empty())
        return node;
    size_t start = 0;
    while (node)
    {
        size_t end = path.find('/', start);
        std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        const TaskData* next = nullptr;
        // Among siblings with the same ID the first one is found; the others cannot be reached by
        // path.
        for (const TaskData& child : node->childrenTaskData)
            if (SameID(child.taskID, segment))
            {
                next = &child;
                break;
            }
        node = next;
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return node;
}

TaskData* LevelData::GetTaskDataFromPath(std::string_view path)
{
    // The cast only takes back the const added for the shared look-up, as this object itself is
    // not const.
    return const_cast<TaskData*>(std::as_const(*this).GetTaskDataFromPath(path));
}

TaskData& LevelData::FindOrCreateParentTask(const std::vector<std::string>& pathSegments)
{
    TaskData* node = &rootTask;
    // Stops before the last segment: for "a/b/c" it finds or creates "a" and "a/b" and returns the
    // latter.
    for (size_t i = 0; i + 1 < pathSegments.size(); ++i)
    {
        auto& children = node->childrenTaskData;
        auto it = std::find_if(children.begin(), children.end(),
                               [&](const TaskData& c) { return c.taskID == pathSegments[i]; });
        if (it == children.end())
        {
            TaskData created;
            created.taskID = pathSegments[i];
            created.parentPath = GetPath(node);
            children.push_back(std::move(created));
            // Appending may move the siblings in memory, so pointers held by the index are no
            // longer usable. For the same reason `node` is taken again from the vector's end.
            TreeChanged();
            node = &children.back();
        }
        else
            node = &*it;
    }
    return *node;
}

// The path only decides where the record goes. Its own taskID and parentPath are stored as given
// and must agree with the path, or later look-ups by path and by stored fields will differ.
void LevelData::SetTaskDataToPath(TaskData taskData, std::string_view path)
{
    std::vector<std::string> segments;
    for (std::string_view s : Split(path, '/'))
        segments.emplace_back(s);
    TaskData& parent = FindOrCreateParentTask(segments);
    auto& children = parent.childrenTaskData;
    auto it =
        std::find_if(children.begin(), children.end(), [&](const TaskData& c) { return c.taskID == segments.back(); });
    if (it != children.end())
    {
        // Replacing a task keeps the old task's subtree, and any children in the new record are
        // dropped. The task also moves to the end of its siblings, which changes its place in
        // breadth-first order and so which automatic transition fires first.
        taskData.childrenTaskData = std::move(it->childrenTaskData);
        children.erase(it);
    }
    children.push_back(std::move(taskData));
    TreeChanged();
}

void LevelData::RemoveTaskDataFromPath(std::string_view path)
{
    const TaskData* node = GetTaskDataFromPath(path);
    TaskData* parent = GetTaskDataFromPath(GetParentPath(path));
    if (!node || !parent)
        return;
    auto& children = parent->childrenTaskData;
    // Compared by address, so only the task that the path leads to goes, not a sibling with the
    // same ID. For the empty path nothing matches, because the root is not its own child.
    auto it = std::find_if(children.begin(), children.end(), [&](const TaskData& c) { return &c == node; });
    if (it != children.end())
        children.erase(it);
    TreeChanged();
}

void LevelData::BreadthFirstTraversal(TaskData* root, const std::function<void(TaskData&)>& visitAction)
{
    Traverse(root, visitAction);
    TreeChanged(); // the visitor may have changed the tasks
}

void LevelData::BreadthFirstTraversal(const TaskData* root,
                                      const std::function<void(const TaskData&)>& visitAction) const
{
    Traverse(root, visitAction);
}

std::vector<std::string> LevelData::GetAllPaths() const
{
    std::vector<std::string> paths;
    // The root comes first, and parents come before their children.
    Traverse(&rootTask, [&](const TaskData& t) { paths.push_back(GetPath(&t)); });
    return paths;
}

std::vector<std::string> LevelData::GetAllChildPaths(std::string_view path) const
{
    std::vector<std::string> paths;
    if (const TaskData* node = GetTaskDataFromPath(path))
        for (const TaskData& child : node->childrenTaskData)
            paths.push_back(GetValidatePath(path, child.taskID));
    // Built from the given path, not the stored parentPath; for the empty path the results are
    // bare task IDs.
    return paths;
}

std::vector<std::string> LevelData::GetAllSiblingPaths(std::string_view path) const
{
    std::string parentPath = GetParentPath(path);
    const TaskData* parent = GetTaskDataFromPath(parentPath);
    if (!parent)
        parent = &rootTask;
    std::vector<std::string> paths;
    // The task named by `path` is itself among the results.
    for (const TaskData& child : parent->childrenTaskData)
        paths.push_back(GetValidatePath(parentPath, child.taskID));
    return paths;
}

std::vector<std::string> LevelData::GetAllValidPathsFromPath(std::string_view path) const
{
    // The first entry is the parent's path, even if empty; the child paths follow.
    std::vector<std::string> paths{path.empty() ? std::string() : GetParentPath(path)};
    for (std::string& p : GetAllChildPaths(path))
        paths.push_back(std::move(p));
    return paths;
}

std::vector<TaskData*> LevelData::GetAllTaskDataWithTag(std::string_view tag)
{
    std::vector<TaskData*> found;
    Traverse(&rootTask,
             [&](TaskData& t)
             {
                 // The tag is matched as a part of the state's tag. A task is added once per
                 // matching state, so one with two such states appears twice.
                 for (const TaskData::State& s : t.states)
                     if (s.tag.find(tag) != std::string::npos)
                         found.push_back(&t);
             });
    return found;
}

std::size_t LevelData::CountTaskDataWithTag(std::string_view tag) const
{
    std::size_t count = 0;
    Traverse(&rootTask,
             [&](const TaskData& t)
             {
                 // Counts matching states, not tasks, and so agrees with the size of the list from
                 // GetAllTaskDataWithTag.
                 for (const TaskData::State& s : t.states)
                     if (s.tag.find(tag) != std::string::npos)
                         ++count;
             });
    return count;
}

std::vector<std::string> LevelData::AllInventoryTaskID()
{
    return {"inventory1", "inventory2", "inventory3"};
}

void LevelData::DeteteTransitionAll()
{
    Traverse(&rootTask, [](TaskData& t) { t.transitionList.clear(); });
    // The index keeps pointers to the transitions just cleared, so it must go with them.
    TreeChanged();
}

const TaskData::State* LevelData::GetState(const TaskData* taskData, std::string_view stateID)
{
    if (!taskData)
        return nullptr;
    for (const TaskData::State& s : taskData->states)
        if (s.stateID == stateID)
            return &s;
    return nullptr;
}

TaskData::State* LevelData::GetState(TaskData* taskData, std::string_view stateID)
{
    return const_cast<TaskData::State*>(GetState(static_cast<const TaskData*>(taskData), stateID));
}

const TaskData::State* LevelData::GetCurrentState(const TaskData* taskData)
{
    // Also null when currentStateID names none of the task's states.
    return taskData ? GetState(taskData, taskData->currentStateID) : nullptr;
}

bool LevelData::IsStateExisted(const TaskData* taskData, std::string_view vairable)
{
    return GetState(taskData, vairable) != nullptr;
}

bool LevelData::IsStateContainTag(const TaskData* taskData, std::string_view vairable, std::string_view tagName)
{
    if (!taskData)
        return false;
    // Looks at every state with that ID, where GetState would stop at the first.
    return std::any_of(taskData->states.begin(), taskData->states.end(),
                       [&](const TaskData::State& s)
                       { return s.stateID == vairable && s.tag.find(tagName) != std::string::npos; });
}

std::vector<std::string> LevelData::GetAllStateID(const TaskData* taskData)
{
    std::vector<std::string> ids;
    if (taskData)
        for (const TaskData::State& s : taskData->states)
            ids.push_back(s.stateID);
    return ids;
}

TaskData::Transition LevelData::Candidate::Copy() const
{
    if (!reversed)
        return *transition;
    // A mutual transition is stored once and read backwards here. "closed" to "open" with
    // condition "a", condition1 "b" and priority 5 becomes "open" to "closed" with "b", "a" and
    // priority 0, so `condition` is the one that guards the direction taken.
    TaskData::Transition t = *transition;
    std::swap(t.prevStateID, t.nextStateID);
    std::swap(t.condition, t.condition1);
    t.priority = 0;
    return t;
}

// Gathers the transitions out of a state, or into it when `leaving` is false, in the order of
// transitionList. Candidates point at the transitions instead of copying them, so they are valid
// only while that list is unchanged. Returns whether a reverse direction had to be left out.
bool LevelData::CollectCandidates(const TaskData& taskData, std::string_view stateID, bool leaving,
                                  std::vector<Candidate>& out, bool quiet) const
{
    out.clear();
    bool deadLock = false;
    for (const TaskData::Transition& t : taskData.transitionList)
    {
        const std::string& from = leaving ? t.prevStateID : t.nextStateID;
        const std::string& to = leaving ? t.nextStateID : t.prevStateID;
        // A forward match ends the work on this transition, so one from a state to itself is
        // offered once, even when mutual.
        if (from == stateID)
        {
            out.push_back({&t, false});
            continue;
        }
        if (!t.mutual || to != stateID)
            continue;
        // An automatic pair whose two conditions are equal, or of which one is empty, could flip
        // back and forth without end, so its reverse is withheld. With "a.on" one way and "a.off"
        // the other, both directions are offered.
        bool offered = t.triggerType != TaskData::Auto ||
                       (!t.condition.empty() && !t.condition1.empty() && t.condition != t.condition1);
        if (offered)
        {
            out.push_back({&t, true});
            continue;
        }
        deadLock = true;
        // A quiet caller still learns of the omission from the return value.
        if (quiet)
            continue;
        // The reverse runs from the forward target back to the forward source.
        if (leaving)
            Log::Error("{}:transition: {}<->{}is auto mutal trigger that may caluse dead lock ", GetPath(&taskData),
                       t.nextStateID, t.prevStateID);
        else
            Log::Error("{} transition: {}<->{} is auto mutal trigger that may caluse dead lock ", GetPath(&taskData),
                       t.nextStateID, t.prevStateID);
    }
    return deadLock;
}

// Only a strictly lower priority is moved back, so the order in transitionList decides between
// equals: 0, 5, 5 becomes 5, 5, 0 with the two fives in their written order.
void LevelData::SortCandidates(std::vector<Candidate>& candidates)
{
    // A stable insertion sort, highest priority first: the lists are a few entries long and this allocates
    // nothing.
    for (size_t i = 1; i < candidates.size(); ++i)
        for (size_t j = i; j > 0 && candidates[j - 1].Priority() < candidates[j].Priority(); --j)
            std::swap(candidates[j - 1], candidates[j]);
}

// The result refers either to the index or to `scratch`, so it must not be used after the tree
// changes or `scratch` ends.
const std::vector<LevelData::Candidate>& LevelData::SortedNextCandidates(const TaskData& taskData,
                                                                         std::vector<Candidate>& scratch) const
{
    if (const Index::Node* node = Compiled()->Find(&taskData); node && node->current >= 0)
    {
        const Index::Leaving& leaving = node->leaving[static_cast<size_t>(node->current)];
        // A list whose making logs an error is not served from the index; it is collected again
        // below, so the error appears at each look.
        if (!leaving.logs)
            return leaving.candidates;
    }
    CollectCandidates(taskData, taskData.currentStateID, true, scratch);
    SortCandidates(scratch);
    return scratch;
}

bool LevelData::CandidateHolds(const TaskData* taskData, const Candidate& candidate) const
{
    const Index& index = *Compiled();
    // A candidate without a compiled condition is evaluated from its text.
    if (const Index::Condition* condition = index.ConditionOf(taskData, candidate))
        return index.Holds(*this, taskData, candidate, *condition);
    return ConditionHolds(taskData, candidate.Condition(), candidate.Next());
}

std::vector<TaskData::Transition> LevelData::CopyCandidates(const TaskData* taskData, std::string_view stateID,
                                                            bool leaving) const
{
    std::vector<TaskData::Transition> list;
    if (!taskData)
        return list;
    // Copies are returned in written order, not by priority, and stay usable when the tree
    // changes.
    std::vector<Candidate> candidates;
    CollectCandidates(*taskData, stateID, leaving, candidates);
    for (const Candidate& c : candidates)
        list.push_back(c.Copy());
    return list;
}

std::vector<TaskData::Transition> LevelData::GetTransitionsWithPrevStateID(const TaskData* taskData,
                                                                           std::string_view stateID) const
{
    return CopyCandidates(taskData, stateID, true);
}

std::vector<TaskData::Transition> LevelData::GetNextTransitions(const TaskData* taskData) const
{
    return taskData ? CopyCandidates(taskData, taskData->currentStateID, true) : std::vector<TaskData::Transition>{};
}

std::vector<TaskData::Transition> LevelData::GetTransitionsWithNextState(const TaskData* taskData,
                                                                         std::string_view stateID) const
{
    return CopyCandidates(taskData, stateID, false);
}

std::vector<TaskData::Transition> LevelData::GetPrevTransitions(const TaskData* taskData) const
{
    return taskData ? CopyCandidates(taskData, taskData->currentStateID, false) : std::vector<TaskData::Transition>{};
}

// Appends `name`, as seen from task `t`, in full form. From "room/door", "open" gives
// "room/door.open", "PARENT.lit" gives "room.lit", and "key.taken" gives "room/key.taken" when the
// room has a task "key", or "room/door/key.taken" when only the door has one. Without a task the
// name is appended unchanged.
void LevelData::AppendValidVariableString(const TaskData* t, std::string_view name, std::string& out) const
{
    if (!t)
    {
        out.append(name);
        return;
    }
    // Declared outside the branch because `name` may become a view into it and is read until the
    // end.
    std::string replaced;
    if (name.find("THIS") != std::string_view::npos)
    {
        replaced = ReplaceAll(name, "THIS", t->taskID);
        name = replaced;
    }
    size_t dot = name.find('.');
    if (dot == std::string_view::npos)
    {
        // A bare state name is a state of the task itself.
        AppendPath(out, t->parentPath, t->taskID);
        out.push_back('.');
        out.append(name);
        return;
    }
    // A name with two or more dots is taken as already complete; ConditionHolds can still read
    // "_prev_equal" out of its second part.
    if (name.find('.', dot + 1) != std::string_view::npos)
    {
        out.append(name);
        return;
    }
    std::string_view head = name.substr(0, dot);
    std::string_view state = name.substr(dot + 1);
    auto appendFull = [&](auto&& appendPrefix)
    {
        appendPrefix();
        out.push_back('.');
        out.append(state);
    };
    if (head.find("THIS") != std::string_view::npos)
        return appendFull([&] { AppendPath(out, t->parentPath, t->taskID); });
    // The parent may be written as "PARENT", as nothing (".lit") or by its own ID. It is tested
    // first, so it wins over a sibling or child of the same name.
    if (head == "PARENT" || head.empty() || head == LastSegment(t->parentPath))
        return appendFull([&] { out.append(t->parentPath); });
    // A child of the task's parent (the task itself included), found as GetAllSiblingPaths does.
    std::string ownPath = GetPath(t);
    size_t slash = ownPath.rfind('/');
    const TaskData* parent = GetTaskDataFromPath(
        slash == std::string::npos ? std::string_view() : std::string_view(ownPath).substr(0, slash));
    if (!parent)
        parent = &rootTask;
    // Siblings go before children, so a child that shares a sibling's ID needs its full path.
    for (const TaskData& sibling : parent->childrenTaskData)
        if (LastSegment(sibling.taskID) == head)
            return appendFull([&] { AppendPath(out, t->parentPath, head); });
    for (const TaskData& child : t->childrenTaskData)
        if (child.taskID == head)
            return appendFull([&] { AppendPath(out, ownPath, head); });
    // Full paths such as "room/key.taken" end here and stay as written, as do names that match
    // nothing; whether the state exists is left to whoever looks the name up.
    out.append(name);
}

std::string LevelData::GetValidVariableString(const TaskData* taskData, std::string_view variableName) const
{
    std::string out;
    AppendValidVariableString(taskData, variableName, out);
    return out;
}

std::vector<std::string> LevelData::GetDependentVariableStrings(std::string_view condition)
{
    std::vector<std::string> names;
    // Names are given as written, unresolved, and repeated ones are kept.
    ForEachIdentifier(condition, [&](size_t b, size_t e) { names.emplace_back(condition.substr(b, e - b)); });
    return names;
}

std::vector<std::string> LevelData::GetValidDependentVariableStrings(const TaskData* taskData,
                                                                     std::string_view condition) const
{
    std::vector<std::string> names;
    ForEachIdentifier(condition, [&](size_t b, size_t e)
                      { names.push_back(GetValidVariableString(taskData, condition.substr(b, e - b))); });
    return names;
}

std::string LevelData::GetValidCondition(const TaskData* taskData, std::string_view condition) const
{
    std::string out;
    size_t last = 0;
    // The text between the names is copied as it is. From "room/door", with a sibling "key", "open
    // && !key.taken" becomes "room/door.open && !room/key.taken".
    ForEachIdentifier(condition,
                      [&](size_t b, size_t e)
                      {
                          out.append(condition.substr(last, b - last));
                          AppendValidVariableString(taskData, condition.substr(b, e - b), out);
                          last = e;
                      });
    out.append(condition.substr(last));
    return out;
}

std::string LevelData::MakeComputerable(std::string_view v)
{
    // "room/door.open" becomes "room_door_open", a single name without path characters for the
    // evaluator.
    std::string s(v);
    MakeComputerableInPlace(s);
    return s;
}

std::vector<LevelData::StringBool> LevelData::GetAllStateVariables() const
{
    std::vector<StringBool> vars;
    for (const std::string& path : GetAllPaths())
    {
        const TaskData* node = GetTaskDataFromPath(path);
        if (!node)
        {
            Log::Error("path {} is invalid ", path);
            continue;
        }
        // A variable is true when its state is the task's current one, so among states with
        // distinct IDs at most one per task is true.
        for (const TaskData::State& s : node->states)
            vars.push_back({GetValidVariableString(node, s.stateID), node->currentStateID == s.stateID});
    }
    return vars;
}

const TaskData::State* LevelData::FindStateVariable(std::string_view fullName, const TaskData** task) const
{
    // The name of a state is its task's path, ".", and the state ID with "THIS" made the task's ID; task paths
    // and state IDs hold no ".", so the name splits at its only ".".
    size_t dot = fullName.find('.');
    if (dot == std::string_view::npos || fullName.find('.', dot + 1) != std::string_view::npos)
        return nullptr;
    std::string_view path = fullName.substr(0, dot);
    std::string_view state = fullName.substr(dot + 1);
    const TaskData* node = GetTaskDataFromPath(path);
    // Names are built from the stored parentPath, while the look-up goes by position in the tree,
    // so the two must agree. The root is exempt: "PARENT.lit" from a top-level task becomes
    // ".lit", whose empty path leads to the root.
    if (!node || (node != &rootTask && !IsPathOf(*node, path)))
        return nullptr;
    for (const TaskData::State& s : node->states)
    {
        // A state "THIS_done" of the task "door" is known as "door_done", matching the replacement
        // made when the name was resolved.
        bool match = s.stateID.find("THIS") == std::string::npos ? s.stateID == state
                                                                 : ReplaceAll(s.stateID, "THIS", node->taskID) == state;
        if (match)
        {
            *task = node;
            return &s;
        }
    }
    return nullptr;
}

// No value means that there is no such state, which callers must tell apart from false, a state
// that exists but is not current.
std::optional<bool> LevelData::StateVariable(std::string_view fullName) const
{
    const TaskData* node = nullptr;
    const TaskData::State* s = FindStateVariable(fullName, &node);
    if (!s)
        return std::nullopt;
    return node->currentStateID == s->stateID;
}

// Fills two forms of the condition in one scan. `resolved` is the text for the evaluator; `ids`
// holds the full names end to end, with start and length of each in `idSpans`. From "room/door",
// "open && key.taken" gives "room/door.openroom/key.taken" with spans (0, 14) and (14, 14).
// Offsets are used because `ids` may move in memory as it grows.
void LevelData::ResolveCondition(const TaskData* t, std::string_view condition, std::string& resolved,
                                 std::string& ids, std::vector<std::pair<size_t, size_t>>& idSpans) const
{
    resolved.clear();
    ids.clear();
    idSpans.clear();
    size_t last = 0;
    ForEachIdentifier(condition,
                      [&](size_t b, size_t e)
                      {
                          resolved.append(condition.substr(last, b - last));
                          size_t start = ids.size();
                          AppendValidVariableString(t, condition.substr(b, e - b), ids);
                          idSpans.emplace_back(start, ids.size() - start);
                          resolved.append(ids, start, std::string::npos);
                          last = e;
                      });
    resolved.append(condition.substr(last));
    // Only `resolved` is flattened; `ids` keeps its slashes and dots, which the state look-up
    // needs.
    MakeComputerableInPlace(resolved);
}

// An empty condition holds; an undefined name, a parse or evaluation failure, or a result that is
// not boolean makes it false. `nextStateID` matters only for "_prev_equal". If given, `parsed`
// must come from the same condition resolved for the same task, as its names have to match the
// parameters set here.
bool LevelData::ConditionHolds(const TaskData* t, std::string_view condition, std::string_view nextStateID,
                               const Engine::Expr::Expression* parsed) const
{
    if (condition.empty())
        return true;
    ConditionScratch& sc = Scratch();
    ResolveCondition(t, condition, sc.resolved, sc.ids, sc.idSpans);

    sc.parameters.Clear();
    // Values are gathered for all names before evaluating, so one undefined name fails the
    // condition even where an "or" would not have needed it.
    for (auto [start, length] : sc.idSpans)
    {
        std::string_view id = std::string_view(sc.ids).substr(start, length);
        std::optional<bool> value = StateVariable(id);
        if (!value)
        {
            size_t dot = id.find('.');
            if (dot != std::string_view::npos)
            {
                std::string_view second = id.substr(dot + 1);
                second = second.substr(0, second.find('.'));
                // "key._prev_equal" asks whether the task "key" was previously in the state this
                // transition leads to: with its prevStateID "closed" it is true for a transition
                // to "closed". A real state of that name would have been found first.
                if (second == "_prev_equal")
                    if (const TaskData* task = GetTaskDataFromPath(id.substr(0, dot)))
                        value = task->prevStateID == nextStateID;
            }
        }
        if (!value)
        {
            Log::Error("{} is tring to access to state:  {} which is not defined!", GetPath(t), id);
            return false;
        }
        // Flattened just as the text was; otherwise the evaluator would not find the parameter
        // under its name.
        sc.name.assign(id);
        MakeComputerableInPlace(sc.name);
        sc.parameters.Set(sc.name, *value);
    }

    // A condition that is not part of the compiled tree (a copy of a transition) is parsed for this call.
    std::optional<Engine::Expr::Expression> own;
    if (!parsed)
        parsed = &own.emplace(Engine::Expr::Expression::Parse(sc.resolved));
    if (!parsed->IsValid())
    {
        Log::Error("{}: the condition \"{}\" cannot be parsed: {}", GetPath(t), condition, parsed->Error());
        return false;
    }
    Engine::Expr::Result result = parsed->Evaluate(sc.parameters);
    if (!result)
    {
        Log::Error("{}: the condition \"{}\" cannot be evaluated: {}", GetPath(t), condition, result.error);
        return false;
    }
    if (!result.value->IsBoolean())
    {
        Log::Warning("Expression does not evaluate to a boolean value.");
        return false;
    }
    return result.value->AsBoolean();
}

bool LevelData::ComputeStateCondition(const TaskData* taskData, const TaskData::Transition& transition) const
{
    VerifyCompiled();
    // A transition of the tree has its condition compiled; a copy is matched to it by its texts.
    const Index& index = *Compiled();
    if (const Index::Node* node = index.Find(taskData))
    {
        const auto& list = taskData->transitionList;
        for (size_t i = 0; i < list.size(); ++i)
        {
            // A forward copy keeps the condition and target of its original, so these two texts
            // are enough to find it.
            if (&list[i] == &transition ||
                (list[i].condition == transition.condition && list[i].nextStateID == transition.nextStateID))
                return index.Holds(*this, taskData, {&list[i], false}, node->forward[i]);
            // Candidate::Copy swaps ends and conditions, so a reversed copy is recognised by the
            // original's condition1 and prevStateID.
            if (list[i].mutual && list[i].condition1 == transition.condition &&
                list[i].prevStateID == transition.nextStateID)
                return index.Holds(*this, taskData, {&list[i], true}, node->reverse[i]);
        }
    }
    return ConditionHolds(taskData, transition.condition, transition.nextStateID);
}

bool LevelData::EvaluateExpression(std::string_view expression, const std::set<std::string>& trueVariables,
                                   const std::set<std::string>& falseVariables) const
{
    if (expression.empty())
        return true;
    return EvaluateAssignment(Engine::Expr::Expression::Parse(MakeComputerable(expression)), expression,
                              trueVariables, falseVariables);
}

std::vector<std::set<std::string>> LevelData::ExtractTrueVariables(const TaskData* taskData,
                                                                   std::string_view expression) const
{
    std::vector<std::set<std::string>> assignments;
    std::vector<std::string> names = GetValidDependentVariableStrings(taskData, expression);
    // The work doubles with each name, and the count must fit the 32-bit mask. Thirty names is the
    // most accepted; beyond that the result is empty, as it is for an expression that cannot be
    // met.
    if (names.size() >= 31)
        return assignments;
    std::string resolved = GetValidCondition(taskData, expression);
    std::optional<Engine::Expr::Expression> parsed;
    if (!resolved.empty())
    {
        parsed = Engine::Expr::Expression::Parse(MakeComputerable(resolved));
        if (!parsed->IsValid())
        {
            Log::Error("the expression \"{}\" cannot be parsed: {}", resolved, parsed->Error());
            return assignments;
        }
    }
    // Bit i of the mask is the value of names[i]. For "a || b" mask 0 fails, and masks 1, 2 and 3
    // give {a}, {b} and {a, b}, with the names in full form. An empty expression has one mask and
    // yields one empty set.
    const std::uint32_t count = 1u << names.size();
    for (std::uint32_t mask = 0; mask < count; ++mask)
    {
        std::set<std::string> trueSet, falseSet;
        for (size_t i = 0; i < names.size(); ++i)
            ((mask >> i) & 1u ? trueSet : falseSet).insert(names[i]);
        if (!parsed || EvaluateAssignment(*parsed, resolved, trueSet, falseSet))
            assignments.push_back(std::move(trueSet));
    }
    return assignments;
}

// `vairable` is resolved relative to `sender`, so the task that changes may be another one.
// Returns true only if a state was changed.
bool LevelData::Trigger(const TaskData* sender, std::string_view vairable, bool force,
                        const StateCallback& doStateUpdateCallBack0, const StateCallback& doStateUpdateCallBack1)
{
    ChangeScope change(*this);
    VerifyCompiled();
    std::string full = GetValidVariableString(sender, vairable);
    // The parts are views into `full`, which must stay unchanged below.
    std::vector<std::string_view> parts = Split(full, '.');
    TaskData* target = GetTaskDataFromPath(parts[0]);
    if (!target)
        return false;
    std::string requested = parts.size() > 1 ? ReplaceAll(parts[1], "<prev>", target->prevStateID) : std::string();
    // Asking for the state the task is already in changes nothing, runs no callback and is not an
    // error.
    if (target->currentStateID == requested)
        return false;
    // In play, a state tagged exactly "finished" is final: even a forced request is refused.
    // Unlike "score" or "test", the tag must match as a whole.
    if (platform.inPlay)
        if (const TaskData::State* current = GetCurrentState(target); current && current->tag == "finished")
            return false;
    if (!IsStateExisted(target, requested))
    {
        Log::Error("{} Try to call {}.Trigger({}),{} do not have state: {}", GetPath(sender), target->taskID, vairable,
                   sender ? sender->taskID : std::string(), vairable);
        return false;
    }
    // The change's callbacks may change the tree, and with it the compiled candidates: the loop ends with it.
    std::vector<Candidate> scratch;
    const std::vector<Candidate>& candidates = SortedNextCandidates(*target, scratch);
    bool blocked = false;
    std::string candidateName;
    for (const Candidate& c : candidates)
    {
        // Both names are in full form, so a request made from another task compares correctly with
        // the target's own transitions.
        candidateName.clear();
        AppendValidVariableString(target, c.Next(), candidateName);
        if (candidateName != full)
            continue;
        if (CandidateHolds(target, c))
        {
            // Left for DoUpdateState, which takes both values and resets them; without a listener
            // they are not set.
            if (platform.stateChanged)
                _changeCause = StateChange::Cause::Trigger, _changeDetail = full;
            DoUpdateState(target, c.Next(), doStateUpdateCallBack0);
            // Other tasks may have conditions on the new state, so automatic transitions are
            // settled before the caller gets its answer.
            UpdateAutoTrasitionStateDataAll(doStateUpdateCallBack1);
            return true;
        }
        // Another transition to the same state may still hold, so the search goes on.
        blocked = true;
    }
    // `force` stands in for a missing transition, not for a failed condition: a transition that
    // exists but is not allowed now refuses the request either way.
    if (blocked)
        return false;
    if (force)
    {
        if (platform.stateChanged)
            _changeCause = StateChange::Cause::ForcedTrigger, _changeDetail = full;
        DoUpdateState(target, requested, doStateUpdateCallBack0);
        UpdateAutoTrasitionStateDataAll(doStateUpdateCallBack1);
        return true;
    }
    Log::Error("{} do not have transition from {} to state  {}", GetPath(sender), target->currentStateID, vairable);
    return false;
}

bool LevelData::Trigger(TaskData* td, bool force, const StateCallback& doStateUpdateCallBack0,
                        const StateCallback& doStateUpdateCallBack1)
{
    VerifyCompiled();
    if (!td)
        return false;
    ChangeScope change(*this);
    std::vector<Candidate> scratch;
    // The highest-priority event transition whose condition holds is taken; automatic ones are
    // left to the settling.
    for (const Candidate& c : SortedNextCandidates(*td, scratch))
        if (c.transition->triggerType == TaskData::Event && CandidateHolds(td, c))
        {
            // Copied because the request below may change the tree that the candidate points into.
            std::string next = c.Next();
            return Trigger(td, next, force, doStateUpdateCallBack0, doStateUpdateCallBack1);
        }
    Log::Error("{}.{} do not have transition defined to next stated!", GetPath(td), td->currentStateID);
    return false;
}

StateHistory LevelData::Snapshot(std::string_view historyName) const
{
    // Without the scene-name hook the snapshot carries an empty scene name.
    std::string scene = platform.activeSceneName ? platform.activeSceneName() : std::string();
    return CreateHistory(historyName, scene, "Default", &sceneDataList, &scoreTasks, &holdItems, nullptr);
}

// `nextStateID` is taken by value, since the caller's text may belong to the very task or
// transition that changes here.
void LevelData::DoUpdateState(TaskData* taskData, std::string nextStateID, const StateCallback& doStateUpdateCallBack)
{
    if (!taskData)
        return;
    // Must be resolved before prevStateID is overwritten below.
    if (nextStateID == "<prev>")
        nextStateID = taskData->prevStateID;
    // Entering a state tagged "test" stores a snapshot before the change, while "score" below
    // takes one after it.
    if (platform.inPlay && IsStateContainTag(taskData, nextStateID, "test"))
        PushHistory(Snapshot(GetValidVariableString(taskData, nextStateID)), historyList);
    // The order matters: going from "closed" to "open" must leave "closed" as the previous state.
    taskData->prevStateID = taskData->currentStateID;
    taskData->currentStateID = nextStateID;
    // The held index tracks each task's current state for its candidate lists, so it has to hear
    // of the change before anything asks it again.
    if (_index.held)
        _index.held->StateChanged(taskData);
    if (platform.inPlay && IsStateContainTag(taskData, nextStateID, "score"))
        currentHistory = Snapshot(GetValidVariableString(taskData, nextStateID));
    // The callback may change the tree under the task, so everything the log line needs is taken now.
    std::string logLine =
        fmt::format("State Update: {}[{}->{}]", GetPath(taskData), taskData->prevStateID, taskData->currentStateID);
    std::optional<StateChange> change;
    // Cause and detail are reset as they are taken, so a later change that sets none is reported
    // as Set. This happens before the callback, which may start a change with a cause of its own.
    if (platform.stateChanged)
        change = StateChange{GetPath(taskData), taskData->prevStateID, taskData->currentStateID,
                             std::exchange(_changeCause, StateChange::Cause::Set), std::exchange(_changeDetail, {})};
    if (doStateUpdateCallBack)
        doStateUpdateCallBack(*taskData, nextStateID);
    Save();
    Log::Info(logLine);
    // Tested again because the callback may have removed the listener. From the callback on,
    // `taskData` may be gone, so only the values taken earlier are used.
    if (change && platform.stateChanged)
        platform.stateChanged(*this, *change);
}

// Fires at most one automatic transition of the task, the highest in priority whose condition
// holds, and tells whether it did.
bool LevelData::SettleTask(const std::string& path, const StateCallback& doStateUpdateCallBack)
{
    // Looked up by path each time, since an earlier callback may have moved or removed the task.
    TaskData* t = GetTaskDataFromPath(path);
    if (!t)
    {
        Log::Error("path {} is invalid ", path);
        return false;
    }
    std::vector<Candidate> scratch;
    for (const Candidate& c : SortedNextCandidates(*t, scratch))
    {
        if (c.transition->triggerType != TaskData::Auto || !CandidateHolds(t, c))
            continue;
        if (platform.stateChanged)
            _changeCause = StateChange::Cause::Automatic, _changeDetail = c.Condition();
        DoUpdateState(t, c.Next(), doStateUpdateCallBack);
        // Returns at once because the callback may have invalidated both the task and the
        // candidate list.
        return true;
    }
    return false;
}

void LevelData::UpdateAutoTrasitionStateDataAll(const StateCallback& doStateUpdateCallBack)
{
    // A pass fires the first enabled automatic transition in breadth-first order of the paths taken at the
    // start. The compiled tree knows which tasks are enabled and works out again only those whose conditions
    // read a changed task; tasks whose look logs something are looked at in every pass, in their place. When
    // a callback changes the tree's shape, the remaining passes look at every path as written.
    ChangeScope change(*this);
    VerifyCompiled();
    // A copy of the pointer, not a reference: it keeps the entries alive when a callback drops the
    // held index.
    const std::shared_ptr<Index> index = Compiled();
    const std::vector<Index::Entry>& paths = index->Entries();
    int passes = 0;
    bool changed = true;
    while (changed)
    {
        changed = false;
        // The pointers differ once TreeChanged has run, even if a new index has been built since.
        // The paths taken at the start are then tried one by one, and SettleTask logs and passes
        // over any whose task has gone.
        if (index == _index.held)
        {
            index->Refresh(*this);
            std::int32_t first = index->FirstEnabled();
            // Tasks whose look logs something and which stand before the first enabled one get
            // their turn first. If one of them fires, the pass ends there and `first` waits for
            // the next.
            changed = index->ForEachLiveBefore(first, [&](std::int32_t entry)
                                               { return SettleTask(paths[static_cast<size_t>(entry)].path,
                                                                   doStateUpdateCallBack); });
            if (!changed && first >= 0)
            {
                Index::Node& node = index->NodeAt(paths[static_cast<size_t>(first)].node);
                if (platform.stateChanged)
                    _changeCause = StateChange::Cause::Automatic, _changeDetail = node.enabled->Condition();
                DoUpdateState(node.task, node.enabled->Next(), doStateUpdateCallBack);
                changed = true;
            }
        }
        else
            for (const Index::Entry& entry : paths)
                if (SettleTask(entry.path, doStateUpdateCallBack))
                {
                    changed = true;
                    break;
                }
        // The pass that starts with 100 counted, the 101st, is the last. Two tasks whose automatic
        // transitions keep re-enabling each other would otherwise loop forever; the changes made
        // so far stay.
        if (passes == 100)
        {
            Log::Warning("Too many loop count, maybe there is dead luck in task states.");
            break;
        }
        ++passes;
    }
}

// Drops what was derived from the tree. It must follow whatever adds, removes or edits tasks,
// states or transitions, but not a plain change of state, which DoUpdateState reports to the index
// itself.
void LevelData::TreeChanged()
{
    _index.held.reset();
    _text.held.reset();
}

void LevelData::VerifyCompiled() const
{
#ifndef NDEBUG
    // Checked only in builds with assertions, so release builds do not notice a forgotten
    // TreeChanged().
    assert((!_index.held || _index.held->Matches(*this)) &&
           "tasks were changed through their fields without TreeChanged()");
#endif
}

// Built on first use after each drop. The reference is to the held pointer itself, which
// TreeChanged empties, so a caller that runs callbacks must copy it.
const std::shared_ptr<LevelData::Index>& LevelData::Compiled() const
{
    if (!_index.held)
        _index.held = std::make_shared<Index>(*this);
    return _index.held;
}

} // namespace Oskelle
