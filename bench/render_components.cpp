// 1,000 SpriteRenderer components drawn by a headless world's frame (renderers collected from the scene,
// placed from their transforms, culled, sorted and drawn, visibility tracked) against the same sprites put
// into a draw list by hand and drawn by the same renderer. The goal is a ratio of at most 1.2: what the scene
// graph adds to drawing should stay small. BM_ComponentsRatio reports it from both run alternately.

#include "engine/core/Log.h"
#include "engine/media/Media.h"
#include "engine/render/Camera.h"
#include "engine/render/Picture.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Engine;

namespace
{

constexpr int Width = 1280, Height = 720, SpriteCount = 1000, SpriteKinds = 8, SpriteSize = 64;

struct Setup
{
    // Comes first so that it outlives the other members; render and camera are borrowed pointers
    // to things that live in this world.
    World world{{.frameDelta = 1.0 / 60}};
    RenderSubsystem* render = nullptr;
    Camera* camera = nullptr;
    std::vector<std::shared_ptr<const Sprite>> sprites;
    struct Placed
    {
        int sprite;
        Vector3 position;
        int order;
    };
    std::vector<Placed> placed;
    DrawList list;

    Setup()
    {
        Log::SetConsole(false);
        // Has to precede the scene's first frame, since drawing a frame and the by-hand path both
        // need this subsystem's renderer.
        render =
            InstallMediaSubsystems(world, {.headless = true, .width = Width, .height = Height, .audio = false}).render;
        Scene& scene = world.scenes().CreateScene("Bench");
        GameObject& cameraObject = scene.CreateObject("Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        camera->orthographicSize = Height / 200.0f; // 100 pixels per unit: sprites are drawn 1:1
        for (int k = 0; k < SpriteKinds; ++k)
        {
            auto image = std::make_shared<Picture>(SpriteSize, SpriteSize);
            for (int y = 0; y < SpriteSize; ++y)
                for (int x = 0; x < SpriteSize; ++x)
                {
                    float dx = x - 31.5f, dy = y - 31.5f;
                    std::uint8_t a = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
                    // Red, the top byte, is 40 * k modulo 256, so kind 7 gets 24 instead of 280.
                    // The factor 4 keeps x and y within a byte: 63 * 4 = 252.
                    image->Set(x, y, (std::uint32_t(40 * k) << 24) | (std::uint32_t(x * 4) << 16) | (y * 4u << 8) | a);
                }
            // The centre pivot and 100 pixels per unit make each sprite 0.64 units wide around its
            // position.
            sprites.push_back(Sprite::FromImage(image, {0.5f, 0.5f}, 100, "kind", TextureFilter::Point));
        }
        // The fixed seed gives the same layout on every run, so results can be compared between
        // runs.
        std::mt19937 random(7);
        for (int i = 0; i < SpriteCount; ++i)
        {
            int px = int(random() % (Width - SpriteSize)) + SpriteSize / 2;
            int py = int(random() % (Height - SpriteSize)) + SpriteSize / 2;
            // Braces evaluate left to right, so the random numbers are drawn in a fixed order. A
            // px of 32 becomes x = -6.08, which puts the sprite's left edge at -6.4, exactly the
            // edge of the view.
            Placed p{int(random() % SpriteKinds),
                     {(px - Width / 2) / 100.0f, (py - Height / 2) / 100.0f, 0},
                     int(random() % 10)};
            // The same values go to the list and to a scene object; changing one without the other
            // would make the two sides draw different pictures.
            placed.push_back(p);
            GameObject& o = scene.CreateObject("Sprite");
            o.transform().SetPosition(p.position);
            auto& r = o.AddComponent<SpriteRenderer>();
            r.SetSprite(sprites[size_t(p.sprite)]);
            r.sortingOrder = p.order;
        }
        world.Frame(); // textures made, renderers started
    }

    // Times the whole frame, not just rendering, so whatever else the world does per frame counts
    // towards the ratio.
    void DrawWorld() { world.Frame(); }

    // Takes positions and orders from the stored placements, so no object, transform or component
    // is visited; only the camera's view is read from the scene. The list is a member and must be
    // cleared first, or the previous frame's sprites would be drawn again.
    void DrawByHand()
    {
        Renderer& renderer = render->renderer();
        list.Clear();
        for (const auto& p : placed)
        {
            const Sprite& sprite = *sprites[size_t(p.sprite)];
            list.AddSprite(sprite, *renderer.TextureOf(sprite), Affine2::Translation({p.position.x, p.position.y}),
                           {.sort = {.sortingOrder = p.order}});
        }
        renderer.Render(list, renderer.Fit(camera->View()));
        // No world frame runs on this path, so the picture has to be presented here.
        renderer.Present();
    }
};

// One world serves all three benchmarks; its construction, including the warm-up frame, happens
// before the first timed loop.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_ComponentsWorldFrame(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawWorld();
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_ComponentsWorldFrame)->Unit(benchmark::kMillisecond);

void BM_ComponentsDrawListByHand(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawByHand();
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_ComponentsDrawListByHand)->Unit(benchmark::kMillisecond);

void BM_ComponentsRatio(benchmark::State& state)
{
    Setup& s = Shared();
    PairedRatio(state, "world", [&] { s.DrawWorld(); }, "by_hand", [&] { s.DrawByHand(); });
}
// Running for at least a second averages the ratio over more frames, which dampens noise.
BENCHMARK(BM_ComponentsRatio)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
