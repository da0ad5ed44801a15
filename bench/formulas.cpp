// One computation of a formula component against muparser's bytecode on the same formula, timed alternately
// in one loop (PairedRatio), 1,000 computations an iteration. Both sides read the two integer inputs, evaluate
// "[0] + [1]" (muparser: "a + b" over doubles bound to its variables) and hand the sum to the result value's own
// assignment (its guard, clamping, call list and listeners), which is the component's job whichever evaluator
// it uses:
//   BM_ComputeVsMuparser          GameObjectOperation::Compute vs muparser; goal at most 2
//   BM_ComputeVsMuparserEvalOnly  the same Compute vs muparser's evaluation alone, for comparison
//   BM_VectorComputeVsMuparser    "length([0]) * speed + length([1])" vs muparser with a length function
// Each reports the parses made while it ran (goal: none).
#include "PairedRatio.h"

#include "engine/core/Log.h"
#include "engine/expr/Expression.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "values/GameObjectOperation.h"
#include "values/GameObjectValue.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>

using Oskelle::GameObjectOperation;
using Oskelle::GameObjectValue;
using Type = Oskelle::GameObjectValue::Type;

namespace
{

constexpr int Batch = 1000;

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

struct Muparser
{
    double a = 0, b = 0, speed = 2;
    double ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    mu::Parser parser;

    explicit Muparser(const char* formula)
    {
        parser.DefineVar("a", &a);
        parser.DefineVar("b", &b);
        parser.DefineVar("speed", &speed);
        parser.DefineVar("ax", &ax);
        parser.DefineVar("ay", &ay);
        parser.DefineVar("az", &az);
        parser.DefineVar("bx", &bx);
        parser.DefineVar("by", &by);
        parser.DefineVar("bz", &bz);
        parser.DefineFun("length", [](double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); });
        parser.SetExpr(formula);
        parser.Eval();
    }
};

void SumRatio(benchmark::State& state, bool assignOnBothSides)
{
    Rig rig(Type::Integer, Type::Integer, "[0] + [1]");
    Muparser mu("a + b");
    GameObjectValue& reference = rig.Add(Type::Integer);
    const auto parses = Engine::Expr::Expression::Parses();
    PairedRatio(
        state, "compute",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                rig.a.IntVar = i;
                rig.op->Compute();
            }
        },
        "muparser",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                rig.a.IntVar = i;
                mu.a = rig.a.IntVar;
                mu.b = rig.b.IntVar;
                double sum = mu.parser.Eval();
                if (assignOnBothSides)
                    reference.AssignInteger(static_cast<std::int32_t>(std::nearbyint(sum)));
                else
                    benchmark::DoNotOptimize(sum);
            }
        });
    state.counters["parses"] = static_cast<double>(Engine::Expr::Expression::Parses() - parses);
    if (rig.result.IntVar != Batch - 1 + 3)
        state.SkipWithError("wrong sum");
}

void BM_ComputeVsMuparser(benchmark::State& state)
{
    SumRatio(state, true);
}

void BM_ComputeVsMuparserEvalOnly(benchmark::State& state)
{
    SumRatio(state, false);
}

void BM_VectorComputeVsMuparser(benchmark::State& state)
{
    Rig rig(Type::Vector3, Type::Float, "length([0]) * speed + length([1])");
    Muparser mu("length(ax, ay, az) * speed + length(bx, by, bz)");
    GameObjectValue& reference = rig.Add(Type::Float);
    const auto parses = Engine::Expr::Expression::Parses();
    PairedRatio(
        state, "compute",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                rig.a.vector3Var.x = static_cast<float>(i & 7);
                rig.op->Compute();
            }
        },
        "muparser",
        [&]
        {
            for (int i = 0; i < Batch; ++i)
            {
                rig.a.vector3Var.x = static_cast<float>(i & 7);
                mu.ax = rig.a.vector3Var.x, mu.ay = rig.a.vector3Var.y, mu.az = rig.a.vector3Var.z;
                mu.bx = rig.b.vector3Var.x, mu.by = rig.b.vector3Var.y, mu.bz = rig.b.vector3Var.z;
                reference.AssignFloat(static_cast<float>(mu.parser.Eval()));
            }
        });
    state.counters["parses"] = static_cast<double>(Engine::Expr::Expression::Parses() - parses);
}

} // namespace

BENCHMARK(BM_ComputeVsMuparser)->MinTime(1.0);
BENCHMARK(BM_ComputeVsMuparserEvalOnly)->MinTime(1.0);
BENCHMARK(BM_VectorComputeVsMuparser)->MinTime(1.0);
