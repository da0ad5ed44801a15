// The cost of a frame per object: 1,000 objects with an updating component, and 1,000 with a running
// routine each, beside the baselines run in the same process: a plain loop of 1,000 virtual calls and
// 1,000 bare coroutine resumes. The last benchmark reports the ratios.

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/Behaviour.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>
#include <vector>

namespace
{

constexpr int objectCount = 1000;

/// The fastest run of each benchmark, in nanoseconds per object: with repetitions, the least disturbed.
struct Results
{
    static constexpr double none = 1e300;
    double virtualCall = none, update = none, bareResume = none, routine = none, emptyFrame = none;
};
Results results;

/// Nanoseconds per object of a timed loop; keeps the fastest in `into`.
struct PerObject
{
    benchmark::State& state;
    double* into;
    std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
    ~PerObject()
    {
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count();
        if (state.iterations() == 0)
            return;
        double perObject = ns / static_cast<double>(state.iterations()) / objectCount;
        *into = std::min(*into, perObject);
        state.counters["ns_per_object"] = perObject;
    }
};

// ---- baselines

struct Ticker
{
    virtual ~Ticker() = default;
    virtual void Tick() = 0;
};
struct CountingTicker final : Ticker
{
    long n = 0;
    void Tick() override { ++n; }
};
/// A second implementation, so that the compiler cannot turn the calls into inlined increments: the loop
/// makes real virtual calls, as the engine's update loop does.
struct OtherTicker final : Ticker
{
    long n = 0;
    void Tick() override { n += 2; }
};

void PlainVirtualCalls(benchmark::State& state)
{
    std::vector<std::unique_ptr<Ticker>> tickers;
    tickers.push_back(std::make_unique<OtherTicker>());
    for (int i = 1; i < objectCount; ++i)
        tickers.push_back(std::make_unique<CountingTicker>());
    PerObject timer{state, &results.virtualCall};
    for (auto _ : state)
    {
        for (auto& t : tickers)
            t->Tick();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(PlainVirtualCalls);

struct Bare
{
    struct promise_type
    {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareLoop(long* n)
{
    for (;;)
    {
        ++*n;
        co_await std::suspend_always{};
    }
}

void BareCoroutineResume(benchmark::State& state)
{
    std::vector<long> counts(objectCount);
    std::vector<std::coroutine_handle<Bare::promise_type>> handles;
    for (int i = 0; i < objectCount; ++i)
        handles.push_back(BareLoop(&counts[static_cast<std::size_t>(i)]).handle);
    {
        PerObject timer{state, &results.bareResume};
        for (auto _ : state)
        {
            for (auto h : handles)
                h.resume();
            benchmark::ClobberMemory();
        }
    }
    for (auto h : handles)
        h.destroy();
}
BENCHMARK(BareCoroutineResume);

// ---- the engine

struct Spinner : Engine::Component
{
    long n = 0;
    void Update() override { ++n; }
};

/// Its routine does what a bare coroutine of the baseline does, with the same frame: count its resumptions.
struct Waiter : Engine::Behaviour
{
    static Engine::Routine coSpin(long* n)
    {
        for (;;)
        {
            ++*n;
            co_await Engine::WaitForNextFrame{};
        }
    }
};

/// A quiet headless world with one scene.
struct BenchWorld
{
    BenchWorld() { Engine::Log::SetConsole(false); }
    Engine::World world{{.frameDelta = 0.02}};
    Engine::Scene& scene = world.scenes().CreateScene("Bench");

    /// Runs a first frame (the components' Start), then times one frame per iteration.
    void Time(benchmark::State& state, double* into)
    {
        world.Frame();
        PerObject timer{state, into};
        for (auto _ : state)
            world.Frame();
    }
};

void EmptyFrame(benchmark::State& state) { BenchWorld().Time(state, &results.emptyFrame); }
BENCHMARK(EmptyFrame);

void FrameOfUpdatingComponents(benchmark::State& state)
{
    BenchWorld bench;
    for (int i = 0; i < objectCount; ++i)
        bench.scene.CreateObject("Spinner").AddComponent<Spinner>();
    bench.Time(state, &results.update);
}
BENCHMARK(FrameOfUpdatingComponents);

void FrameOfRunningRoutines(benchmark::State& state)
{
    BenchWorld bench;
    std::vector<long> counts(objectCount);
    for (int i = 0; i < objectCount; ++i)
    {
        auto& w = bench.scene.CreateObject("Waiter").AddComponent<Waiter>();
        w.StartRoutine(w.coSpin(&counts[static_cast<std::size_t>(i)]));
    }
    bench.Time(state, &results.routine);
}
BENCHMARK(FrameOfRunningRoutines);

/// Goals: an update at most 4 times a plain virtual call and at most 50 ns; a routine's resumption at most
/// twice a bare coroutine resume. Run with --benchmark_repetitions to compare the fastest of each.
void Ratios(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(results);
    state.counters["update_ns"] = results.update;
    state.counters["update_vs_virtual_call"] = results.update / results.virtualCall;
    state.counters["routine_ns"] = results.routine;
    state.counters["routine_vs_bare_resume"] = results.routine / results.bareResume;
    state.counters["empty_frame_ns_per_1000"] = results.emptyFrame;
}
BENCHMARK(Ratios)->Iterations(1);

} // namespace
