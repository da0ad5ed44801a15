// A dialogue typing a sentence of 200 Chinese characters in the game's interface, on a headless 1280 x 720 world
// with the game installed. The sentence is laid out when it begins and its characters revealed in place, so
// BM_TypeChineseSentence reports, beside the time to type it out, how many layouts the text engine made after
// the sentence's first frame (the goal is 0). BM_FrameWithOpenDialogue is the CPU time of one frame while the
// dialogue types (the goal is under 1 ms).

#include "ui/Dialogue.h"
#include "app/InstallGame.h"
#include "engine/assets/Assets.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/World.h"
#include "services/GlobalObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace Engine;

namespace
{

struct Setup
{
    std::filesystem::path data = std::filesystem::temp_directory_path() / "oskelle-bench-dialogue";
    World world{{.frameDelta = 0.02}};
    Oskelle::Dialogue* dialogue = nullptr;

    Setup()
    {
        Log::SetConsole(false);
        Assets::SetFolder(OSKELLE_ASSETS_DIR);
        std::filesystem::create_directories(data);
        DataFolder::Set(data);
        Oskelle::InstallGame(world, {.media = {.headless = true, .width = 1280, .height = 720, .audio = false}});
        Scene& scene = world.scenes().CreateScene("Bench");
        GameObject& root = scene.CreateObject("Canvas");
        root.AddComponent<UICanvas>().referenceResolution = {1280, 720};
        GameObject& line = root.CreateChild("Line");
        auto& rect = line.AddComponent<RectTransform>();
        rect.sizeDelta = {1000, 300};
        auto& text = line.AddComponent<Text>();
        text.fontSize = 32;
        text.alignment = TextAnchor::MiddleCenter;
        text.font = Font::Load("Fonts/XiaolaiSC-Regular");
        world.Frame(); // the game-wide services start

        Oskelle::GlobalObject* services = Oskelle::GlobalObject::Instance();
        services->localizationManager->SetCurrentLanguage(Oskelle::LocalizationManager::SimpleChinese);
        std::string sentence;
        const char* phrase = "小麻雀在窗台上跳来跳去，它说太阳起床了。"; // 20 characters
        for (int i = 0; i < 10; ++i)
            sentence += phrase;
        services->localizationManager->textDict["bench_Sentence"] = "Kid：" + sentence;
        PrefsStore::SetString("Conversation", "yes");

        GameObject& talk = scene.CreateObject("Talk");
        dialogue = &talk.AddComponent<Oskelle::Dialogue>();
        dialogue->KeyArray = {"bench_Sentence"};
        dialogue->uiText = Ref<Text>(&text);
        world.Frame();
    }
    ~Setup() { std::filesystem::remove_all(data); }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

void BM_TypeChineseSentence(benchmark::State& state)
{
    Setup& s = Shared();
    double layoutsAfterFirst = 0, frames = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        TextLayout::ClearCache();
        state.ResumeTiming();
        s.dialogue->ShowText(0);
        s.world.Frame();
        const std::size_t afterFirst = TextLayout::LayoutsMade();
        int n = 1;
        for (; s.dialogue->isAnimating() && n < 1000; ++n)
            s.world.Frame();
        layoutsAfterFirst += static_cast<double>(TextLayout::LayoutsMade() - afterFirst);
        frames += n;
    }
    state.counters["layoutsAfterFirstFrame"] =
        benchmark::Counter(layoutsAfterFirst, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeChineseSentence)->Unit(benchmark::kMillisecond);

void BM_FrameWithOpenDialogue(benchmark::State& state)
{
    Setup& s = Shared();
    s.dialogue->ShowText(0);
    for (auto _ : state)
    {
        if (!s.dialogue->isAnimating())
        {
            state.PauseTiming();
            s.dialogue->ShowText(0);
            state.ResumeTiming();
        }
        s.world.Frame();
    }
}
BENCHMARK(BM_FrameWithOpenDialogue)->Unit(benchmark::kMicrosecond);

/// The same world's frame with the dialogue closed: what the headless drawing of the screen costs by itself.
void BM_FrameWithoutDialogue(benchmark::State& state)
{
    Setup& s = Shared();
    s.dialogue->SetEnabled(false);
    for (auto _ : state)
        s.world.Frame();
    s.dialogue->SetEnabled(true);
}
BENCHMARK(BM_FrameWithoutDialogue)->Unit(benchmark::kMicrosecond);

} // namespace
