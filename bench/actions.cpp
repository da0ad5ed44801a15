// One frame of a world in which 1,000 objects each run a move action of a GameObjectAction (a MoveBy that lasts
// far longer than the benchmark), against a world of the same 1,000 objects each moved by a bare engine routine
// that does the same interpolation and waits for the end of the frame. Both are bare worlds of the engine, with
// the same objects and clock. The paired benchmark reports the ratio of their frames, the sequencer's cost per
// running action and frame, and the allocations a frame makes once both are running (counted by replacing the
// global operator new of this program).

#include "PairedRatio.h"
#include "actions/GameObjectAction.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace
{
long long allocations = 0;
}

// GCC takes the free calls below for a mismatch with the operator new it sees inlined; they pair with malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

constexpr int Movers = 1000;
constexpr double Dt = 0.02;
/// Seconds: the moves never end while the benchmark runs (some 100,000 frames), yet each frame moves them.
constexpr float Forever = 1e4f;
const Engine::Vector3 Offset{10, 5, 0};

/// 1,000 objects in a row in a bare world of fixed 0.02 s frames.
struct Stage
{
    Engine::World world{{.frameDelta = Dt}};
    Engine::Scene& scene = world.scenes().CreateScene("Bench");
    std::vector<Engine::GameObject*> objects;

    Stage()
    {
        for (int i = 0; i < Movers; ++i)
        {
            Engine::GameObject& o = scene.CreateObject("Mover " + std::to_string(i));
            o.transform().SetPosition({float(i % 40), float(i / 40), 0});
            objects.push_back(&o);
        }
    }
};

/// Each object runs a GameObjectAction with one MoveBy entry.
struct Sequenced : Stage
{
    Sequenced()
    {
        for (Engine::GameObject* o : objects)
        {
            auto& action = o->AddComponent<Oskelle::GameObjectAction>();
            Oskelle::IntervalAction move;
            move.type = Oskelle::ParametersType::MoveBy;
            move.target = o;
            move.vector3Var = Offset;
            move.floatVar = Forever;
            action.actionList.push_back(move);
            action.RunAction(0);
        }
    }
};

/// The component the bare routines run on.
class BareMover : public Engine::Behaviour
{
};

/// The same move written out: the position from the start towards the end, then a wait for the end of the frame.
Engine::Routine coBareMove(Engine::Ref<Engine::Transform> transform, Engine::Vector3 start, Engine::Vector3 end,
                           double duration, const Engine::Time& clock)
{
    double elapsed = 0;
    while (elapsed < duration)
    {
        Engine::Transform* t = transform.Get();
        if (!t)
            co_return;
        t->SetPosition(Engine::Vector3::Lerp(start, end, Engine::Clamp01(static_cast<float>(elapsed / duration))));
        elapsed += clock.deltaTime();
        co_await Engine::WaitForEndOfFrame{};
    }
    if (Engine::Transform* t = transform.Get())
        t->SetPosition(end);
}

struct Bare : Stage
{
    Bare()
    {
        for (Engine::GameObject* o : objects)
        {
            auto& mover = o->AddComponent<BareMover>();
            const Engine::Vector3 start = o->transform().position();
            mover.StartRoutine(coBareMove(&o->transform(), start, start + Offset, Forever, world.time()));
        }
    }
};

/// Allocations per frame of `frames` frames of `stage`, once it runs.
template <typename S> double AllocationsPerFrame(S& stage, int frames)
{
    const long long before = allocations;
    stage.world.RunFrames(frames);
    return double(allocations - before) / frames;
}

void BM_MoveActionsFrame(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Sequenced sequenced;
    Bare bare;
    sequenced.world.RunFrames(3);
    bare.world.RunFrames(3);
    const Engine::Vector3 first = sequenced.objects.back()->transform().position();
    PairedRatio(
        state, "sequencer", [&] { sequenced.world.Frame(); }, "bare_routines", [&] { bare.world.Frame(); });
    const Engine::Vector3 moved = sequenced.objects.back()->transform().position();
    if (moved == first || Engine::Vector3::Distance(moved, bare.objects.back()->transform().position()) > 1e-4f)
        state.SkipWithError("the two worlds do not make the same moves");
    state.counters["ns_per_action"] = state.counters["sequencer_ms"] * 1e6 / Movers;
    state.counters["sequencer_allocs_per_frame"] = AllocationsPerFrame(sequenced, 100);
    state.counters["bare_allocs_per_frame"] = AllocationsPerFrame(bare, 100);
    state.SetItemsProcessed(state.iterations() * Movers);
}

} // namespace

BENCHMARK(BM_MoveActionsFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
