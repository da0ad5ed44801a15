#pragma once

#include "base/PausableBehaviour.h"
#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "leveldata/LevelData.h"

#include <string>
#include <vector>

namespace Oskelle
{

class Task;

/// The level's controller, one per level scene: it owns the level's data asset, keeps the registry of the
/// scene's Task components, forwards their requests to the level data and refreshes them after every
/// state change.
///
/// Its type is created before every other component of a scene (a lower creation priority), because each
/// Task registers with the controller when it is created and the controller empties its registry when it
/// is created itself.
class LevelTask : public PausableBehaviour
{
public:
    /// The level's data asset ("SceneData/<name>"), set in the level editor. The asset is the level's live
    /// progress: triggers change it and it writes its file after every change.
    Engine::MutableAssetRef<LevelData> data;
    /// The live Task components of the loaded scene in order of creation, each once.
    std::vector<Engine::Ref<Task>> tasksInScene;

    static void Bind(Engine::TypeBuilder<LevelTask>& t);

    /// In play, the controller of the running level; outside play, the first controller found in the open
    /// scenes. Null when there is none. The pointer is good for the current call only.
    static LevelTask* GetInstance();
    /// The level data of GetInstance(), or null.
    static LevelData* GetData();

    void AddTask(Task* task);
    void RemoveTask(Task* task);

    /// The named trigger of the level data, `task`'s task as sender, refreshing the scene after each change.
    /// True when a state changed.
    bool Trigger(Task* task, const std::string& stateVairable, bool force);
    /// The next trigger of the level data for `task`'s task, not forced, refreshing the scene likewise.
    bool TriggerNext(Task* task);
    /// Refreshes every live registered Task of the task's path. Fits LevelData::StateCallback; the state ID
    /// is not used.
    void FlushItemInScene(TaskData& taskData, const std::string& stateID);
    /// Refreshes every live registered Task, in registry order.
    void FlushAllItemsInScene();

    /// Level-editing operation: copies `task`'s states and transitions into the level data at its path,
    /// settles the tree, saves and refreshes the scene.
    void SetTask(Task* task);
    /// Level-editing operation: puts the task straight into `stateID` (its previous state untouched),
    /// settles the tree without callbacks and saves.
    void TestThisState(LevelData* levelData, TaskData* taskData, const std::string& stateID);

    /// Records a scoring state reached ("<path>.<stateID>") once, saving the level data.
    void AddScore(const std::string& taskState);

    void Awake() override;
    void OnDestroy() override;
};

} // namespace Oskelle
