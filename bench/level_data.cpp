// A state change of a level: a named trigger that changes one state and settles the tree, on trees of 10, 100,
// 1,000, 10,000 and 15,000 tasks, with and without handing the level data file to the file writer; the whole
// record's serialization; a document tree serializer for comparison; and the raw atomic write of the same
// bytes. BM_Goals, run last, reports the ratios the level logic is held to:
//   change_vs_serialize  trigger + settle + the file's text (kept in pieces) over serializing the whole record
//   durable_vs_raw       the main thread's part of a change handed to the file writer over the raw atomic write
//   condition_parses     parses of condition texts during the timed changes, after a first change   (0)
//   change_ms            main-thread milliseconds of a change without its write   (under 2 at 10,000 tasks)
#include "engine/core/Files.h"
#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/expr/Expression.h"
#include "leveldata/LevelData.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

using Oskelle::LevelData;
using Oskelle::TaskData;

namespace
{

const int Sizes[] = {10, 100, 1000, 10000, 15000};

/// Mean seconds per iteration of each measurement, by name and tree size, for BM_Goals.
std::map<std::pair<std::string, int>, double>& Means()
{
    static std::map<std::pair<std::string, int>, double> means;
    return means;
}

/// A fresh data folder for the run, on the same disk as the game's.
struct BenchFolder
{
    BenchFolder()
    {
        Engine::Log::SetConsole(false);
        path = std::filesystem::temp_directory_path() / ("oskelle-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        Engine::DataFolder::Set(path);
    }
    ~BenchFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

BenchFolder& Folder()
{
    static BenchFolder folder;
    return folder;
}

/// A level of `tasks` tasks (the root included), eight children a node, breadth first. Each task has three
/// states; an event transition into "active" guarded by its elder sibling, a mutual event transition between
/// "active" and "done", and every third task an automatic transition waiting on a sibling and its parent, so
/// each settling pass evaluates conditions across the whole tree. The root's child "lever" is what the
/// benchmark toggles.
LevelData MakeLevel(int tasks)
{
    Folder();
    LevelData level;
    level.name = "bench_" + std::to_string(tasks);
    TaskData lever;
    lever.taskID = "lever";
    lever.states = {{.stateID = "off"}, {.stateID = "on"}};
    lever.transitionList = {{.prevStateID = "off", .nextStateID = "on", .mutual = true}};
    level.SetTaskDataToPath(lever, "lever");
    std::vector<std::string> parents{""};
    int made = 2; // the root and the lever
    for (size_t p = 0; made < tasks; ++p)
    {
        std::string parent = parents[p];
        for (int c = 0; c < 8 && made < tasks; ++c, ++made)
        {
            TaskData t;
            t.taskID = "t" + std::to_string(made);
            t.parentPath = parent;
            t.states = {{.stateID = "idle"}, {.stateID = "active"}, {.stateID = "done", .tag = "score"}};
            std::string sibling = c == 0 ? "THIS" : "t" + std::to_string(made - 1);
            t.transitionList.push_back(
                {.prevStateID = "idle", .nextStateID = "active", .condition = c == 0 ? "" : "!" + sibling + ".done"});
            t.transitionList.push_back({.prevStateID = "active", .nextStateID = "done", .mutual = true});
            if (made % 3 == 0)
                t.transitionList.push_back({.prevStateID = "idle",
                                            .nextStateID = "done",
                                            .triggerType = TaskData::Auto,
                                            .condition = sibling + ".done && PARENT.active",
                                            .priority = 1});
            std::string path = LevelData::GetValidatePath(parent, t.taskID);
            level.SetTaskDataToPath(std::move(t), path);
            parents.push_back(path);
        }
    }
    level.ResetData();
    return level;
}

/// Runs the loop, timing it by hand as well, and keeps the mean for BM_Goals.
template <typename Body> void Measure(benchmark::State& state, const char* name, Body&& body)
{
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0)
        Means()[{name, static_cast<int>(state.range(0))}] = elapsed.count() / static_cast<double>(state.iterations());
}

/// The whole record written by the streaming writer: what a change cost before the file's text was kept in pieces.
void BM_Serialize(benchmark::State& state)
{
    LevelData level = MakeLevel(static_cast<int>(state.range(0)));
    Engine::JsonWriter writer;
    Measure(state, "serialize",
            [&]
            {
                writer.Clear();
                Engine::JsonRecord::Write(writer, level);
                benchmark::DoNotOptimize(writer.Text().data());
            });
    state.counters["bytes"] = static_cast<double>(writer.Text().size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * writer.Text().size()));
}

/// Writes a record into a JSON document tree, keeping the field order, the way a serializer without
/// streaming works.
struct ToDocument
{
    using Json = nlohmann::ordered_json;
    static Json Of(const std::string& v) { return v; }
    static Json Of(bool v) { return v; }
    static Json Of(std::int32_t v) { return v; }
    static Json Of(float v) { return v; }
    static Json Of(const Engine::Vector3& v) { return {{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
    static Json Of(const Engine::Color& c) { return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}; }
    template <typename T> static Json Of(const std::vector<T>& list)
    {
        Json a = Json::array();
        for (const T& item : list)
            a.push_back(Of(item));
        return a;
    }
    template <Engine::JsonRecord::Record T> static Json Of(const T& record)
    {
        Json o = Json::object();
        T::Fields(record, [&](const char* key, const auto& value) { o.emplace(key, Of(value)); });
        return o;
    }
};

void BM_DocumentTreeSerialize(benchmark::State& state)
{
    LevelData level = MakeLevel(static_cast<int>(state.range(0)));
    Measure(state, "document", [&] { benchmark::DoNotOptimize(ToDocument::Of(level).dump()); });
}

/// The lever flips on every call, so each trigger changes exactly one state and then settles.
bool Flip(LevelData& level, bool& on)
{
    on = !on;
    return level.Trigger(&level.rootTask, on ? "lever.on" : "lever.off", false);
}

void BM_TriggerSettleSerialize(benchmark::State& state)
{
    LevelData level = MakeLevel(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    level.fileWriter = [&](const std::filesystem::path&, const Engine::TextPieces& text)
    {
        bytes = text.Size();
        return true;
    };
    bool on = false;
    Flip(level, on);
    const auto parses = Engine::Expr::Expression::Parses();
    Measure(state, "change",
            [&]
            {
                if (!Flip(level, on))
                    state.SkipWithError("the trigger did not change the lever");
            });
    Means()[{"parses", static_cast<int>(state.range(0))}] = static_cast<double>(Engine::Expr::Expression::Parses() - parses);
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_TriggerSettleWrite(benchmark::State& state)
{
    LevelData level = MakeLevel(static_cast<int>(state.range(0)));
    bool on = false;
    Flip(level, on);
    Measure(state, "durable",
            [&]
            {
                if (!Flip(level, on))
                    state.SkipWithError("the trigger did not change the lever");
            });
}

void BM_RawAtomicWrite(benchmark::State& state)
{
    LevelData level = MakeLevel(static_cast<int>(state.range(0)));
    const std::string text(level.ToJson());
    auto file = Engine::DataFolder::File("raw_" + std::to_string(state.range(0)) + ".json");
    Measure(state, "raw", [&] { benchmark::DoNotOptimize(Engine::Files::WriteText(file, text)); });
}

void BM_Goals(benchmark::State& state)
{
    for (auto _ : state)
    {
    }
    int n = static_cast<int>(state.range(0));
    auto mean = [&](const char* name)
    {
        auto it = Means().find({name, n});
        return it == Means().end() ? 0.0 : it->second;
    };
    if (mean("serialize") > 0)
        state.counters["change_vs_serialize"] = mean("change") / mean("serialize");
    if (mean("serialize") > 0)
        state.counters["document_vs_serialize"] = mean("document") / mean("serialize");
    if (mean("raw") > 0)
        state.counters["durable_vs_raw"] = mean("durable") / mean("raw");
    state.counters["condition_parses"] = mean("parses");
    state.counters["change_ms"] = mean("change") * 1000;
}

void Sized(benchmark::internal::Benchmark* b)
{
    for (int n : Sizes)
        b->Arg(n);
    b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_Serialize)->Apply(Sized);
BENCHMARK(BM_DocumentTreeSerialize)->Apply(Sized);
BENCHMARK(BM_TriggerSettleSerialize)->Apply(Sized);
BENCHMARK(BM_TriggerSettleWrite)->Apply(Sized);
BENCHMARK(BM_RawAtomicWrite)->Apply(Sized);
BENCHMARK(BM_Goals)->Apply(Sized)->Iterations(1);
