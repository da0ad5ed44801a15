#pragma once

#include "leveldata/LevelData.h"
#include "support/TestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace Testing
{

/// Builds task trees for level tests: Task("room/door", {"shut", "open:score"}) adds a task whose states
/// are given as "id" or "id:tag", in its first state.
class LevelTest : public EngineTest
{
protected:
    LevelTest()
    {
        level.name = "test_level";
        Oskelle::LevelData::platform = {};
    }
    ~LevelTest() override { Oskelle::LevelData::platform = {}; }

    Oskelle::TaskData& Task(const std::string& path, const std::vector<std::string>& states)
    {
        Oskelle::TaskData t;
        t.taskID = Oskelle::LevelData::GetTaskIDFromPath(path);
        t.parentPath = Oskelle::LevelData::GetParentPath(path);
        for (const std::string& s : states)
        {
            size_t colon = s.find(':');
            t.states.push_back(
                {.stateID = s.substr(0, colon), .tag = colon == std::string::npos ? "default" : s.substr(colon + 1)});
        }
        if (!t.states.empty())
            t.prevStateID = t.currentStateID = t.states.front().stateID;
        level.SetTaskDataToPath(std::move(t), path);
        return *level.GetTaskDataFromPath(path);
    }

    /// The task at `path`, to be changed through its fields: the level's compiled tree is made again on next use.
    Oskelle::TaskData& At(const std::string& path)
    {
        level.TreeChanged();
        return *level.GetTaskDataFromPath(path);
    }

    void Add(const std::string& path, Oskelle::TaskData::Transition t) { At(path).transitionList.push_back(t); }

    /// Keeps level data files in memory, for tests about the state machine rather than the file.
    void WritesInMemory()
    {
        level.fileWriter = [this](const std::filesystem::path&, const Engine::TextPieces& text)
        {
            writes.push_back(text.Join());
            return true;
        };
    }

    /// Callbacks that record "<path>:<state>" of every change they report.
    Oskelle::LevelData::StateCallback Recorder(std::vector<std::string>& into)
    {
        return [&into](Oskelle::TaskData& t, const std::string& state)
        { into.push_back(Oskelle::LevelData::GetPath(&t) + ":" + state); };
    }

    Oskelle::LevelData level;
    std::vector<std::string> writes;
};

} // namespace Testing
