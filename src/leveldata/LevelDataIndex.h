#pragma once

#include "engine/expr/Expression.h"
#include "engine/expr/Program.h"
#include "leveldata/LevelData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Oskelle
{

/// A level's task tree compiled for play: every node breadth first with its current and previous state as
/// numbers, every condition compiled once into a program over state slots, every state's candidates sorted,
/// and for every task the tasks whose automatic transitions read it. Settling keeps, per task of the pass, its
/// first enabled automatic transition, and after a change works out again only the tasks whose conditions read
/// the changed task; its results are those of passes over the whole tree.
///
/// A task is *live* when looking at it in a pass logs something (a dead-lock error of a mutual transition, a
/// condition that names a missing state, does not parse or gives no boolean, a path that cannot be looked
/// up) or its current state is not one of its states: such a task is looked at afresh in every pass, as a
/// whole pass would, so that the log is the same too.
///
/// Made from a tree that the caller does not change while it is in use, other than through StateChanged.
class LevelData::Index
{
public:
    /// What one slot of a compiled condition reads.
    struct Read
    {
        enum class Kind : std::uint8_t
        {
            Current,      // whether node's current state is state `state`
            Previous,     // whether node's previous state is state `state`
            PreviousText, // whether node's previous state ID is `text` (a target that is not one of its states)
        };
        Kind kind = Kind::Current;
        std::int32_t node = -1;
        std::int32_t state = -1;
        std::string text;
    };

    /// One condition of one candidate, compiled.
    struct Condition
    {
        enum class Mode : std::uint8_t
        {
            Always,      // empty: holds
            Flags,       // a boolean program over `reads`
            Interpreted, // may log: evaluated afresh from the tree through `parsed`
        };
        Mode mode = Mode::Always;
        std::optional<Engine::Expr::Program> program;
        std::vector<Read> reads;
        std::shared_ptr<const Engine::Expr::Expression> parsed;
    };

    /// The candidates leaving one state, sorted as a trigger and settling try them.
    struct Leaving
    {
        std::vector<Candidate> candidates;
        /// Per candidate, its condition.
        std::vector<const Condition*> conditions;
        /// Collecting these candidates logs a dead-lock error.
        bool logs = false;
        /// A pass must look at a task in this state afresh (see the class comment).
        bool live = false;
    };

    struct Node
    {
        TaskData* task = nullptr;
        /// The first state with the current or previous state ID; -1 when there is none.
        std::int32_t current = -1;
        std::int32_t previous = -1;
        /// Per transition, its forward condition and, for a mutual one, its reverse condition.
        std::vector<Condition> forward, reverse;
        /// Per state.
        std::vector<Leaving> leaving;
        /// The entries whose paths look this node up.
        std::vector<std::int32_t> entries;
        /// The nodes whose automatic transitions read this node's states, this node aside.
        std::vector<std::int32_t> dependents;
        /// The task's lists as they were when compiled, to tell whether they were changed behind its back.
        const void* children = nullptr;
        const void* states = nullptr;
        const void* transitions = nullptr;
        size_t childCount = 0, stateCount = 0, transitionCount = 0;
        /// The first automatic candidate of the current state whose condition holds; null for none. Valid
        /// while the node is clean and not live.
        const Candidate* enabled = nullptr;
        bool live = true;
        bool dirty = true;
    };

    /// One path of a settling pass: breadth first, every node's own path, and the node that looking it up
    /// finds (-1 for none), which for a task ID shared by siblings is the first of them.
    struct Entry
    {
        std::string path;
        std::int32_t node = -1;
    };

    explicit Index(const LevelData& level);

    /// Whether the tree still has the shape and states this was made from, as far as a look at every node's
    /// lists and state IDs can tell: a check for debug builds that the tree was not changed behind its back.
    bool Matches(const LevelData& level) const;

    const std::vector<Entry>& Entries() const { return _entries; }
    /// The node of a task of the tree; null for a record that is not in it.
    const Node* Find(const TaskData* task) const;

    /// Takes in a state change made to `task` (its current and previous state IDs).
    void StateChanged(const TaskData* task);

    /// The compiled condition of a candidate of `task`, if the candidate is one of its transitions.
    const Condition* ConditionOf(const TaskData* task, const Candidate& candidate) const;
    /// Whether a compiled condition holds now. `level` evaluates one that may log.
    bool Holds(const LevelData& level, const TaskData* task, const Candidate& candidate,
               const Condition& condition) const;

    /// Works out again what changed since the last call: the enabled candidate and liveness of every dirty node.
    void Refresh(const LevelData& level);
    /// The first entry, in pass order, whose node is neither live nor dirty and has an enabled candidate; -1.
    std::int32_t FirstEnabled() const;
    /// The live entries before `end` (all when `end` is -1), in pass order.
    template <typename Visit> bool ForEachLiveBefore(std::int32_t end, Visit&& visit) const;
    Node& NodeAt(std::int32_t node) { return _nodes[static_cast<size_t>(node)]; }
    const Node& NodeAt(std::int32_t node) const { return _nodes[static_cast<size_t>(node)]; }

private:
    Condition Compile(const LevelData& level, const TaskData& task, const std::string& condition,
                      const std::string& nextStateID);
    void MarkDirty(std::int32_t node);
    void SetBit(std::vector<std::uint64_t>& bits, std::int32_t entry, bool on);
    bool ReadSlot(const Read& read) const;

    std::vector<Node> _nodes;
    std::vector<Entry> _entries;
    std::unordered_map<const TaskData*, std::int32_t> _byTask;
    /// Per entry: enabled (a clean node with an enabled candidate) and live.
    std::vector<std::uint64_t> _enabled, _live;
    std::vector<std::int32_t> _dirty;
};

template <typename Visit> bool LevelData::Index::ForEachLiveBefore(std::int32_t end, Visit&& visit) const
{
    size_t last = end < 0 ? _entries.size() : static_cast<size_t>(end);
    for (size_t w = 0; w * 64 < last; ++w)
    {
        std::uint64_t bits = _live[w];
        while (bits)
        {
            size_t entry = w * 64 + static_cast<size_t>(__builtin_ctzll(bits));
            if (entry >= last)
                return false;
            if (visit(static_cast<std::int32_t>(entry)))
                return true;
            bits &= bits - 1;
        }
    }
    return false;
}

} // namespace Oskelle
