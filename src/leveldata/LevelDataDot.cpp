/*
 * Turns a level's task tree into Graphviz DOT text in one depth-first walk that appends to a
 * single string. Write puts out the graph header and default styles, then hands the root task to a
 * DotWriter, which opens a cluster, writes the task's states and transitions and recurses into the
 * children before closing it. Node names are built from a running task number and a state's index,
 * so transitions find their ends through Node, which also writes nodes for states the task lacks.
 * The level is only read.
 */
#include "leveldata/LevelDataDot.h"

#include "engine/core/DotText.h"

#include <fmt/format.h>

#include <iterator>

namespace Oskelle
{
namespace
{

using Engine::DotQuote;

// One writer serves one graph: the task counter must run on across the whole tree, because node
// names are global in DOT even inside clusters. It keeps a reference to the output string, which
// must outlive it.
class DotWriter
{
public:
    explicit DotWriter(std::string& out) : _out(out) {}

    void Task(const TaskData& task, int depth)
    {
        // The number is taken before the recursion, so a parent is numbered before its children:
        // the root is 0, its first child 1, that child's first child 2.
        const int id = _nextTask++;
        std::string indent(static_cast<size_t>(depth) * 2 + 2, ' ');
        std::string path = LevelData::GetPath(&task);
        // Graphviz draws a box around a subgraph only when its name begins with "cluster".
        Line(indent, "subgraph {} {{", DotQuote(fmt::format("cluster_{}", id)));
        Line(indent, "  label={}; style=\"rounded\"; color=\"#888888\";", DotQuote(path.empty() ? "(root)" : path));
        for (size_t s = 0; s < task.states.size(); ++s)
            State(indent, id, s, task);
        if (task.states.empty() && task.childrenTaskData.empty())
            Line(indent, "  {} [label=\"(no states)\", shape=plaintext];", DotQuote(fmt::format("t{}_none", id)));
        // Shared by all transitions of this task, so that a missing state named twice gets one
        // node.
        std::vector<std::string> missing;
        for (const TaskData::Transition& t : task.transitionList)
            Transition(indent, id, task, t, missing);
        for (const TaskData& child : task.childrenTaskData)
            Task(child, depth + 1);
        Line(indent, "}}");
    }

private:
    template <typename... Args> void Line(const std::string& indent, fmt::format_string<Args...> f, Args&&... args)
    {
        _out.append(indent);
        fmt::format_to(std::back_inserter(_out), f, std::forward<Args>(args)...);
        _out.push_back('\n');
    }

    void State(const std::string& indent, int id, size_t index, const TaskData& task)
    {
        const TaskData::State& s = task.states[index];
        // The tag "default" is treated like no tag and is not shown.
        std::string label = s.tag == "default" || s.tag.empty() ? s.stateID : s.stateID + "\n[" + s.tag + "]";
        const char* style = "style=\"rounded\"";
        // Tested before the previous state, so a task whose two state IDs are equal, as after a
        // reset, is drawn as current.
        if (s.stateID == task.currentStateID)
            style = "style=\"rounded,filled,bold\", fillcolor=\"#ffd966\"";
        else if (s.stateID == task.prevStateID)
            style = "style=\"rounded,dashed\"";
        Line(indent, "  {} [label={}, {}];", DotQuote(fmt::format("t{}_s{}", id, index)), DotQuote(label), style);
    }

    /// The node of a state named by a transition, adding "<prev>" and missing states on first use.
    std::string Node(const std::string& indent, int id, const TaskData& task, const std::string& stateID,
                     std::vector<std::string>& missing)
    {
        // With duplicate IDs the first state in the list takes the arrows.
        for (size_t s = 0; s < task.states.size(); ++s)
            if (task.states[s].stateID == stateID)
                return DotQuote(fmt::format("t{}_s{}", id, s));
        // Ends as the index of an earlier use, or as the list's size for a new name. In task 3 the
        // first unknown ID becomes t3_x0, the next t3_x1, and a repeat of the first gives t3_x0
        // again without a second declaration.
        size_t k = 0;
        while (k < missing.size() && missing[k] != stateID)
            ++k;
        std::string node = DotQuote(fmt::format("t{}_x{}", id, k));
        if (k == missing.size())
        {
            missing.push_back(stateID);
            if (stateID == "<prev>")
                Line(indent, "  {} [label=\"<prev>\", shape=plaintext];", node);
            else
                Line(indent, "  {} [label={}, color=red, fontcolor=red, style=\"rounded,dashed\"];", node,
                     DotQuote(stateID + " ?"));
        }
        return node;
    }

    void Transition(const std::string& indent, int id, const TaskData& task, const TaskData::Transition& t,
                    std::vector<std::string>& missing)
    {
        // Both lookups may write node lines of their own, so they come before the arrow's line is
        // put together.
        std::string from = Node(indent, id, task, t.prevStateID, missing);
        std::string to = Node(indent, id, task, t.nextStateID, missing);
        bool automatic = t.triggerType == TaskData::Auto;
        std::vector<std::string> lines;
        if (t.priority != 0)
            lines.push_back(fmt::format("priority {}", t.priority));
        if (!t.condition.empty())
            lines.push_back("if " + t.condition);
        bool deadLock = false;
        if (t.mutual)
        {
            // An event transition is never marked here: with an empty condition1 it reads "back".
            // An automatic one with "a" both ways, or with one side empty, is a dead lock.
            deadLock = automatic && (t.condition.empty() || t.condition1.empty() || t.condition == t.condition1);
            if (deadLock)
                lines.push_back("back: never (dead lock)");
            else
                lines.push_back(t.condition1.empty() ? std::string("back") : "back if " + t.condition1);
        }
        std::string label;
        for (const std::string& l : lines)
            label += (label.empty() ? "" : "\n") + l;
        std::string attributes = fmt::format("label={}", DotQuote(label));
        if (automatic)
            attributes += ", style=dashed";
        if (t.mutual)
            attributes += ", dir=both";
        if (deadLock)
            attributes += ", color=red, fontcolor=red";
        Line(indent, "  {} -> {} [{}];", from, to, attributes);
    }

    std::string& _out;
    int _nextTask = 0;
};

} // namespace

std::string LevelDataDot::Write(const LevelData& level, std::string_view title)
{
    std::string name(title.empty() ? std::string_view(level.name) : title);
    std::string out;
    out += fmt::format("digraph {} {{\n", DotQuote(name));
    out += fmt::format("  graph [label={}, labelloc=t, fontname=\"Helvetica\", rankdir=LR];\n",
                       DotQuote(name + "\nsolid: event, dashed: automatic, two heads: mutual; "
                                    "filled: current state, dashed box: previous state"));
    out += "  node [shape=box, fontname=\"Helvetica\", fontsize=10];\n";
    out += "  edge [fontname=\"Helvetica\", fontsize=9];\n";
    // A new writer for each call restarts the numbering at 0, so an unchanged level gives the same
    // node names each time.
    DotWriter(out).Task(level.rootTask, 0);
    out += "}\n";
    return out;
}

} // namespace Oskelle
