// Costs of setting and drawing text: a fresh layout (fonts warm), the cached path a widget takes when its text
// has not changed, and drawing a laid-out block into a picture. The cached case reports its speed-up over a
// fresh layout of the same text measured in the same process. Line breaking of 10,000 mixed English and Chinese
// characters runs against ICU's own line iterator going over the same text (already in UTF-16, iterator made
// once), so the ratio is what the engine adds around ICU; the goal is at most 1.1.
#include "engine/core/Log.h"
#include "engine/text/Font.h"
#include "engine/text/Graphemes.h"
#include "engine/text/LineBreaker.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextRenderer.h"
#include "engine/text/Utf8.h"

#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>
#include <string>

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

// 10,000 code points of the paragraph's English and Chinese sentences, over and over.
std::u32string MixedText()
{
    const std::u32string paragraph =
        Utf8::Decode("Tap the lantern to light the path, then drag the old key onto the lock. "
                     "点击灯笼照亮道路，然后把旧钥匙拖到锁上——“快点！”「逛一逛吧」。");
    std::u32string text;
    while (text.size() < 10000)
        text += paragraph;
    text.resize(10000);
    return text;
}

void BM_BreakMixedText(benchmark::State& state)
{
    Log::SetConsole(false);
    const std::u32string text = MixedText();
    const icu::UnicodeString units = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                                   static_cast<std::int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> icuLines(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
    if (U_FAILURE(status))
    {
        state.SkipWithError("ICU has no line iterator");
        return;
    }
    benchmark::DoNotOptimize(LineBreaker::Opportunities(text, TextLanguage::SimpleChinese)); // iterators made
    PairedRatio(
        state, "engine",
        [&] { benchmark::DoNotOptimize(LineBreaker::Opportunities(text, TextLanguage::SimpleChinese)); }, "icu",
        [&]
        {
            icuLines->setText(units);
            std::int32_t count = 0;
            for (std::int32_t b = icuLines->next(); b != icu::BreakIterator::DONE; b = icuLines->next())
                ++count;
            benchmark::DoNotOptimize(count);
        });
}
BENCHMARK(BM_BreakMixedText)->Unit(benchmark::kMicrosecond);

void BM_ClustersOfMixedText(benchmark::State& state)
{
    const std::u32string text = MixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Graphemes::Starts(std::u32string_view(text)));
}
BENCHMARK(BM_ClustersOfMixedText)->Unit(benchmark::kMicrosecond);

} // namespace
