// The camera filter's pass over a 1280 x 720 picture on the software backend, every step on (multiply picture,
// colour range, overlay picture, grain moving each frame). The goal is at most 1 ms a frame; BM_CameraFilter
// reports "filter_ms" beside one raw full-screen SDL_RenderCopy of a picture on the same renderer, its baseline.
// BM_CameraFilterAmountsAnimated changes the pictures' amounts every frame, which stretches them again.

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>
#include "PairedRatio.h"

#include <benchmark/benchmark.h>

using namespace Engine;

namespace
{

constexpr int Width = 1280, Height = 720;

std::shared_ptr<const Picture> Gradient(int w, int h, std::uint8_t alpha)
{
    auto p = std::make_shared<Picture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->Set(x, y, (std::uint32_t(255 - x * 100 / w) << 24) | (std::uint32_t(230 - y * 80 / h) << 16) |
                             (std::uint32_t(200) << 8) | std::uint32_t(alpha ? alpha : (x ^ y) & 0x7f));
    return p;
}

struct Setup
{
    std::unique_ptr<Renderer> renderer;
    SDL_Renderer* native = nullptr;
    std::shared_ptr<Texture> scene;
    ScreenPass pass;

    Setup()
    {
        Log::SetConsole(false);
        renderer = Renderer::Create(nullptr, {.backend = "software", .width = Width, .height = Height});
        native = static_cast<SdlRenderBackend&>(renderer->Backend()).NativeRenderer();
        scene = renderer->CreateTexture(*Gradient(Width, Height, 255), TextureFilter::Point);
        pass.multiply = Gradient(640, 360, 255);
        pass.multiplyAmount = 0.7f;
        pass.scale = {0.9f, 0.85f, 0.8f, 1};
        pass.lift = {0.08f, 0.06f, 0.15f, 1};
        pass.overlay = Gradient(640, 360, 0);
        pass.overlayAmount = 0.8f;
        pass.noiseAmount = 0.3f;
        pass.noiseGrain = 2;
        renderer->Backend().SetTarget(nullptr);
        SDL_RenderCopy(native, scene->Native(), nullptr, nullptr);
        renderer->DrawScreenPass(pass); // stretches the pictures once
    }
};

void BM_CameraFilter(benchmark::State& state)
{
    Setup s;
    int frame = 0;
    PairedRatio(
        state, "filter",
        [&]
        {
            s.pass.noiseOffsetX = frame * 37;
            s.pass.noiseOffsetY = frame * 61;
            ++frame;
            s.renderer->DrawScreenPass(s.pass);
        },
        "copy",
        [&]
        {
            SDL_RenderCopy(s.native, s.scene->Native(), nullptr, nullptr);
            SDL_RenderFlush(s.native);
        });
}
BENCHMARK(BM_CameraFilter)->Unit(benchmark::kMillisecond);

void BM_CameraFilterAmountsAnimated(benchmark::State& state)
{
    Setup s;
    int frame = 0;
    for (auto _ : state)
    {
        s.pass.multiplyAmount = 0.5f + float(frame % 50) / 100;
        s.pass.overlayAmount = 0.5f + float(frame % 40) / 100;
        ++frame;
        s.renderer->DrawScreenPass(s.pass);
    }
}
BENCHMARK(BM_CameraFilterAmountsAnimated)->Unit(benchmark::kMillisecond);

} // namespace
