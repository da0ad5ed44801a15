/*
 * Tracks which tasks of a level have an automatic transition ready, without testing every
 * condition again after each change. The constructor numbers the tasks breadth first, compiles
 * their conditions and notes which nodes read which others. StateChanged updates one task's cached
 * state numbers and marks it and its dependents dirty. Refresh works through the dirty nodes and
 * sets the bits that FirstEnabled scans, so it has to run before that scan. Nodes are keyed by
 * task address, so the index fits only while the task lists stay in place, which Matches checks.
 */
#include "leveldata/LevelDataIndex.h"

#include <algorithm>
#include <deque>

namespace Oskelle
{
namespace
{

// Gives the position of the first state with this ID, or -1 when there is none. With the IDs A, B,
// B, looking up B gives 1. Cached states and compiled reads both get their numbers here, so they
// agree even when an ID occurs twice.
std::int32_t FirstStateIndex(const TaskData& task, std::string_view stateID)
{
    for (size_t i = 0; i < task.states.size(); ++i)
        if (task.states[i].stateID == stateID)
            return static_cast<std::int32_t>(i);
    return -1;
}

} // namespace

LevelData::Index::Index(const LevelData& level)
{
    // This order fixes the node numbers, and Matches relies on the level's own traversal visiting
    // tasks in the same order. The nodes and the address map must be complete before the later
    // passes, which turn tasks into node numbers through Find.
    std::deque<TaskData*> queue{const_cast<TaskData*>(&level.rootTask)};
    while (!queue.empty())
    {
        TaskData* task = queue.front();
        queue.pop_front();
        _byTask.emplace(task, static_cast<std::int32_t>(_nodes.size()));
        Node& node = _nodes.emplace_back();
        node.task = task;
        node.current = FirstStateIndex(*task, task->currentStateID);
        node.previous = FirstStateIndex(*task, task->prevStateID);
        node.children = task->childrenTaskData.data();
        node.states = task->states.data();
        node.transitions = task->transitionList.data();
        node.childCount = task->childrenTaskData.size();
        node.stateCount = task->states.size();
        node.transitionCount = task->transitionList.size();
        for (TaskData& child : task->childrenTaskData)
            queue.push_back(&child);
    }
    _entries.reserve(_nodes.size());
    for (const Node& node : _nodes)
    {
        // Each node gives one entry, but the entry points at the task its path leads to, which
        // need not be that node. Should two tasks share a path, both entries point at the one the
        // lookup returns, and that node sets the bits of both.
        Entry entry{GetPath(node.task), -1};
        if (const Node* found = Find(level.GetTaskDataFromPath(entry.path)))
            entry.node = static_cast<std::int32_t>(found - _nodes.data());
        if (entry.node >= 0)
            NodeAt(entry.node).entries.push_back(static_cast<std::int32_t>(_entries.size()));
        _entries.push_back(std::move(entry));
    }
    // Rounds up to whole 64-bit words: 64 entries take 1 word, 65 take 2.
    size_t words = (_entries.size() + 63) / 64;
    _enabled.assign(words, 0);
    _live.assign(words, 0);
    // Refresh reaches bits through a node's entries, so a bit set here for an entry without a node
    // stays set.
    for (size_t e = 0; e < _entries.size(); ++e)
        if (_entries[e].node < 0)
            SetBit(_live, static_cast<std::int32_t>(e), true); // looking it up logs that the path is invalid

    for (Node& node : _nodes)
    {
        const TaskData& task = *node.task;
        node.forward.reserve(task.transitionList.size());
        // Sized in full so that one index serves the transition, forward and reverse alike; slots
        // of transitions that are not mutual stay as default-made.
        node.reverse.resize(task.transitionList.size());
        for (size_t i = 0; i < task.transitionList.size(); ++i)
        {
            const TaskData::Transition& t = task.transitionList[i];
            node.forward.push_back(Compile(level, task, t.condition, t.nextStateID));
            if (t.mutual)
                node.reverse[i] = Compile(level, task, t.condition1, t.prevStateID);
        }
    }
    // The condition pointers gathered in this pass point into forward and reverse, so those lists
    // must be complete by now and must not move afterwards.
    for (size_t n = 0; n < _nodes.size(); ++n)
    {
        Node& node = _nodes[n];
        const TaskData& task = *node.task;
        node.leaving.resize(task.states.size());
        for (size_t s = 0; s < task.states.size(); ++s)
        {
            Leaving& leaving = node.leaving[s];
            leaving.logs = level.CollectCandidates(task, task.states[s].stateID, true, leaving.candidates, true);
            // Sorted before the conditions are gathered, because Refresh pairs candidate i with
            // condition i and takes the first that holds.
            SortCandidates(leaving.candidates);
            leaving.live = leaving.logs;
            for (const Candidate& c : leaving.candidates)
            {
                const Condition* condition = ConditionOf(&task, c);
                leaving.conditions.push_back(condition);
                // Refresh tests automatic transitions only. The others still get a condition slot,
                // which keeps the two lists in step, but add no liveness and no dependents.
                if (c.transition->triggerType != TaskData::Auto)
                    continue;
                // Compile may return before it has recorded all the reads of an interpreted
                // condition, so dependents alone cannot tell when its result changes. The state is
                // made live instead, and Refresh picks no candidate for it.
                if (condition->mode == Condition::Mode::Interpreted)
                    leaving.live = true;
                for (const Read& read : condition->reads)
                {
                    // A node's own change marks it dirty anyway, so it is not listed as its own
                    // dependent. Checking the last element is enough to avoid duplicates because n
                    // only rises: if node 5 reads node 2 in three conditions, node 2 lists 5 once.
                    auto& dependents = NodeAt(read.node).dependents;
                    if (read.node != static_cast<std::int32_t>(n) &&
                        (dependents.empty() || dependents.back() != static_cast<std::int32_t>(n)))
                        dependents.push_back(static_cast<std::int32_t>(n));
                }
            }
        }
    }
    // Every node starts dirty; its liveness and enabled candidate are worked out at the first Refresh.
    _dirty.reserve(_nodes.size());
    for (size_t n = 0; n < _nodes.size(); ++n)
        _dirty.push_back(static_cast<std::int32_t>(n));
}

bool LevelData::Index::Matches(const LevelData& level) const
{
    size_t n = 0;
    bool same = true;
    level.BreadthFirstTraversal(&level.rootTask,
                                [&](const TaskData& t)
                                {
                                    // Once a mismatch is found, the remaining visits of the
                                    // traversal end here without comparing anything.
                                    if (!same || n >= _nodes.size())
                                    {
                                        same = false;
                                        return;
                                    }
                                    const Node& node = _nodes[n++];
                                    same = node.task == &t && node.children == t.childrenTaskData.data() &&
                                           node.childCount == t.childrenTaskData.size() &&
                                           node.states == t.states.data() && node.stateCount == t.states.size() &&
                                           node.transitions == t.transitionList.data() &&
                                           node.transitionCount == t.transitionList.size() &&
                                           node.current == FirstStateIndex(t, t.currentStateID) &&
                                           node.previous == FirstStateIndex(t, t.prevStateID);
                                });
    // The count catches a tree that matched all the way but has fewer tasks than there are nodes.
    return same && n == _nodes.size();
}

LevelData::Index::Condition LevelData::Index::Compile(const LevelData& level, const TaskData& task,
                                                      const std::string& condition, const std::string& nextStateID)
{
    Condition c;
    if (condition.empty())
        return c;
    std::string resolved, ids;
    std::vector<std::pair<size_t, size_t>> spans;
    level.ResolveCondition(&task, condition, resolved, ids, spans);
    c.parsed = std::make_shared<const Engine::Expr::Expression>(Engine::Expr::Expression::Parse(resolved));
    // Set early so that each return before the end leaves the condition interpreted, with the
    // parsed form kept for Holds. It moves to Flags only when each name has resolved and the
    // program gives a boolean.
    c.mode = Condition::Mode::Interpreted;

    // Each name's slot; a later identifier with the same evaluator name rebinds it, as binding parameters does.
    std::vector<std::pair<std::string, std::int32_t>> slots;
    for (auto [start, length] : spans)
    {
        std::string_view id = std::string_view(ids).substr(start, length);
        Read read;
        const TaskData* owner = nullptr;
        if (const TaskData::State* state = level.FindStateVariable(id, &owner))
            read = {Read::Kind::Current, static_cast<std::int32_t>(Find(owner) - _nodes.data()),
                    FirstStateIndex(*owner, state->stateID), {}};
        else
        {
            // For Door._prev_equal.Open the first dot is at 4, so the second part is cut to
            // _prev_equal and the path looked up is Door. An identifier without a dot gives an
            // empty second part and so no target.
            size_t dot = id.find('.');
            std::string_view second = dot == std::string_view::npos ? std::string_view() : id.substr(dot + 1);
            second = second.substr(0, second.find('.'));
            const TaskData* target = second == "_prev_equal" ? level.GetTaskDataFromPath(id.substr(0, dot)) : nullptr;
            if (!target)
                return c; // names a state that does not exist: logged whenever it is evaluated
            // When the target has no state of this ID, the text itself is kept. The number -1
            // stands for any unknown ID, so comparing -1 with -1 would hold for unrelated ones.
            std::int32_t targetState = FirstStateIndex(*target, nextStateID);
            read = {targetState >= 0 ? Read::Kind::Previous : Read::Kind::PreviousText,
                    static_cast<std::int32_t>(Find(target) - _nodes.data()), targetState,
                    targetState >= 0 ? std::string() : nextStateID};
        }
        // A/B.Open becomes A_B_Open, and so does A_B.Open. Both reads stay in the list, but the
        // shared name then leads to the later slot.
        std::string name(id);
        for (char& ch : name)
            if (ch == '/' || ch == '.')
                ch = '_';
        auto slot = static_cast<std::int32_t>(c.reads.size());
        c.reads.push_back(std::move(read));
        auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == name; });
        if (it != slots.end())
            it->second = slot;
        else
            slots.emplace_back(std::move(name), slot);
    }
    if (!c.parsed->IsValid())
        return c;
    Engine::Expr::Program::Binding binding;
    binding.name = [&](std::string_view name)
    {
        auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == name; });
        if (it == slots.end())
            return Engine::Expr::Program::Operand{};
        return Engine::Expr::Program::Operand{Engine::Expr::Program::Operand::Kind::Slot, it->second,
                                              Engine::Expr::Value::Type::Boolean};
    };
    c.program = Engine::Expr::Program::Compile(*c.parsed, binding);
    if (!c.program || !c.program->IsBoolean())
    {
        c.program.reset();
        return c;
    }
    c.mode = Condition::Mode::Flags;
    // Holds uses the parsed form only in interpreted mode, so a compiled condition can let it go.
    c.parsed.reset();
    return c;
}

const LevelData::Index::Node* LevelData::Index::Find(const TaskData* task) const
{
    auto it = _byTask.find(task);
    return it == _byTask.end() ? nullptr : &_nodes[static_cast<size_t>(it->second)];
}

const LevelData::Index::Condition* LevelData::Index::ConditionOf(const TaskData* task,
                                                                 const Candidate& candidate) const
{
    const Node* node = Find(task);
    if (!node)
        return nullptr;
    const auto& list = task->transitionList;
    // The transition must lie inside this task's own list, and its offset there is the index into
    // forward or reverse: a pointer two past the start gives forward[2]. A transition from another
    // list gives null.
    if (list.empty() || candidate.transition < list.data() || candidate.transition >= list.data() + list.size())
        return nullptr;
    size_t i = static_cast<size_t>(candidate.transition - list.data());
    if (candidate.reversed)
        return candidate.transition->mutual ? &node->reverse[i] : nullptr;
    return &node->forward[i];
}

bool LevelData::Index::ReadSlot(const Read& read) const
{
    const Node& node = NodeAt(read.node);
    switch (read.kind)
    {
    case Read::Kind::Current:
        return node.current == read.state;
    case Read::Kind::Previous:
        return node.previous == read.state;
    case Read::Kind::PreviousText:
        // Compared with the task's own string, since the cached number cannot tell one unknown ID
        // from another.
        return node.task->prevStateID == read.text;
    }
    return false;
}

bool LevelData::Index::Holds(const LevelData& level, const TaskData* task, const Candidate& candidate,
                             const Condition& condition) const
{
    switch (condition.mode)
    {
    case Condition::Mode::Always:
        return true;
    case Condition::Mode::Flags:
        return condition.program->EvaluateBoolean([&](std::int32_t slot)
                                                  { return ReadSlot(condition.reads[static_cast<size_t>(slot)]); });
    case Condition::Mode::Interpreted:
        return level.ConditionHolds(task, candidate.Condition(), candidate.Next(), condition.parsed.get());
    }
    return false;
}

// Call it after the new IDs are in the task, because it reads them from there; a task that is not
// indexed is ignored. Dependents are marked as well since their conditions read this node's state,
// while their own cached numbers stay valid.
void LevelData::Index::StateChanged(const TaskData* task)
{
    auto it = _byTask.find(task);
    if (it == _byTask.end())
        return;
    Node& node = NodeAt(it->second);
    node.current = FirstStateIndex(*node.task, node.task->currentStateID);
    node.previous = FirstStateIndex(*node.task, node.task->prevStateID);
    MarkDirty(it->second);
    for (std::int32_t d : node.dependents)
        MarkDirty(d);
}

void LevelData::Index::MarkDirty(std::int32_t n)
{
    Node& node = NodeAt(n);
    // The flag keeps a node in the list at most once, even when it depends on several tasks that
    // changed.
    if (node.dirty)
        return;
    node.dirty = true;
    _dirty.push_back(n);
}

void LevelData::Index::SetBit(std::vector<std::uint64_t>& bits, std::int32_t entry, bool on)
{
    // Entry 70 is bit 6 of word 1. The entry must not be negative and must lie within the words
    // already allotted.
    std::uint64_t mask = std::uint64_t(1) << (entry % 64);
    if (on)
        bits[static_cast<size_t>(entry / 64)] |= mask;
    else
        bits[static_cast<size_t>(entry / 64)] &= ~mask;
}

void LevelData::Index::Refresh(const LevelData& level)
{
    // Evaluating a condition changes nothing, so the dirty list is stable while it is worked through.
    for (std::int32_t n : _dirty)
    {
        Node& node = NodeAt(n);
        node.dirty = false;
        // Cleared first so that a node which turns live, or has nothing left that holds, does not
        // keep its old candidate.
        node.enabled = nullptr;
        // The test for an unknown current state comes first so that -1 is never used as an index.
        node.live = node.current < 0 || node.leaving[static_cast<size_t>(node.current)].live;
        if (!node.live)
        {
            const Leaving& leaving = node.leaving[static_cast<size_t>(node.current)];
            for (size_t i = 0; i < leaving.candidates.size(); ++i)
            {
                const Candidate& c = leaving.candidates[i];
                if (c.transition->triggerType == TaskData::Auto && Holds(level, node.task, c, *leaving.conditions[i]))
                {
                    // The candidates are sorted, so the first that holds wins and the rest are not
                    // tested. The pointer refers into the node's own leaving list.
                    node.enabled = &c;
                    break;
                }
            }
        }
        // A node can stand behind several entries, so its result is copied to each. Live nodes
        // have no enabled candidate, so an entry never has both bits set.
        for (std::int32_t e : node.entries)
        {
            SetBit(_live, e, node.live);
            SetBit(_enabled, e, node.enabled != nullptr);
        }
    }
    _dirty.clear();
}

std::int32_t LevelData::Index::FirstEnabled() const
{
    // The zero test is needed because __builtin_ctzll is undefined for 0. Entries are numbered in
    // node order, so the lowest set bit is the earliest entry breadth first: bit 6 of word 1 gives
    // 64 + 6 = 70. Live entries are not considered here, and -1 means no bit is set.
    for (size_t w = 0; w < _enabled.size(); ++w)
        if (_enabled[w])
            return static_cast<std::int32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(_enabled[w])));
    return -1;
}

} // namespace Oskelle
