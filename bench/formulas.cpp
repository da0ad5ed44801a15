// One computation of a formula component: substitution of the inputs, parsing, evaluation with the vector
// functions, and the assignment to the result, for an integer sum and a vector formula. The baseline is the
// same result assigned directly (the value's own change with its call list and listeners), so the ratio is
// what the formula adds to a change. BM_Ratios, run last, reports
//   sum_vs_assign     "[0] + [1]" computed over AssignInteger of the sum
//   vector_vs_assign  "length([0]) * speed + length([1])" computed over AssignFloat of the length
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "values/GameObjectOperation.h"
#include "values/GameObjectValue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>

using Oskelle::GameObjectOperation;
using Oskelle::GameObjectValue;
using Type = Oskelle::GameObjectValue::Type;

namespace
{

std::map<std::string, double>& Means()
{
    static std::map<std::string, double> means;
    return means;
}

/// A world with two inputs, a result and an operation over them; the log is quiet.
struct Rig
{
    Engine::World world{{.frameDelta = 0.02}};
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    Engine::GameObject& holder = scene.CreateObject("Values");
    GameObjectValue& a = Add(Type::Integer);
    GameObjectValue& b = Add(Type::Integer);
    GameObjectValue& result = Add(Type::Integer);
    GameObjectOperation* op = nullptr;

    Rig(Type inputs, Type resultType, const char* formula)
    {
        Engine::Log::SetMinimumLevel(Engine::Log::Level::Error);
        Engine::Log::SetConsole(false);
        a.type = b.type = inputs;
        a.IntVar = 2, b.IntVar = 3;
        a.vector3Var = {3, 4, 0}, b.vector3Var = {0, 6, 8};
        result.type = resultType;
        Engine::GameObject& o = holder.CreateChild("Operation");
        o.SetActive(false);
        op = &o.AddComponent<GameObjectOperation>();
        op->formula = formula;
        op->valueList = {&a, &b};
        op->result = &result;
        op->initVariableList = {"speed = 2"};
        o.SetActive(true);
    }
    GameObjectValue& Add(Type type)
    {
        auto& v = holder.CreateChild("v").AddComponent<GameObjectValue>();
        v.type = type;
        return v;
    }
};

template <typename F> void Measure(benchmark::State& state, const std::string& name, F&& step)
{
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Means()[name] = seconds / static_cast<double>(state.iterations());
}

void BM_AssignSum(benchmark::State& state)
{
    Rig rig(Type::Integer, Type::Integer, "[0] + [1]");
    int i = 0;
    Measure(state, "assign_sum", [&] { rig.result.AssignInteger(rig.a.IntVar + rig.b.IntVar + (++i & 1)); });
}

void BM_ComputeSum(benchmark::State& state)
{
    Rig rig(Type::Integer, Type::Integer, "[0] + [1]");
    Measure(state, "compute_sum", [&] { rig.op->Compute(); });
    if (rig.result.IntVar != 5)
        state.SkipWithError("wrong sum");
}

void BM_AssignLength(benchmark::State& state)
{
    Rig rig(Type::Vector3, Type::Float, "length([0]) * speed + length([1])");
    Measure(state, "assign_length", [&] {
        rig.result.AssignFloat(rig.a.vector3Var.Length() * 2 + rig.b.vector3Var.Length());
    });
}

void BM_ComputeLength(benchmark::State& state)
{
    Rig rig(Type::Vector3, Type::Float, "length([0]) * speed + length([1])");
    Measure(state, "compute_length", [&] { rig.op->Compute(); });
    if (rig.result.floatVar != 20)
        state.SkipWithError("wrong length");
}

void BM_Ratios(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
    auto& m = Means();
    if (m.count("assign_sum") && m.count("compute_sum"))
        state.counters["sum_vs_assign"] = m["compute_sum"] / m["assign_sum"];
    if (m.count("assign_length") && m.count("compute_length"))
        state.counters["vector_vs_assign"] = m["compute_length"] / m["assign_length"];
}

} // namespace

BENCHMARK(BM_AssignSum);
BENCHMARK(BM_ComputeSum);
BENCHMARK(BM_AssignLength);
BENCHMARK(BM_ComputeLength);
BENCHMARK(BM_Ratios)->Iterations(1);
