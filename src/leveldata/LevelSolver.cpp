/*
 * Runs a breadth-first search over the tree states of one level and reports what it found. Solve
 * works on a private copy: it turns the current states of all tasks into a text key, and for each
 * queued key puts the tree back, fires every event transition on offer and files the resulting
 * tree as a node. Once the queue is empty, it follows the recorded moves backwards from the goals
 * to find the states that have lost every way to one. IsSound and Report read only the finished
 * Solution, so neither needs the level.
 */
#include "leveldata/LevelSolver.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

namespace Oskelle
{

namespace
{

// Returned by add in place of a node index when the bound leaves no room for a new state.
constexpr std::size_t Unknown = static_cast<std::size_t>(-1);

/// One reached tree state: how the search first came to it and where its moves lead.
struct Node
{
    // The whole tree state as keyOf writes it. A node keeps no level of its own; restoreKey
    // rebuilds the tree from this text.
    std::string key;
    // Set once, when the state is first reached, so the chain of parents is a shortest way back.
    // The initial state is node 0 and its own parent, which is why movesTo stops at 0.
    std::size_t parent = 0;
    std::string move;
    /// Where each distinct move leads, in the order tried.
    std::vector<std::pair<std::size_t, std::string>> next;
    bool finished = false;
    // Equals finished when the level has a finished state; otherwise it tells whether some task is
    // in a score state.
    bool goal = false;
};

/// Whether the states before the last change can change what a move does: a transition back to "<prev>"
/// or a condition asking "_prev_equal". When neither occurs the tree state is the current states alone.
bool UsesPreviousStates(const LevelData& level)
{
    bool uses = false;
    level.BreadthFirstTraversal(&level.rootTask,
                                [&](const TaskData& t)
                                {
                                    // The conditions are searched as plain text, so the word
                                    // counts wherever it stands in them. A needless match only
                                    // makes the search tell more states apart.
                                    for (const TaskData::Transition& tr : t.transitionList)
                                        uses = uses || tr.nextStateID == "<prev>" || tr.prevStateID == "<prev>" ||
                                               tr.condition.find("_prev_equal") != std::string::npos ||
                                               tr.condition1.find("_prev_equal") != std::string::npos;
                                });
    return uses;
}

std::string Join(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : ", ") + w;
    return out;
}

std::string Triggers(std::size_t n)
{
    return fmt::format("{} trigger{}", n, n == 1 ? "" : "s");
}

} // namespace

bool LevelSolver::Solution::IsSound() const
{
    // A cut search fails first, because its deadEndStates is still 0 without having been worked
    // out. A level with no finished state does not fail for that alone.
    if (cut || (hasFinish && !finishable) || deadEndStates > 0)
        return false;
    for (const ScoreState& s : scores)
        if (!s.reachable)
            return false;
    return true;
}

std::string LevelSolver::Solution::Report() const
{
    std::string out = fmt::format("{}: {} tasks, {} states reached{}\n", name, tasks, states,
                                  cut ? fmt::format(", search stopped at the bound of {} states", maxStates) : "");
    for (const ScoreState& s : scores)
    {
        if (s.reachable)
            out += fmt::format("  score {}: reachable in {}{}{}\n", s.name, Triggers(s.moves.size()),
                               s.moves.empty() ? "" : ": ", Join(s.moves));
        else
            out += fmt::format("  score {}: {}\n", s.name, cut ? "not reached within the bound" : "unreachable");
    }
    if (scores.empty())
        out += "  no score states\n";
    if (!hasFinish)
        out += "  finish: no state is tagged \"finished\"\n";
    else if (finishable)
        out += fmt::format("  finish {}: {}: {}\n", finishState, Triggers(finish.size()), Join(finish));
    else
        out += fmt::format("  finish: {}\n", cut ? "not reached within the bound" : "impossible");
    if (cut)
        out += "  dead ends: not judged, the search did not finish\n";
    else if (deadEndStates == 0)
        out += "  dead ends: none\n";
    else
    {
        out += fmt::format("  dead ends: {} states, entered by {} move{}\n", deadEndStates, deadEndMoves,
                           deadEndMoves == 1 ? "" : "s");
        for (const DeadEnd& d : deadEnds)
            out += fmt::format("  dead end after {}: {} (then {})\n", Triggers(d.moves.size()), Join(d.moves),
                               d.changed.empty() ? "nothing changed" : Join(d.changed));
        // The count goes on after the list is full: 13 moves with 10 listed prints "... and 3
        // more".
        if (deadEnds.size() < deadEndMoves)
            out += fmt::format("  ... and {} more\n", deadEndMoves - deadEnds.size());
    }
    for (const std::string& m : messages)
        out += fmt::format("  logged: {}\n", m);
    return out;
}

LevelSolver::Solution LevelSolver::Solve(const LevelData& source, const Options& options)
{
    Solution solution;
    solution.name = source.name;
    solution.maxStates = options.maxStates;

    // The search runs on a copy in play; nothing it does reaches the disk or the caller's platform.
    LevelData level = source;
    level.fileWriter = [](const std::filesystem::path&, const Engine::TextPieces&) { return true; };
    const LevelData::Platform platform = LevelData::platform;
    // The platform is static and so shared by every LevelData. Restoring it in a destructor covers
    // the early return of a cut search, the normal return and an exception alike.
    struct Restore
    {
        const LevelData::Platform& saved;
        ~Restore() { LevelData::platform = saved; }
    } restore{platform};
    LevelData::platform = {.inPlay = true, .activeSceneName = {}};

    std::vector<std::string> messages;
    std::unordered_set<std::string> seenMessages;
    // Drops Info entries and keeps each text once. The level is not part of the comparison, so a
    // text logged as both warning and error appears only under the level seen first.
    auto harvest = [&](const Engine::LogCapture& capture)
    {
        for (const Engine::LogCapture::Entry& e : capture.Entries())
            if (e.level != Engine::Log::Level::Info && seenMessages.insert(e.text).second)
                messages.push_back(fmt::format("{}: {}", Engine::Log::LevelName(e.level), e.text));
    };

    // Pointers into the copy's tree, breadth first. A task's position here is its identity in the
    // keys, scoreRefs and initial, so the order must stay fixed for the whole search.
    std::vector<TaskData*> tasks;
    {
        Engine::LogCapture capture;
        level.ResetData();
        level.BreadthFirstTraversal(&level.rootTask, [&](TaskData& t) { tasks.push_back(&t); });
        harvest(capture);
    }
    solution.tasks = tasks.size();
    const bool withPrevious = UsesPreviousStates(level);

    // A tree state as text: each task's current state (and previous one where that matters), breadth first.
    auto keyOf = [&]
    {
        // Each task ends with 0x1E, and 0x1F parts its current state from its previous one. Tasks
        // in "open" and "off" give "open", 0x1E, "off", 0x1E. State IDs must not contain these two
        // characters.
        std::string key;
        for (const TaskData* t : tasks)
        {
            key += t->currentStateID;
            if (withPrevious)
                key += '\x1f' + t->prevStateID;
            key += '\x1e';
        }
        return key;
    };
    // The inverse of keyOf: it must walk the same tasks with the same withPrevious. For "open",
    // 0x1E, "off", 0x1E the ends are found at 4 and 8. When previous states do not count,
    // prevStateID keeps whatever the last trigger left.
    auto restoreKey = [&](const std::string& key)
    {
        std::size_t at = 0;
        for (TaskData* t : tasks)
        {
            std::size_t end = key.find('\x1e', at);
            std::string_view entry(key.data() + at, end - at);
            if (withPrevious)
            {
                std::size_t sep = entry.find('\x1f');
                t->currentStateID = std::string(entry.substr(0, sep));
                t->prevStateID = std::string(entry.substr(sep + 1));
            }
            else
                t->currentStateID = std::string(entry);
            at = end + 1;
        }
        level.TreeChanged(); // the states were set through the records' fields
    };
    auto isFinishedNow = [&](std::string* which)
    {
        for (const TaskData* t : tasks)
            if (const TaskData::State* s = LevelData::GetCurrentState(t); s && s->tag == "finished")
            {
                if (which)
                    *which = level.GetValidVariableString(t, s->stateID);
                return true;
            }
        return false;
    };

    // The goals and the score states, breadth first over the tree.
    struct ScoreRef
    {
        std::size_t task;
        std::string stateID;
    };
    // Filled in step with solution.scores, and scoreNodes has the same length, so one index serves
    // all three. A tag needs only to contain "score", while "finished" must match exactly.
    std::vector<ScoreRef> scoreRefs;
    for (std::size_t i = 0; i < tasks.size(); ++i)
        for (const TaskData::State& s : tasks[i]->states)
        {
            if (s.tag.find("score") != std::string::npos)
            {
                scoreRefs.push_back({i, s.stateID});
                solution.scores.push_back({.name = level.GetValidVariableString(tasks[i], s.stateID)});
            }
            if (s.tag == "finished")
                solution.hasFinish = true;
        }
    auto holdsScore = [&]
    {
        for (const ScoreRef& r : scoreRefs)
            if (tasks[r.task]->currentStateID == r.stateID)
                return true;
        return false;
    };

    std::vector<Node> nodes;
    std::unordered_map<std::string, std::size_t> index;
    std::deque<std::size_t> queue;
    std::string finishedState;
    std::vector<std::size_t> scoreNodes(scoreRefs.size(), 0);
    // Files the tree as it stands now, so the caller must have made the move already. A known key
    // returns its old node with the parent unchanged, even at the bound; only a new state beyond
    // the bound sets cut.
    auto add = [&](std::size_t parent, const std::string& move) -> std::size_t
    {
        std::string key = keyOf();
        if (auto found = index.find(key); found != index.end())
            return found->second;
        if (nodes.size() >= options.maxStates)
        {
            solution.cut = true;
            return Unknown;
        }
        std::size_t id = nodes.size();
        Node node{.key = key, .parent = parent, .move = move};
        std::string which;
        node.finished = isFinishedNow(&which);
        node.goal = solution.hasFinish ? node.finished : holdsScore();
        // Nodes are added in order of distance, so the first finished one met is among the
        // nearest. The same holds for the first node of each score state below.
        if (node.finished && !solution.finishable)
        {
            solution.finishable = true;
            solution.finishState = which;
            finishedState = key;
        }
        for (std::size_t s = 0; s < scoreRefs.size(); ++s)
            if (!solution.scores[s].reachable && tasks[scoreRefs[s].task]->currentStateID == scoreRefs[s].stateID)
                solution.scores[s].reachable = true, scoreNodes[s] = id;
        index.emplace(std::move(key), id);
        nodes.push_back(std::move(node));
        queue.push_back(id);
        return id;
    };
    add(0, {});

    std::vector<std::string> targets;
    while (!queue.empty())
    {
        std::size_t id = queue.front();
        queue.pop_front();
        if (nodes[id].finished)
            continue; // the level is over
        // A copy, not a reference: add appends to nodes, which may move its elements while this
        // key is still needed.
        const std::string key = nodes[id].key;
        for (std::size_t ti = 0; ti < tasks.size(); ++ti)
        {
            restoreKey(key);
            // Each distinct target of the event transitions the task offers now, in list order.
            targets.clear();
            {
                Engine::LogCapture capture;
                for (const TaskData::Transition& t : level.GetNextTransitions(tasks[ti]))
                    if (t.triggerType == TaskData::Event &&
                        std::find(targets.begin(), targets.end(), t.nextStateID) == targets.end())
                        targets.push_back(t.nextStateID);
                harvest(capture);
            }
            // The targets were gathered before any trigger, and each one starts again from the
            // same state, so no move sees the effects of the one before it.
            for (const std::string& target : targets)
            {
                restoreKey(key);
                Engine::LogCapture capture;
                std::string move = level.GetValidVariableString(tasks[ti], target);
                bool changed = level.Trigger(tasks[ti], target, false);
                harvest(capture);
                if (!changed)
                    continue;
                std::size_t next = add(id, move);
                if (next == Unknown)
                    break;
                // Looked up only after add, which may have moved the nodes. Just the first move to
                // each destination is kept, so two triggers with the same result count as one move
                // among the dead ends.
                auto& edges = nodes[id].next;
                if (std::none_of(edges.begin(), edges.end(), [&](const auto& e) { return e.first == next; }))
                    edges.emplace_back(next, std::move(move));
            }
            if (solution.cut)
                break;
        }
        if (solution.cut)
            break;
    }
    solution.states = nodes.size();
    solution.messages = std::move(messages);

    // Walks from the node up to the initial state and reverses the result. With parents 5 to 2 to
    // 0, it collects the moves of 5 and 2 and returns those of 2 and 5; node 0 gives an empty
    // sequence.
    auto movesTo = [&](std::size_t id)
    {
        Moves moves;
        for (; id != 0; id = nodes[id].parent)
            moves.push_back(nodes[id].move);
        return Moves(moves.rbegin(), moves.rend());
    };
    for (std::size_t s = 0; s < solution.scores.size(); ++s)
        if (solution.scores[s].reachable)
            solution.scores[s].moves = movesTo(scoreNodes[s]);
    if (solution.finishable)
        solution.finish = movesTo(index.at(finishedState));
    // Some moves of a cut search were not followed, so a state could look dead merely for lack of
    // edges. With a bound of 0 there is not even a node 0 for the code below to read.
    if (solution.cut)
        return solution;

    // Backwards from the goals: every state that can still reach one.
    std::vector<std::vector<std::size_t>> previous(nodes.size());
    for (std::size_t id = 0; id < nodes.size(); ++id)
        for (const auto& [n, move] : nodes[id].next)
            previous[n].push_back(id);
    std::vector<bool> alive(nodes.size(), false);
    std::deque<std::size_t> back;
    // With edges 0 to 1, 1 to 2 and 1 to 3, and 2 the only goal, the marking goes 2, 1, 0 and
    // leaves 3 as the one dead end. With no goal at all, every state counts as dead.
    for (std::size_t id = 0; id < nodes.size(); ++id)
        if (nodes[id].goal)
            alive[id] = true, back.push_back(id);
    while (!back.empty())
    {
        std::size_t id = back.front();
        back.pop_front();
        for (std::size_t p : previous[id])
            if (!alive[p])
                alive[p] = true, back.push_back(p);
    }
    for (std::size_t id = 0; id < nodes.size(); ++id)
        if (!alive[id] && !nodes[id].finished)
            ++solution.deadEndStates;

    restoreKey(nodes[0].key);
    std::vector<std::string> initial;
    for (const TaskData* t : tasks)
        initial.push_back(t->currentStateID);
    // Counts every fatal move but stores details only up to the limit. It leaves the tree in the
    // dead state it describes, which is why the initial states were copied beforehand.
    auto list = [&](Moves moves, std::size_t id)
    {
        ++solution.deadEndMoves;
        if (solution.deadEnds.size() >= options.maxDeadEndsListed)
            return;
        DeadEnd d{.moves = std::move(moves)};
        restoreKey(nodes[id].key);
        for (std::size_t ti = 0; ti < tasks.size(); ++ti)
            if (tasks[ti]->currentStateID != initial[ti])
                d.changed.push_back(level.GetValidVariableString(tasks[ti], tasks[ti]->currentStateID));
        solution.deadEnds.push_back(std::move(d));
    };
    // The fatal moves: from a state that can still reach a goal into one that cannot, shortest first.
    if (!alive[0] && !nodes[0].finished)
        list({}, 0);
    // Ids rise with distance, which gives the shortest-first order. A dead state is listed once
    // for each living state that leads into it. If node 0 is dead, no node is alive, and the entry
    // without moves stays the only one.
    for (std::size_t id = 0; id < nodes.size(); ++id)
        if (alive[id])
            for (const auto& [n, move] : nodes[id].next)
                if (!alive[n] && !nodes[n].finished)
                {
                    Moves moves = movesTo(id);
                    moves.push_back(move);
                    list(std::move(moves), n);
                }
    return solution;
}

} // namespace Oskelle
