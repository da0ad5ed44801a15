#pragma once

#include "leveldata/HoldItem.h"
#include "leveldata/SceneData.h"

#include <string>
#include <vector>

namespace Oskelle
{

/// A snapshot of a level: every task's states with the score, the held items and the player placement.
/// Used as the resume point and as checkpoints. A plain record, saved with the level data.
struct StateHistory
{
    /// "INIT" for the reset snapshot, else the full name of the state whose entry made it, or a caller's name.
    std::string name;
    std::vector<std::string> scoreTasks;
    std::vector<HoldItem> holdItems;
    /// One entry per task, breadth first: "<path>.<prevStateID>;<path>.<currentStateID>".
    std::vector<std::string> stateIDs;
    std::vector<SceneData> sceneDataList;
    /// Scene to load when the snapshot is resumed.
    std::string sceneName;
    /// Entry point within the scene; "Default" for every snapshot the game makes.
    std::string entryName;

    bool operator==(const StateHistory&) const = default;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("name", self.name);
        field("scoreTasks", self.scoreTasks);
        field("holdItems", self.holdItems);
        field("stateIDs", self.stateIDs);
        field("sceneDataList", self.sceneDataList);
        field("sceneName", self.sceneName);
        field("entryName", self.entryName);
    }
};

} // namespace Oskelle
