// Destroying objects and unloading scenes, each at several sizes; every object carries a sprite renderer, so
// the renderers' list is part of the cost. The reference of each size is the same work at 1,000 objects run in
// the same process, scaled to the size: a ratio near 1 says the cost grows linearly.
//   BM_DestroyInOneFrame/N   N children of one root destroyed in one frame; goal: 100,000 in under 100 ms
//   BM_UnloadScene/N         a scene of N root objects unloaded; goal: 30,000 in under 60 ms
// Each reports "ms" for the size and "ratio" (per object against the 1,000-object run of the same iteration).
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace
{

constexpr int ReferenceSize = 1000;

using Clock = std::chrono::steady_clock;

/// Milliseconds to destroy `count` children of one root in one frame.
double DestroyInOneFrame(int count)
{
    Engine::World world{{.frameDelta = 0.02}};
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    Engine::GameObject& root = scene.CreateObject("Root");
    std::vector<Engine::GameObject*> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        Engine::GameObject& o = root.CreateChild("o");
        o.AddComponent<Engine::SpriteRenderer>();
        objects.push_back(&o);
    }
    world.Frame();
    auto t0 = Clock::now();
    for (Engine::GameObject* o : objects)
        Engine::Destroy(o);
    world.Frame();
    auto t1 = Clock::now();
    if (root.childCount() != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

/// Milliseconds to unload a scene of `count` root objects.
double UnloadScene(int count)
{
    Engine::World world{{.frameDelta = 0.02}};
    world.scenes().CreateScene("Keep");
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    for (int i = 0; i < count; ++i)
        scene.CreateObject("o").AddComponent<Engine::SpriteRenderer>();
    world.Frame();
    auto t0 = Clock::now();
    world.scenes().UnloadScene(scene);
    auto t1 = Clock::now();
    if (world.scenes().sceneCount() != 1)
        return -1;
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void Scaled(benchmark::State& state, double (*measure)(int))
{
    Engine::Log::SetMinimumLevel(Engine::Log::Level::Error);
    Engine::Log::SetConsole(false);
    const int size = static_cast<int>(state.range(0));
    double ms = 0, referenceMs = 0;
    for (auto _ : state)
    {
        double m = measure(size), r = measure(ReferenceSize);
        if (m < 0 || r < 0)
        {
            state.SkipWithError("objects were left behind");
            return;
        }
        ms += m;
        referenceMs += r;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ms"] = ms / n;
    state.counters["reference_ms"] = referenceMs / n;
    state.counters["ratio"] = referenceMs > 0 ? (ms / size) / (referenceMs / ReferenceSize) : 0;
}

void BM_DestroyInOneFrame(benchmark::State& state)
{
    Scaled(state, DestroyInOneFrame);
}

void BM_UnloadScene(benchmark::State& state)
{
    Scaled(state, UnloadScene);
}

} // namespace

BENCHMARK(BM_DestroyInOneFrame)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnloadScene)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(3);
