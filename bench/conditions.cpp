// Conditions of the level logic against muparser's bytecode on the same expression, timed alternately in one
// loop (PairedRatio) so that both see the same machine load. Each side evaluates the condition
// "key.taken && !THIS.locked || PARENT.lit" (muparser: "a && !b || c") 1,000 times an iteration:
//   BM_ProgramVsMuparser     the compiled program over three flags; muparser with its variables already set
//   BM_BoundPerCallVsMuparser both read the three values from tasks' current states first, as levels do
//   BM_ComputeStateCondition LevelData::ComputeStateCondition on a level's transition; muparser binding its
//                            variables from the same tasks' state IDs
// Goal for every ratio: at most 1.5.
#include "PairedRatio.h"

#include "engine/core/Log.h"
#include "engine/expr/Program.h"
#include "leveldata/LevelData.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <string>

using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

constexpr int Batch = 1000;

/// muparser set up as a level would use it: booleans as 0 and 1, "!" as a prefix operator.
struct Muparser
{
    double a = 0, b = 0, c = 0;
    mu::Parser parser;

    Muparser()
    {
        parser.DefineInfixOprt("!", [](double v) { return v == 0 ? 1.0 : 0.0; });
        parser.DefineVar("a", &a);
        parser.DefineVar("b", &b);
        parser.DefineVar("c", &c);
        parser.SetExpr("a && !b || c");
        parser.Eval(); // compiles the bytecode
    }
};

Engine::Expr::Program Compile(const char* text)
{
    Engine::Expr::Program::Binding binding;
    binding.name = [](std::string_view name)
    {
        return Engine::Expr::Program::Operand{Engine::Expr::Program::Operand::Kind::Slot, name[0] - 'a',
                                              Engine::Expr::Value::Type::Boolean};
    };
    return *Engine::Expr::Program::Compile(Engine::Expr::Expression::Parse(text), binding);
}

/// Three tasks' current states as numbers, the way the compiled tree keeps them; `step` walks them through all
/// combinations.
struct States
{
    std::array<std::int32_t, 3> current{};
    void Step(int i)
    {
        current[0] = i & 1;
        current[1] = (i >> 1) & 1;
        current[2] = (i >> 2) & 1;
    }
};

void BM_ProgramVsMuparser(benchmark::State& state)
{
    Engine::Expr::Program program = Compile("a && !b || c");
    Muparser mu;
    std::array<bool, 3> flags{};
    int sum = 0;
    PairedRatio(
        state, "program",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                flags[0] = i & 1;
                sum += program.EvaluateBoolean([&](std::int32_t s) { return flags[static_cast<size_t>(s)]; });
            }
        },
        "muparser",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                mu.a = i & 1;
                sum += mu.parser.Eval() != 0;
            }
        });
    benchmark::DoNotOptimize(sum);
}

void BM_BoundPerCallVsMuparser(benchmark::State& state)
{
    Engine::Expr::Program program = Compile("a && !b || c");
    Muparser mu;
    States states;
    // Slot i holds when task i is in its state 1 (b: "locked", read negated by the condition).
    int sum = 0;
    PairedRatio(
        state, "program",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                states.Step(i);
                sum += program.EvaluateBoolean([&](std::int32_t s)
                                               { return states.current[static_cast<size_t>(s)] == 1; });
            }
        },
        "muparser",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                states.Step(i);
                mu.a = states.current[0] == 1;
                mu.b = states.current[1] == 1;
                mu.c = states.current[2] == 1;
                sum += mu.parser.Eval() != 0;
            }
        });
    benchmark::DoNotOptimize(sum);
}

/// room (dark, lit) holds key (hidden, taken) and door (shut, locked, open); the door opens when the key is
/// taken and the door is not locked, or the room is lit.
struct Rooms
{
    LevelData level;
    TaskData* room;
    TaskData* key;
    TaskData* door;

    Rooms()
    {
        Engine::Log::SetConsole(false);
        level.name = "bench_conditions";
        level.fileWriter = [](const std::filesystem::path&, const Engine::TextPieces&) { return true; };
        auto add = [&](const char* path, std::vector<TaskData::State> states)
        {
            TaskData t;
            t.taskID = LevelData::GetTaskIDFromPath(path);
            t.parentPath = LevelData::GetParentPath(path);
            t.states = std::move(states);
            t.prevStateID = t.currentStateID = t.states[0].stateID;
            level.SetTaskDataToPath(std::move(t), path);
        };
        add("room", {{.stateID = "dark"}, {.stateID = "lit"}});
        add("room/key", {{.stateID = "hidden"}, {.stateID = "taken"}});
        add("room/door", {{.stateID = "shut"}, {.stateID = "locked"}, {.stateID = "open"}});
        door = level.GetTaskDataFromPath("room/door");
        door->transitionList.push_back(
            {.prevStateID = "shut", .nextStateID = "open", .condition = "key.taken && !THIS.locked || PARENT.lit"});
        level.TreeChanged();
        room = level.GetTaskDataFromPath("room");
        key = level.GetTaskDataFromPath("room/key");
    }
};

void BM_ComputeStateCondition(benchmark::State& state)
{
    Rooms rooms;
    Muparser mu;
    const TaskData::Transition& open = rooms.door->transitionList[0];
    rooms.level.ComputeStateCondition(rooms.door, open);
    int sum = 0;
    PairedRatio(
        state, "ComputeStateCondition",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
                sum += rooms.level.ComputeStateCondition(rooms.door, open);
        },
        "muparser",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                mu.a = rooms.key->currentStateID == "taken";
                mu.b = rooms.door->currentStateID == "locked";
                mu.c = rooms.room->currentStateID == "lit";
                sum += mu.parser.Eval() != 0;
            }
        });
    benchmark::DoNotOptimize(sum);
}

} // namespace

BENCHMARK(BM_ProgramVsMuparser)->MinTime(1.0);
BENCHMARK(BM_BoundPerCallVsMuparser)->MinTime(1.0);
BENCHMARK(BM_ComputeStateCondition)->MinTime(1.0);
