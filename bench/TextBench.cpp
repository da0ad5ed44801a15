// Costs of setting and drawing text: a fresh layout (fonts warm), the cached path a widget takes when its text
// has not changed, and drawing a laid-out block into a picture. The cached case reports its speed-up over a
// fresh layout of the same text measured in the same process.
#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Engine;

namespace
{

const char* const Paragraph = "Tap the lantern to light the path, then drag the old key onto the lock. "
                              "点击灯笼照亮道路，然后把旧钥匙拖到锁上——“快点！”"
                              "點擊燈籠照亮道路，然後把舊鑰匙拖到鎖上——「快點！」<color=#c03020>逛一逛吧</color>。";

constexpr float Width = 400;

TextStyle Style()
{
    Log::SetConsole(false);
    return {.font = Font::Load("Fonts/DK Crayon Crumble"), .size = 24, .alignment = TextAnchor::UpperCenter};
}

void BM_LayoutFresh(benchmark::State& state)
{
    const TextStyle style = Style();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Create(Paragraph, style, Width));
}
BENCHMARK(BM_LayoutFresh);

void BM_LayoutCached(benchmark::State& state)
{
    const TextStyle style = Style();
    TextLayout::ClearCache();
    constexpr int Baseline = 50;
    const auto freshStart = std::chrono::steady_clock::now();
    for (int i = 0; i < Baseline; ++i)
        benchmark::DoNotOptimize(TextLayout::Create(Paragraph, style, Width));
    const double fresh =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - freshStart).count() / Baseline;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Cached(Paragraph, style, Width));
    const double cached = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          static_cast<double>(state.iterations());
    state.counters["speedupOverFresh"] = fresh / cached;
}
BENCHMARK(BM_LayoutCached);

void BM_RenderBlock(benchmark::State& state)
{
    const TextLayout layout = TextLayout::Create(Paragraph, Style(), Width);
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRenderer::Render(layout, static_cast<int>(Width), 240));
}
BENCHMARK(BM_RenderBlock);

} // namespace
