// Collision triggers against a bare listener: 200 sensors, each with an awake body inside it, so that every physics
// step reports 200 trigger stays. One world's sensors carry a CollideEventTrigger with a tag list, set-up call
// lists and a stay subscriber; the other's an empty TriggerListener2D. Both are stepped in turn, one physics step a
// frame, and the ratio of their frame times is reported ("ratio"; the goal is at most 1.3).
#include "PairedRatio.h"

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "triggers/CollideEventTrigger.h"

#include <cstdint>
#include <memory>

namespace
{

constexpr int Pairs = 200;
constexpr float Dt = 0.02f;

/// Hears trigger contacts and does nothing with them.
class EmptyListener final : public Engine::Component, public Engine::TriggerListener2D
{
public:
    void OnTriggerEnter2D(Engine::Collider2D&) override {}
    void OnTriggerStay2D(Engine::Collider2D&) override {}
    void OnTriggerExit2D(Engine::Collider2D*) override {}
};

std::uint64_t stays = 0;

std::unique_ptr<Engine::World> Sensors(bool triggers)
{
    using namespace Engine;
    auto world = std::make_unique<World>(WorldOptions{.frameDelta = Dt, .fixedDeltaTime = Dt});
    Scene& scene = world->scenes().CreateScene("Sensors");
    for (int i = 0; i < Pairs; ++i)
    {
        const float x = float(i % 20) * 4, y = float(i / 20) * 4;
        GameObject& sensor = scene.CreateObject("Sensor");
        sensor.transform().SetPosition({x, y, 0});
        auto& box = sensor.AddComponent<BoxCollider2D>();
        box.SetSize({2, 2});
        box.SetIsTrigger(true);
        if (triggers)
        {
            auto& trigger = sensor.AddComponent<Oskelle::CollideEventTrigger>();
            trigger.colliderTag = "A;Mover;C";
            trigger.OnEnterEvent.Clear(); // set up and empty, as a scene file leaves them
            trigger.OnExitEvent.Clear();
            trigger.delegateOnTriggerStay2D.Add(&stays, [](Collider2D*) { ++stays; });
        }
        else
            sensor.AddComponent<EmptyListener>();

        GameObject& mover = scene.CreateObject("Mover");
        mover.SetTag("Mover");
        mover.transform().SetPosition({x + 0.2f, y, 0});
        auto& body = mover.AddComponent<Rigidbody2D>();
        body.SetGravityScale(0);
        body.SetSleepingAllowed(false);
        mover.AddComponent<BoxCollider2D>().SetSize({0.5f, 0.5f});
    }
    world->RunFrames(3); // the contacts begin
    return world;
}

void BM_CollideTriggersAgainstEmptyListener(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    auto triggers = Sensors(true);
    auto bare = Sensors(false);
    stays = 0;
    PairedRatio(
        state, "triggers", [&] { triggers->RunFrames(1); }, "empty_listener", [&] { bare->RunFrames(1); });
    state.counters["stays_per_step"] = double(stays) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_CollideTriggersAgainstEmptyListener)->Unit(benchmark::kMillisecond)->MinTime(3.0);
