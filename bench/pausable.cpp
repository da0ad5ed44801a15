// One frame of a world in which 1,000 components each wait in a pausable seconds wait (DelayActionCall with a
// call far in the future), against the same components each waiting in the engine's plain WaitForSeconds.
// The pausable wait goes through a pause wait every frame, so it is resumed every frame where the plain one
// is only checked; the ratio shows what that costs.

#include "base/PausableBehaviour.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int Components = 1000;

Engine::Routine PlainWait()
{
    co_await Engine::WaitForSeconds{1e9};
}

template <bool Pausable, bool Paused> void BM_WaitingFrame(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Engine::World world({.frameDelta = 0.02});
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    for (int i = 0; i < Components; ++i)
    {
        auto& p = scene.CreateObject("Waiter").AddComponent<Oskelle::PausableBehaviour>();
        p.paused = Paused;
        if (Pausable)
            p.DelayActionCall(1e9f, [] {});
        else
            p.StartRoutine(PlainWait());
    }
    world.Frame();
    for (auto _ : state)
        world.Frame();
    state.SetItemsProcessed(state.iterations() * Components);
}

BENCHMARK(BM_WaitingFrame<false, false>)->Name("Frame/EngineWaitForSeconds");
BENCHMARK(BM_WaitingFrame<true, false>)->Name("Frame/PausableWaitForSeconds");
BENCHMARK(BM_WaitingFrame<true, true>)->Name("Frame/PausableWaitForSecondsPaused");

} // namespace
