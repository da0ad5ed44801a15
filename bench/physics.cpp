// One physics step of 1,000 bodies through PhysicsWorld, and through the engine (scene objects with Rigidbody2D
// and collider components in a world whose frame loop steps the physics subsystem), against raw Box2D stepping
// the same world. Each measured run starts from the same scene (boxes and circles dropped into a walled pit) and
// takes 120 steps of 0.02 s, so every side steps through the same falls, piles and contacts. The paired
// benchmarks time both sides alternately in one loop and report their ratio (goal: at most 1.2).

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <string>

namespace
{

constexpr int Bodies = 1000;
constexpr int Steps = 120;
constexpr float Dt = 0.02f;
constexpr int Columns = 40;

struct Placement
{
    float x, y;
    bool box;
};

Placement Place(int i)
{
    return {-12.0f + 0.6f * float(i % Columns), 1.0f + 0.6f * float(i / Columns), i % 2 == 0};
}

// The pit: a floor 30 wide and two walls 30 high.
struct Wall
{
    float x, y, w, h;
};
constexpr Wall Walls[] = {{0, -0.5f, 30, 1}, {-15.5f, 15, 1, 30}, {15.5f, 15, 1, 30}};

std::unique_ptr<b2World> RawWorld()
{
    auto world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    for (const Wall& w : Walls)
    {
        b2BodyDef bd;
        bd.position.Set(w.x, w.y);
        b2PolygonShape shape;
        shape.SetAsBox(w.w / 2, w.h / 2);
        world->CreateBody(&bd)->CreateFixture(&shape, 0);
    }
    for (int i = 0; i < Bodies; ++i)
    {
        Placement p = Place(i);
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position.Set(p.x, p.y);
        bd.angularDamping = 0.05f;
        b2Body* body = world->CreateBody(&bd);
        b2FixtureDef fd;
        b2PolygonShape box;
        b2CircleShape circle;
        box.SetAsBox(0.25f, 0.25f);
        circle.m_radius = 0.25f;
        fd.shape = p.box ? static_cast<b2Shape*>(&box) : &circle;
        fd.density = 1;
        fd.friction = 0.4f;
        body->CreateFixture(&fd);
    }
    return world;
}

std::unique_ptr<Engine::PhysicsWorld> ModuleWorld(bool listening, std::uint64_t* reports)
{
    using namespace Engine;
    auto world = std::make_unique<PhysicsWorld>();
    for (const Wall& w : Walls)
        world->CreateCollider({.shape = ColliderShape::Box({w.w, w.h}), .position = {w.x, w.y}});
    for (int i = 0; i < Bodies; ++i)
    {
        Placement p = Place(i);
        BodyHandle body = world->CreateBody({.position = {p.x, p.y}, .userId = std::uint64_t(i)});
        world->CreateCollider({.shape = p.box ? ColliderShape::Box({0.5f, 0.5f}) : ColliderShape::Circle(0.25f),
                               .body = body,
                               .userId = std::uint64_t(i)});
    }
    if (listening)
        world->SetContactListener([reports](const ContactReport& r) { *reports += 1 + r.PointCount(); });
    return world;
}

/// Counts the contact reports its object hears.
class ReportCounter final : public Engine::Component, public Engine::CollisionListener2D
{
public:
    std::uint64_t* reports = nullptr;
    void OnCollisionEnter2D(const Engine::Collision2D& c) override { *reports += 1 + c.contactCount(); }
    void OnCollisionStay2D(const Engine::Collision2D& c) override { *reports += 1 + c.contactCount(); }
    void OnCollisionExit2D(const Engine::Collision2D&) override { *reports += 1; }
};

/// The pit as a scene: walls with static box colliders, bodies with a Rigidbody2D and a collider each.
std::unique_ptr<Engine::World> EngineWorld(bool listening, std::uint64_t* reports)
{
    using namespace Engine;
    auto world = std::make_unique<World>(WorldOptions{.frameDelta = Dt, .fixedDeltaTime = Dt});
    Scene& scene = world->scenes().CreateScene("Pit");
    for (const Wall& w : Walls)
    {
        GameObject& wall = scene.CreateObject("Wall");
        wall.transform().SetPosition({w.x, w.y, 0});
        wall.AddComponent<BoxCollider2D>().SetSize({w.w, w.h});
    }
    for (int i = 0; i < Bodies; ++i)
    {
        Placement p = Place(i);
        GameObject& o = scene.CreateObject("Body");
        o.transform().SetPosition({p.x, p.y, 0});
        o.AddComponent<Rigidbody2D>().SetUseAutoMass(true);
        if (p.box)
            o.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
        else
            o.AddComponent<CircleCollider2D>().SetRadius(0.25f);
        if (listening)
            o.AddComponent<ReportCounter>().reports = reports;
    }
    return world;
}

void StepRaw(b2World& world)
{
    for (int i = 0; i < Steps; ++i)
        world.Step(Dt, 8, 3);
}

void StepModule(Engine::PhysicsWorld& world)
{
    for (int i = 0; i < Steps; ++i)
        world.Step(Dt);
}

void StepEngine(Engine::World& world)
{
    for (int i = 0; i < Steps; ++i)
        world.Frame();
}

void BM_StepRawBox2D(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = RawWorld();
        state.ResumeTiming();
        StepRaw(*world);
        benchmark::DoNotOptimize(world->GetBodyCount());
    }
    state.counters["step_ms"] = benchmark::Counter(double(state.iterations()) * Steps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Steps worlds made by `make(listening, &reports)` with `step`; making and tearing down are not timed.
template <typename Make, typename Step> void Timed(benchmark::State& state, Make make, Step step)
{
    Engine::Log::SetConsole(false);
    bool listening = state.range(0) != 0;
    std::uint64_t reports = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = make(listening, &reports);
        state.ResumeTiming();
        step(*world);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(reports);
    }
    state.counters["step_ms"] = benchmark::Counter(double(state.iterations()) * Steps,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// Raw Box2D and the other side alternately in one loop, so machine noise hits them alike; reports the other
/// side's time over raw time as "ratio".
template <typename Make, typename Step> void Paired(benchmark::State& state, const char* side, Make make, Step step)
{
    Engine::Log::SetConsole(false);
    bool listening = state.range(0) != 0;
    using Clock = std::chrono::steady_clock;
    Clock::duration raw{}, other{};
    std::uint64_t reports = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto rawWorld = RawWorld();
        auto otherWorld = make(listening, &reports);
        state.ResumeTiming();
        auto t0 = Clock::now();
        StepRaw(*rawWorld);
        auto t1 = Clock::now();
        step(*otherWorld);
        auto t2 = Clock::now();
        raw += t1 - t0;
        other += t2 - t1;
        state.PauseTiming();
        otherWorld.reset();
        rawWorld.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(reports);
    }
    auto ms = [&](Clock::duration d)
    { return std::chrono::duration<double, std::milli>(d).count() / double(state.iterations() * Steps); };
    state.counters["raw_step_ms"] = ms(raw);
    state.counters[std::string(side) + "_step_ms"] = ms(other);
    state.counters["ratio"] = ms(other) / ms(raw);
    state.counters["reports_per_step"] = double(reports) / double(state.iterations() * Steps);
}

void BM_StepPhysicsWorld(benchmark::State& state)
{
    Timed(state, ModuleWorld, StepModule);
}
void BM_StepRatio(benchmark::State& state)
{
    Paired(state, "module", ModuleWorld, StepModule);
}
void BM_StepEngine(benchmark::State& state)
{
    Timed(state, EngineWorld, StepEngine);
}
void BM_EngineStepRatio(benchmark::State& state)
{
    Paired(state, "engine", EngineWorld, StepEngine);
}

} // namespace

BENCHMARK(BM_StepRawBox2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepPhysicsWorld)->Arg(0)->Arg(1)->ArgName("listener")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRatio)->Arg(0)->Arg(1)->ArgName("listener")->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_StepEngine)->Arg(0)->Arg(1)->ArgName("listeners")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineStepRatio)->Arg(0)->Arg(1)->ArgName("listeners")->Unit(benchmark::kMillisecond)->MinTime(3.0);
