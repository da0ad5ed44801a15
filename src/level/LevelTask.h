#pragma once

#include "base/PausableBehaviour.h"
#include "engine/assets/Assets.h"
#include "engine/core/Delegate.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/CallList.h"
#include "level/LevelTracker.h"
#include "leveldata/LevelData.h"
#include "services/LevelPlayers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Camera;
class Transform;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;
class Spawner;
class Task;
class TouchEventTrigger;

/// The level's controller, one per level scene: it owns the level's data asset, keeps the registry of the
/// scene's Task components, forwards their requests to the level data and refreshes them after every
/// state change. It also carries the level's shared operations: the score, the main player and its placement
/// per scene, the resume point and checkpoints, the level's end in failure or success with its analytics events
/// (sent through the native bridge) and the loading of the level's other scenes. It tracks the play of each
/// visit with a LevelTracker from its start to its destruction. From its creation to its destruction it is the
/// running level's LevelPlayers, which the player's helper actions reach.
///
/// Its type is created before every other component of a scene (a lower creation priority), because each
/// Task registers with the controller when it is created and the controller empties its registry when it
/// is created itself.
///
/// The level's scenes are named by the level name (the data asset's name up to its first "_": the data
/// "intro_task" is the level "intro"), "_" and a scene ID ("intro_2").
class LevelTask : public PausableBehaviour, public LevelPlayers
{
public:
    /// Calls that take the controller; no field holds one.
    struct TriggerEvent : Engine::CallList<LevelTask>
    {
    };

    /// For level-editing tools; no behaviour in the game.
    std::vector<StateHistory> debugHistoryList;
    /// The level's data asset ("SceneData/<name>"), set in the level editor. The asset is the level's live
    /// progress: triggers change it and it writes its file after every change.
    Engine::MutableAssetRef<LevelData> data;
    /// The live Task components of the loaded scene in order of creation, each once.
    std::vector<Engine::Ref<Task>> tasksInScene;
    /// The level's touch marker, whose position is stored per scene.
    Engine::Ref<Engine::Transform> touchPosTransform;
    /// The number of scoring states of the level (a task with two counts twice), computed at creation.
    std::int32_t totalFinishedCount = 0;
    /// The level's player characters, by their objects; index 0 is the one whose placement is stored per scene.
    std::vector<Engine::Ref<Engine::Transform>> rootPlayers;
    /// The level's main camera, for other components.
    Engine::Ref<Engine::Camera> mainCamera;
    /// The object of the level's hint display, for other components: the pause menu keeps the hint icon under it.
    Engine::Ref<Engine::GameObject> hint;
    /// Holder of the level's global values, for other components.
    Engine::Ref<GameObjectValue> globalValues;
    /// The object of the level's item bubble, for other components.
    Engine::Ref<Engine::GameObject> itemBubble;
    /// Touch targets offered to the player now, each once; the inventory drops items on them.
    std::vector<Engine::Ref<TouchEventTrigger>> currentActiveTouchs;
    /// Makes the level's note objects (AddNote).
    Engine::Ref<Spawner> noteSpawner;
    /// Code-only: called at the end of FlushAllItemsInScene, after the Tasks; the inventory rebuilds on it.
    Engine::Delegate<> delegateOnFlushAll;
    /// Index into the level data's checkpoints that RunHistory resumes.
    std::int32_t historyIndex = 0;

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
    /// Refreshes every live registered Task, in registry order, then tells delegateOnFlushAll.
    void FlushAllItemsInScene();

    /// Level-editing operation: copies `task`'s states and transitions into the level data at its path,
    /// settles the tree, saves and refreshes the scene.
    void SetTask(Task* task);
    /// Level-editing operation: puts the task straight into `stateID` (its previous state untouched),
    /// settles the tree without callbacks and saves.
    void TestThisState(LevelData* levelData, TaskData* taskData, const std::string& stateID);

    /// Records a scoring state reached ("<path>.<stateID>") once: saves the level data, asks the game-wide
    /// services to show the score and logs "Add Score: <taskState>". A state already recorded changes nothing.
    void AddScore(const std::string& taskState);

    /// The main player; null when there is none.
    Engine::Transform* GetPlayerA() const override;
    /// Makes `p` the main player; one that is not a root player logs "<name> is not a root player" and changes
    /// nothing.
    void SetPlayerA(Engine::Transform* p);

    /// The placement stored for that scene; without one, a new (not stored) one with the main player's present
    /// local position and scale and the touch marker at (0, 0, 0).
    SceneData GetSceneData(const std::string& sceneName) const;
    /// Stores the placement in place of the scene's old one (the new one goes to the end) and saves.
    void SetSceneData(const SceneData& sceneData);
    /// In play, with a root player: stores the active scene's placement from `pos` (the first root player when
    /// null) and the touch marker's world position.
    void SavePlayerPosition(Engine::Transform* pos) override;
    /// In play, with a first root player: puts it and the touch marker where the active scene's placement says.
    /// On the first visit of a scene, which has no placement yet, the scene's own placement is recorded instead,
    /// so nothing moves.
    void LoadPlayerLastPosition();

    /// The resume point becomes a snapshot named `name` of the level as it is now in the active scene; saved.
    /// It does not become a checkpoint.
    void SaveHistory(const std::string& name);
    /// Resumes a snapshot: it becomes the resume point and the level data's state, saved, and in play its scene
    /// loads. Nothing for none.
    void RecoverHistory(const StateHistory* history);
    /// RecoverHistory of the checkpoint at historyIndex, then FlushAllItemsInScene; nothing for an index outside.
    void RunHistory();

    /// Lists a touch target unless it is listed; nothing for none.
    void AddCurrentTouch(TouchEventTrigger* c);
    void RemoveCurrentTouch(TouchEventTrigger* c);
    /// Fires the touch-began (touch-released) calls of listed target i as if it were touched; nothing for an
    /// index outside the list.
    void TouchCurrentActiveTouch(int i);
    void ReleaseCurrentActiveTouch(int i);
    /// The note spawner makes its notes at `root`: root becomes its copies' parent, the spawner moves to root's
    /// position and rotation (through its GameObjectSetter) and plays.
    void AddNote(Engine::GameObject* root);

    /// Records a hint used, with the analytics event "check_hint"; no record and no event before the start.
    void RecordHint(const std::string& hintName);
    /// Ends the level in failure: the failure recorded with "level_failed", the level made non-interactive, then
    /// the exit transition with the sound "MusicEnd" and the chapter screen with the result Failed.
    void GameOver(const std::string& failedReason);
    /// Ends the level in success: "level_finish", the status finished (saved), the next level unlocked, the level
    /// made non-interactive, then the exit transition with the sound "LevelEnd" and the chapter screen with the
    /// result Succeed.
    void Succeed();
    /// Loads the level's scene with that ID: in play through the game-wide services; outside play there is no
    /// level editor to open it, which is logged.
    static void LoadScene(const std::string& sceneId);
    /// The game-wide services' continue.
    void Replay();
    /// The level data asset's name ("intro_task"); empty without a controller or data.
    static std::string GetDataName();
    /// The level name ("intro"); empty without a controller or data.
    static std::string GetLevelName();
    /// The level name of a level data name: up to its first "_".
    static std::string LevelNameOf(std::string_view dataName);

    /// The play tracker of this visit; null before the start.
    LevelTracker* levelTracker() const { return _levelTracker.get(); }
    int firstPlayer() const { return _firstPlayer; }

    // Level-editing operations (no caller in play).

    /// Every task, breadth first, whose current state is `stateId`.
    std::vector<TaskData*> GetAllTaskDataWithCurrentStateID(const std::string& stateId);
    /// An empty resume point, no checkpoints and no tasks under the root; saved.
    void DeteteTaskDataAll();
    /// The level begins in the active scene; saved.
    void SetAsLauchScene();
    /// No placements; saved.
    void DeleteSceneDataAll();
    /// No task has transitions; saved.
    void DeleteTransitionAll();
    /// The active scene's placement (made when missing) takes the first root player's present placement; saved.
    void SetSceneDataAsCurrent();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    /// The active scene's name; empty without one.
    std::string ActiveSceneName() const;
    /// Sends an analytics event: `name`, the level id and play time, then the extra field when given.
    void SendEvent(std::string_view name, std::string_view extraKey = {}, std::string_view extraValue = {});
    /// Marks the level's interface busy and leaves through the exit transition to the chapter screen.
    void EndLevel(const std::string& sound, int chapterType);

    std::unique_ptr<LevelTracker> _levelTracker;
    std::int32_t _firstPlayer = 0;
};

} // namespace Oskelle
