// Fifty walking characters on a bumpy floor, against the same bodies without their walking parts. Each walker is a
// dynamic body with its collider on a foot object; the measured world gives every walker a PlayerMove with its own
// touch marker and contacts (CollideEventTrigger), a GameObjectMotion that mirrors it toward where it walks and
// probes the ground under it each frame, a PlayerFoot that lays the foot along the ground, an aim kept on the marker
// (LookAt) and a RigidBody2DMotion that pushes it. Every 1.5 s each walker turns: its marker jumps three units the
// other way, Move() faces it there and the push reverses. The baseline world holds the same bodies and colliders,
// walked by setting their velocities. Both worlds step one physics step a frame, in turn.
//
// "walkers_ms" is the mean time of one frame of the walking world (goal: under 0.5 ms), "bare_ms" the baseline's,
// "ratio" the first over the second; "grounded" the share of walkers whose probe finds the floor, "flips" the
// facing changes a frame (both must be above 0, or the benchmark measures the wrong thing).
#include "PairedRatio.h"

#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "motion/GameObjectMotion.h"
#include "motion/LookAt.h"
#include "motion/PlayerFoot.h"
#include "motion/PlayerMove.h"
#include "motion/RigidBody2DMotion.h"
#include "triggers/CollideEventTrigger.h"
#include "values/GameObjectValue.h"

#include <cmath>
#include <memory>
#include <vector>

namespace
{

constexpr int Walkers = 50;
constexpr float Dt = 0.02f;
constexpr int TurnFrames = 75;
constexpr int GroundLayer = 8;
constexpr float Speed = 1.5f;

struct Walker
{
    Engine::GameObject* body = nullptr;
    Engine::Transform* marker = nullptr;
    Oskelle::PlayerMove* player = nullptr;
    Oskelle::GameObjectMotion* motion = nullptr;
    Oskelle::RigidBody2DMotion* push = nullptr;
    float dir = 1;
};

struct Floor
{
    std::unique_ptr<Engine::World> world;
    std::vector<Walker> walkers;
    int frame = 0;
    bool walking = false;

    /// Turns every walker around: the walking world through its parts, the bare one by velocity.
    void Turn()
    {
        for (Walker& w : walkers)
        {
            w.dir = -w.dir;
            if (walking)
            {
                const Engine::Vector3 at = w.body->transform().position();
                w.marker->SetPosition({at.x + 3 * w.dir, at.y, 0});
                w.player->Move();
                w.push->AddVelocityX(Speed * w.dir);
            }
            else if (auto* body = w.body->GetComponent<Engine::Rigidbody2D>())
                body->SetVelocity({Speed * w.dir, body->velocity().y});
        }
    }
    void Frame()
    {
        if (frame++ % TurnFrames == 0)
            Turn();
        world->RunFrames(1);
    }
};

Floor MakeFloor(bool walking)
{
    using namespace Engine;
    Floor f;
    f.walking = walking;
    f.world = std::make_unique<World>(WorldOptions{.frameDelta = Dt, .fixedDeltaTime = Dt});
    Scene& scene = f.world->scenes().CreateScene("Floor");
    GameObject& ground = scene.CreateObject("Ground");
    ground.SetLayer(GroundLayer);
    std::vector<Vector2> points;
    for (int i = -4; i <= Walkers * 2 + 4; ++i)
        points.push_back({float(i), 0.15f * std::sin(float(i) * 0.9f)});
    ground.AddComponent<EdgeCollider2D>().SetPoints(points);

    for (int i = 0; i < Walkers; ++i)
    {
        Walker w;
        GameObject& body = scene.CreateObject("Walker");
        body.transform().SetPosition({float(i) * 2, 0.6f, 0});
        auto& rigid = body.AddComponent<Rigidbody2D>();
        rigid.SetConstraints(BodyConstraints::FreezeRotation);
        rigid.SetSleepingAllowed(false);
        GameObject& foot = scene.CreateObject("Foot");
        foot.transform().SetParent(&body.transform(), false);
        foot.transform().SetLocalPosition({0, 0.2f, 0});
        foot.AddComponent<CircleCollider2D>().SetRadius(0.2f);
        w.body = &body;
        w.dir = (i % 2) ? 1.f : -1.f;
        if (walking)
        {
            GameObject& marker = scene.CreateObject("Touch");
            marker.transform().SetPosition({float(i) * 2, 0.6f, 0});
            w.marker = &marker.transform();

            auto& contacts = body.AddComponent<Oskelle::CollideEventTrigger>();
            contacts.OnEnterEvent.Clear(); // set up and empty, as a scene file leaves them
            contacts.OnExitEvent.Clear();
            auto& footContacts = foot.AddComponent<Oskelle::CollideEventTrigger>();
            footContacts.OnEnterEvent.Clear();
            footContacts.OnExitEvent.Clear();
            foot.AddComponent<Oskelle::PlayerFoot>();

            GameObject& aim = scene.CreateObject("Aim");
            aim.transform().SetParent(&body.transform(), false);
            aim.AddComponent<Oskelle::GameObjectValue>().floatVar = Speed;
            auto& look = aim.AddComponent<Oskelle::LookAt>();
            look.target = Ref<GameObject>(&marker);
            look.eyeDir = Oskelle::LookAt::EyeDir::up;

            w.motion = &body.AddComponent<Oskelle::GameObjectMotion>();
            w.motion->autoFlipX = true;
            w.motion->detectGround = true;
            w.motion->rayLength = 0.3f;
            w.motion->groundLayer = 1u << GroundLayer;
            w.push = &body.AddComponent<Oskelle::RigidBody2DMotion>();
            w.player = &body.AddComponent<Oskelle::PlayerMove>();
            w.player->tTouch = Ref<Transform>(w.marker);
            w.player->gameObjectMotion = Ref<Oskelle::GameObjectMotion>(w.motion);
        }
        f.walkers.push_back(w);
    }
    f.world->RunFrames(10); // everyone lands
    return f;
}

void BM_FiftyWalkersAgainstBareBodies(benchmark::State& state)
{
    Engine::Log::SetConsole(false);
    Floor walking = MakeFloor(true);
    Floor bare = MakeFloor(false);
    long long groundedFrames = 0, flips = 0, frames = 0;
    std::vector<float> facing(Walkers, 0);
    PairedRatio(
        state, "walkers",
        [&]
        {
            walking.Frame();
            ++frames;
            for (int i = 0; i < Walkers; ++i)
            {
                const Walker& w = walking.walkers[std::size_t(i)];
                groundedFrames += w.motion->grounded();
                const float sx = w.body->transform().localScale().x;
                flips += facing[std::size_t(i)] != 0 && (sx > 0) != (facing[std::size_t(i)] > 0);
                facing[std::size_t(i)] = sx;
            }
        },
        "bare", [&] { bare.Frame(); });
    state.counters["grounded"] = double(groundedFrames) / double(frames * Walkers);
    state.counters["flips"] = double(flips) / double(frames);
}

} // namespace

BENCHMARK(BM_FiftyWalkersAgainstBareBodies)->Unit(benchmark::kMillisecond)->MinTime(3.0);
