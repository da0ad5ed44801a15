// The level designer's tool: checks the tasks of level data files and draws a level's logic as a graph.
//
//   level_tool check FILE...        runs the task checks over every task of each file; prints each problem
//                                   and a summary per file. Exit 0 when all are valid, 1 when a check
//                                   failed, 2 when a file cannot be read or is not a level record.
//   level_tool dot FILE [OUT.dot]   writes the task tree as a Graphviz DOT graph to OUT.dot (or prints it);
//                                   render it with: dot -Tsvg OUT.dot -o OUT.svg
//   level_tool solve [--max-states N] FILE...
//                                   searches what a player can reach from the reset tree, event triggers as
//                                   moves: every "score" state reachable or not, the shortest trigger sequence
//                                   that finishes the level, and the dead ends (states from which the level
//                                   can no longer be finished). Exit 0 when every file is sound, 1 when one
//                                   is not, 2 when a file cannot be read, 3 when the search hit its bound.
//   level_tool paths SCENE [OUT.dot]
//                                   loads a scene file and draws the path graphs of its PathFinder components
//                                   (nodes at their places, paths with their costs, one-way paths as arrows)
//                                   the same way. Exit 1 when the scene has no path graph, 2 when it cannot
//                                   be loaded.
//
// FILE is a level data asset (assets/Resources/SceneData/<name>.json) or a level data file from the data
// folder: both are level records.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "leveldata/LevelData.h"
#include "leveldata/LevelDataDot.h"
#include "leveldata/LevelSolver.h"
#include "motion/PathGraphDot.h"

#include <filesystem>

#include <fmt/format.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

using Engine::Log;
using Engine::LogCapture;
using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

int Usage()
{
    std::fputs("usage: level_tool check FILE...\n"
               "       level_tool dot FILE [OUT.dot]\n"
               "       level_tool solve [--max-states N] FILE...\n"
               "       level_tool paths SCENE [OUT.dot]\n",
               stderr);
    return 2;
}

/// Prints what the capture holds, one line per message, later lines of a message indented.
void Print(std::string_view file, std::string_view path, const LogCapture& capture)
{
    for (const LogCapture::Entry& e : capture.Entries())
    {
        std::string text = e.text;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 5))
            text.replace(at, 1, "\n    ");
        fmt::print("{}: {}: {}: {}\n", file, path.empty() ? "(root)" : path, Log::LevelName(e.level), text);
    }
}

std::optional<LevelData> Open(const std::string& file)
{
    LogCapture capture;
    auto level = LevelData::LoadAssetFile(file);
    if (!level)
        Print(file, "", capture);
    return level;
}

int Check(const std::vector<std::string>& files)
{
    int result = 0;
    for (const std::string& file : files)
    {
        auto level = Open(file);
        if (!level)
        {
            result = 2;
            continue;
        }
        int tasks = 0, invalid = 0;
        level->BreadthFirstTraversal(&level->rootTask,
                                     [&](const TaskData& task)
                                     {
                                         LogCapture capture;
                                         ++tasks;
                                         if (!level->CheckValidTaskData(&task))
                                             ++invalid;
                                         Print(file, LevelData::GetPath(&task), capture);
                                     });
        if (invalid == 0)
            fmt::print("{}: {} tasks checked, all valid\n", file, tasks);
        else
        {
            fmt::print("{}: {} tasks checked, {} invalid\n", file, tasks, invalid);
            result = std::max(result, 1);
        }
    }
    return result;
}

/// Prints `dot` or writes it to `out`; 2 when it cannot be written.
int Emit(const std::string& file, const std::string& dot, const std::string& out)
{
    if (out.empty())
    {
        std::fputs(dot.c_str(), stdout);
        return 0;
    }
    LogCapture capture;
    if (!Engine::Files::WriteText(out, dot))
    {
        Print(out, "", capture);
        return 2;
    }
    fmt::print("{}: wrote {}\n", file, out);
    return 0;
}

int Dot(const std::string& file, const std::string& out)
{
    auto level = Open(file);
    if (!level)
        return 2;
    return Emit(file, Oskelle::LevelDataDot::Write(*level), out);
}

int Solve(std::vector<std::string> args)
{
    Oskelle::LevelSolver::Options options;
    if (args.size() >= 2 && args[0] == "--max-states")
    {
        const std::string& n = args[1];
        std::size_t bound = 0;
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), bound);
        if (ec != std::errc() || end != n.data() + n.size() || bound == 0)
        {
            fmt::print(stderr, "level_tool: --max-states takes a number above 0, not \"{}\"\n", n);
            return 2;
        }
        options.maxStates = bound;
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty())
        return Usage();
    int result = 0;
    for (const std::string& file : args)
    {
        auto level = Open(file);
        if (!level)
        {
            result = std::max(result, 2);
            continue;
        }
        level->name = file;
        Oskelle::LevelSolver::Solution solution = Oskelle::LevelSolver::Solve(*level, options);
        std::fputs(solution.Report().c_str(), stdout);
        if (solution.cut)
            result = std::max(result, 3);
        else if (!solution.IsSound() && result < 2)
            result = 1;
    }
    return result;
}

int Paths(const std::string& file, const std::string& out)
{
    Engine::World world;
    {
        LogCapture capture;
        if (!world.scenes().LoadSceneFile(file))
        {
            Print(file, "", capture);
            return 2;
        }
    }
    std::vector<Oskelle::Path::PathFinder*> graphs;
    world.scenes().activeScene()->VisitObjects(
        [&](Engine::GameObject& o)
        {
            for (auto* finder : o.GetComponents<Oskelle::Path::PathFinder>())
                graphs.push_back(finder);
        });
    if (graphs.empty())
    {
        fmt::print("{}: no path graph (PathFinder) in the scene\n", file);
        return 1;
    }
    std::string title = std::filesystem::path(file).filename().string();
    if (auto dot = title.find('.'); dot != std::string::npos)
        title.resize(dot);
    return Emit(file, Oskelle::Path::PathGraphDot::Write(graphs, title), out);
}

} // namespace

int main(int argc, char** argv)
{
    Log::SetConsole(false); // messages are printed by the tool itself, with the file and task they concern
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "check")
        return Check({args.begin() + 1, args.end()});
    if ((args.size() == 2 || args.size() == 3) && args[0] == "dot")
        return Dot(args[1], args.size() == 3 ? args[2] : std::string());
    if (args.size() >= 2 && args[0] == "solve")
        return Solve({args.begin() + 1, args.end()});
    if ((args.size() == 2 || args.size() == 3) && args[0] == "paths")
        return Paths(args[1], args.size() == 3 ? args[2] : std::string());
    return Usage();
}
