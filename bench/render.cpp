// 1,000 sprites drawn by the headless renderer (draw list filled, sorted, culled and drawn) against a raw
// SDL_RenderCopy loop of the same textures to the same places on the same SDL renderer. The goal is a ratio
// of at most 1.2; BM_SpritesRatio reports it from both run alternately in one process.

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>
#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace Engine;

namespace
{

constexpr int Width = 1280, Height = 720, SpriteCount = 1000, TextureCount = 8, TextureSize = 64;

struct Setup
{
    // Declared before the sprites, so it is destroyed after them: members go in reverse order and
    // the textures are released while their renderer still exists.
    std::unique_ptr<Renderer> renderer;
    SDL_Renderer* native = nullptr;
    std::vector<std::shared_ptr<Sprite>> sprites;
    struct Placed
    {
        int texture;
        Vector2 position; ///< world units
        int order;
    };
    std::vector<Placed> placed;      ///< in the order they are added
    std::vector<Placed> backToFront; ///< the raw loop draws in the renderer's order
    CameraView camera;
    DrawList list;

    Setup()
    {
        Log::SetConsole(false);
        renderer = Renderer::Create(nullptr, {.backend = "software", .width = Width, .height = Height});
        // The cast is unchecked and holds only while the backend asked for above is an
        // SdlRenderBackend. The pointer is borrowed and lasts as long as the renderer.
        native = static_cast<SdlRenderBackend&>(renderer->Backend()).NativeRenderer();
        for (int t = 0; t < TextureCount; ++t)
        {
            Picture image(TextureSize, TextureSize);
            for (int y = 0; y < TextureSize; ++y)
                for (int x = 0; x < TextureSize; ++x)
                {
                    float dx = x - 31.5f, dy = y - 31.5f;
                    // An opaque disc of radius 30; outside it, pixels whose x + y divides by 7 are
                    // half transparent and the others clear. (31, 31) gives 0.5 < 900, so 255; (0,
                    // 0) gives 1984.5 and sum 0, so 128; (1, 0) gives 0.
                    std::uint8_t a = dx * dx + dy * dy < 30 * 30 ? 255 : (x + y) % 7 == 0 ? 128 : 0;
                    // The top byte wraps for the last texture: 40 * 7 = 280 leaves 24, still
                    // different from the other seven.
                    image.Set(x, y, (std::uint32_t(40 * t) << 24) | (std::uint32_t(x * 4) << 16) | (y * 4u << 8) | a);
                }
            sprites.push_back(Sprite::FromTexture(renderer->CreateTexture(image, TextureFilter::Point)));
        }
        camera.orthographicSize = Height / 200.0f; // 100 pixels per unit: sprites are drawn 1:1
        std::mt19937 random(7);
        for (int i = 0; i < SpriteCount; ++i)
        {
            // px runs from 32 to 1247 and py from 32 to 687, so each 64-pixel sprite lies wholly
            // inside the picture and none can be culled.
            int px = int(random() % (Width - TextureSize)) + TextureSize / 2;
            int py = int(random() % (Height - TextureSize)) + TextureSize / 2;
            placed.push_back({int(random() % TextureCount),
                              {(px - Width / 2) / 100.0f, (py - Height / 2) / 100.0f},
                              int(random() % 10)});
        }
        backToFront = placed;
        // Stable, because with only ten orders many sprites tie, and ties must keep the order they
        // were added in for overlaps to blend alike.
        std::stable_sort(backToFront.begin(), backToFront.end(),
                         [](const Placed& a, const Placed& b) { return a.order < b.order; });
    }

    void DrawEngine()
    {
        list.Clear();
        for (const auto& p : placed)
            list.AddSprite(*sprites[size_t(p.texture)], Affine2::Translation(p.position),
                           {.sort = {.sortingOrder = p.order}});
        renderer->Render(list, camera);
        // SDL queues draw calls; flushing here and in DrawRaw makes the drawing itself fall inside
        // the measured time.
        SDL_RenderFlush(native);
    }

    void DrawRaw()
    {
        SDL_SetRenderDrawColor(native, 49, 77, 121, 255);
        SDL_RenderClear(native);
        for (const auto& p : backToFront)
        {
            SDL_Texture* texture = sprites[size_t(p.texture)]->GetTexture()->Native();
            // Undoes the placement: world y points up and SDL's down, and the rectangle starts
            // half a texture before the centre. Pixel (100, 200) was stored as (-5.4, -1.6) and
            // gives corner (68, 488). Rounding absorbs the float error of dividing and multiplying
            // by 100.
            SDL_Rect dst{int(std::lround(p.position.x * 100 + Width / 2.0f - TextureSize / 2.0f)),
                         int(std::lround(Height / 2.0f - p.position.y * 100 - TextureSize / 2.0f)), TextureSize,
                         TextureSize};
            SDL_RenderCopy(native, texture, nullptr, &dst);
        }
        SDL_RenderFlush(native);
    }
};

// Built on the first call, which each benchmark makes before its loop, so setup is not timed and
// all three draw the same sprites.
Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_SpritesEngine(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawEngine();
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_SpritesEngine)->Unit(benchmark::kMillisecond);

void BM_SpritesRawRenderCopy(benchmark::State& state)
{
    Setup& s = Shared();
    for (auto _ : state)
        s.DrawRaw();
    state.SetItemsProcessed(state.iterations() * SpriteCount);
}
BENCHMARK(BM_SpritesRawRenderCopy)->Unit(benchmark::kMillisecond);

void BM_SpritesRatio(benchmark::State& state)
{
    Setup& s = Shared();
    PairedRatio(state, "engine", [&] { s.DrawEngine(); }, "raw", [&] { s.DrawRaw(); });
}
BENCHMARK(BM_SpritesRatio)->Unit(benchmark::kMillisecond);

} // namespace
