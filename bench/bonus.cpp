// One frame of the bonus game's stage "1-1": the whole stage map built (its sprites, its colliders, its blocks and
// enemies) plus 30 more walking enemies, the player standing, the camera following, at 60 frames a second with
// one or two physics steps a frame. The goal is under 1 ms a frame of the game's own work.
//
// BM_BonusStageFrame runs the world without drawing (on a phone the picture is the GPU's work); the enemies
// are switched on by hand, as a camera seeing them would. BM_BonusStageFrameDrawn adds the headless software
// renderer at 1280 x 720 for comparison: culling, sorting and the pixels drawn on the CPU.

#include "bonus/EntityMovement.h"
#include "bonus/GameManager.h"
#include "bonus/StageMap.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneFile.h"
#include "engine/world/World.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace
{

constexpr int ExtraEnemies = 30;

struct Stage
{
    std::unique_ptr<Engine::World> world;
    int enemies = 0, renderers = 0;

    explicit Stage(bool drawn)
    {
        Engine::Log::SetConsole(false);
        Engine::Log::SetMinimumLevel(Engine::Log::Level::Error);
        auto data = std::filesystem::temp_directory_path() / "oskelle-bench-bonus";
        std::filesystem::create_directories(data);
        Engine::DataFolder::Set(data);
        world = std::make_unique<Engine::World>(Engine::WorldOptions{.frameDelta = 1.0 / 60});
        if (drawn)
            Engine::InstallMediaSubsystems(*world, {.headless = true, .width = 1280, .height = 720, .audio = false});
        world->scenes().LoadScene("1-1");
        // The stage's manager begins the stage anew at its start.
        world->RunFrames(3);

        Engine::GameObject* floor = world->Find("Floor");
        auto* map = floor ? floor->GetComponent<Oskelle::StageMap>() : nullptr;
        auto walker = Engine::Assets::Load<Engine::ObjectTemplate>("Bonus/Templates/DustBunny");
        for (int column = 76, placed = 0; map && walker && placed < ExtraEnemies && column < map->width(); column += 2)
        {
            if (map->IsSolid(column, 2) || !map->IsSolid(column, 1))
                continue;
            world->Instantiate(*walker, {column + 0.5f, 2.5f, 0}, Engine::Quaternion::Identity());
            ++placed;
        }
        world->RunFrames(2);
        world->scenes().activeScene()->VisitObjects(
            [&](Engine::GameObject& o)
            {
                if (auto* movement = o.GetComponent<Oskelle::EntityMovement>())
                {
                    movement->SetEnabled(true);
                    ++enemies;
                }
                if (o.GetComponent<Engine::RendererComponent>())
                    ++renderers;
            });
    }
};

void Run(benchmark::State& state, bool drawn)
{
    Stage stage(drawn);
    for (auto _ : state)
        stage.world->Frame();
    state.counters["enemies"] = stage.enemies;
    state.counters["renderers"] = stage.renderers;
}

void BM_BonusStageFrame(benchmark::State& state)
{
    Run(state, false);
}
BENCHMARK(BM_BonusStageFrame)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3)->ReportAggregatesOnly();

void BM_BonusStageFrameDrawn(benchmark::State& state)
{
    Run(state, true);
}
BENCHMARK(BM_BonusStageFrameDrawn)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace
