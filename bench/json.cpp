// Parsing JSON documents of many small objects, with the nesting and size limits every loader applies
// (Engine::Json::Parse) against nlohmann's parser alone: a megabyte of empty objects, a megabyte of small
// records, and a level data file of about a megabyte read as a level record. The limits are held to cost
// little next to the parse ("ratio" near 1) and to keep it linear: a megabyte of small objects parses in
// under 50 ms ("limits_ms"). The documents are freed outside the timed spans.
#include "PairedRatio.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "leveldata/LevelData.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace
{

/// An array of `count` copies of `item`, about `bytes` long.
std::string ArrayOf(const std::string& item, size_t bytes)
{
    std::string text = "[";
    while (text.size() < bytes)
    {
        if (text.size() > 1)
            text += ',';
        text += item;
    }
    text += ']';
    return text;
}

/// A level record of flat tasks with states and transitions, about `bytes` long.
std::string LevelOf(size_t bytes)
{
    Oskelle::LevelData level;
    level.rootTask.states = {{.stateID = "actived"}};
    for (int i = 0; level.ToJson().size() < bytes; ++i)
    {
        Oskelle::TaskData task;
        task.taskID = "task" + std::to_string(i);
        task.states = {{.stateID = "off"}, {.stateID = "on", .tag = "score"}};
        task.prevStateID = task.currentStateID = "off";
        task.transitionList = {{.prevStateID = "off", .nextStateID = "on", .condition = ".actived"}};
        level.rootTask.childrenTaskData.push_back(std::move(task));
        if (i % 64 == 0 && level.ToJson().size() >= bytes)
            break;
    }
    return std::string(level.ToJson());
}

void Parse(benchmark::State& state, const std::string& text)
{
    Engine::Log::SetConsole(false);
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
    PairedRatio(
        state, "limits",
        [&] { return Engine::Json::Parse(text); },
        "nlohmann", [&] { return nlohmann::json::parse(text, nullptr, false, true); });
}

void BM_EmptyObjects(benchmark::State& state) { Parse(state, ArrayOf("{}", 1 << 20)); }
void BM_SmallRecords(benchmark::State& state) { Parse(state, ArrayOf(R"({"key":"coins","value":7})", 1 << 20)); }
void BM_LevelFile(benchmark::State& state)
{
    static const std::string text = LevelOf(1 << 20);
    Engine::Log::SetConsole(false);
    state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
    PairedRatio(
        state, "limits",
        [&] {
            auto level = std::make_unique<Oskelle::LevelData>();
            benchmark::DoNotOptimize(level->ReadJson(text));
            return level;
        },
        "nlohmann", [&] { return nlohmann::json::parse(text, nullptr, false, true); });
}

BENCHMARK(BM_EmptyObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFile)->Unit(benchmark::kMillisecond);

} // namespace
