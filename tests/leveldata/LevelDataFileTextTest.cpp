// The level data file's text kept in pieces between writes: after any sequence of changes it is the whole
// record's serialization, byte for byte, and a state change makes again only the piece that holds the task.
#include "engine/core/JsonRecord.h"
#include "leveldata/LevelTestSupport.h"

#include <functional>
#include <random>

using Oskelle::LevelData;
using Oskelle::StateHistory;
using Oskelle::TaskData;

namespace
{

class LevelDataFileText : public Testing::LevelTest
{
protected:
    /// A tree of `tasks` tasks, `fanOut` children a node, each with three states.
    void Tree(int tasks, int fanOut)
    {
        level.rootTask.states = {{.stateID = "actived"}};
        level.rootTask.prevStateID = level.rootTask.currentStateID = "actived";
        std::vector<std::string> parents{""};
        for (int made = 1, p = 0; made < tasks; ++p)
            for (int c = 0; c < fanOut && made < tasks; ++c, ++made)
            {
                std::string path = LevelData::GetValidatePath(parents[static_cast<size_t>(p)], "t" + std::to_string(made));
                Task(path, {"idle", "active", "done:score"});
                Add(path, {.prevStateID = "idle", .nextStateID = "active", .condition = "!PARENT.done"});
                parents.push_back(path);
            }
        paths = level.GetAllPaths();
    }

    std::string Whole() const { return Engine::JsonRecord::ToJson(level); }

    std::vector<std::string> paths;
};

TEST_F(LevelDataFileText, IsTheWholeSerializationAfterRandomChanges)
{
    // Each change is one a level sees in play or in its tools; several trees, so that chunks end in different
    // places, and a long state ID that is a chunk by itself.
    for (unsigned seed = 1; seed <= 8; ++seed)
    {
        level = LevelData();
        level.name = "test_level";
        WritesInMemory();
        Tree(20 + static_cast<int>(seed) * 70, 1 + static_cast<int>(seed % 6));
        std::mt19937 rng(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
        auto task = [&]() -> TaskData& { return *level.GetTaskDataFromPath(paths[pick(paths.size())]); };
        const std::vector<std::function<void()>> changes = {
            [&] { level.Trigger(&level.rootTask, paths[pick(paths.size())] + ".active", true); },
            [&]
            {
                TaskData& t = task();
                level.DoUpdateState(&t, t.states[pick(t.states.size())].stateID, {});
            },
            [&] { level.DoUpdateState(&task(), "<prev>", {}); },
            // Written through the fields, as a snapshot's recovery does.
            [&] { level.RecoverHistory(level.historyList.empty() ? level.currentHistory : level.historyList[0]); },
            [&] { At(paths[pick(paths.size())]).currentStateID = "ghost \"quoted\" \xC3\xA9t\xC3\xA9"; },
            [&] { At(paths[pick(paths.size())]).prevStateID = std::string(70000, 'x'); },
            [&]
            {
                LevelData::PushHistory(level.CreateHistory("cp" + std::to_string(pick(3)), "s", "Default", nullptr,
                                                           &level.scoreTasks, nullptr, nullptr),
                                       level.historyList);
            },
            [&]
            {
                if (!level.historyList.empty())
                    level.historyList.erase(level.historyList.begin());
            },
            [&] { level.currentHistory = level.CreateHistory("now", "s", "Default", nullptr, nullptr, nullptr, nullptr); },
            [&] { level.debugHistoryList.push_back(level.currentHistory); },
            [&] { level.scoreTasks.push_back(paths[pick(paths.size())] + ".done"); },
            [&] { level.holdItems.push_back({.path = "inventory1", .iconfileName = "key"}); },
            [&] { level.sceneDataList.push_back({.sceneName = "hall", .playerLocalPosition = {0.5f, 2, 0}}); },
            [&] { level.status = static_cast<std::int32_t>(pick(3)); },
            [&] { level.launchScene = "back\\slash"; },
            [&]
            {
                std::string path = paths[pick(paths.size())];
                Task(LevelData::GetValidatePath(path, "n" + std::to_string(rng() % 1000)), {"a", "b"});
                paths = level.GetAllPaths();
            },
            [&]
            {
                if (paths.size() > 2)
                {
                    level.RemoveTaskDataFromPath(paths[1 + pick(paths.size() - 1)]);
                    paths = level.GetAllPaths();
                }
            },
            [&]
            {
                At(paths[pick(paths.size())]).states.push_back({.stateID = "extra", .tag = "test"});
            },
        };
        ASSERT_EQ(level.ToJson(), Whole());
        for (int step = 0; step < 40; ++step)
        {
            size_t which = pick(changes.size());
            changes[which]();
            ASSERT_EQ(level.ToJson(), Whole()) << "seed " << seed << " step " << step << " change " << which;
        }
        // What Save hands over is the same text.
        level.Save();
        ASSERT_EQ(writes.back(), Whole()) << "seed " << seed;
    }
}

TEST_F(LevelDataFileText, StateChangeMakesAgainOnlyThePieceOfItsTask)
{
    Tree(3000, 8);
    const Engine::TextPieces before = level.ToJsonPieces();
    ASSERT_GT(before.Pieces().size(), 10u);
    level.DoUpdateState(level.GetTaskDataFromPath(paths[1500]), "active", {});
    const Engine::TextPieces& after = level.ToJsonPieces();
    ASSERT_EQ(after.Pieces().size(), before.Pieces().size());
    // One piece has other text: the chunk holding the task. Every other piece of the tree is the same piece,
    // not a copy; only the record's few small fields around them are written afresh.
    size_t changed = 0, copies = 0;
    for (size_t i = 0; i < after.Pieces().size(); ++i)
    {
        const auto& was = before.Pieces()[i];
        const auto& now = after.Pieces()[i];
        if (*was != *now)
            ++changed;
        else if (was != now && now->size() > 1024)
            ++copies;
    }
    EXPECT_EQ(changed, 1u);
    EXPECT_EQ(copies, 0u);
    EXPECT_EQ(after.Join(), Whole());
}

} // namespace
