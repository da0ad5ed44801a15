/*
 * Connects the Task components of a scene with the level data that holds the progress, and reports
 * the course of the level to the native services. A trigger finds the task's data by path and lets
 * the level data change it; callbacks then refresh the components with that path. Awake publishes
 * the controller, Start creates the tracker that events depend on, and OnDestroy withdraws the
 * controller again. Edits of the level data are saved at once. GameOver and Succeed both leave
 * through EndLevel, which loads the chapter screen.
 */
#include "level/LevelTask.h"

#include "base/Priorities.h"
#include "engine/core/Log.h"
#include "engine/reflect/FileRecordTraits.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"
#include "level/Task.h"
#include "services/GlobalObject.h"
#include "services/PlayingCount.h"
#include "triggers/GameObjectSetter.h"
#include "triggers/Spawner.h"
#include "triggers/TouchEventTrigger.h"
#include "values/GameObjectValue.h"

#include <fmt/format.h>

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(LevelTask);

namespace
{
/// Level data assets by resource path ("SceneData/intro_task"): the asset file, then the level data file
/// of the data folder over it when it carries the asset's version, as when the asset is enabled in play.
const bool levelDataKindRegistered = []
{
    Engine::Assets::RegisterChangeableKind<LevelData>(
        "level data", {".json"},
        [](const std::filesystem::path& file, std::string& error) -> std::shared_ptr<LevelData>
        {
            std::optional<LevelData> asset = LevelData::LoadAssetFile(file);
            if (!asset)
            {
                error = "not a level data asset: " + file.string();
                return nullptr;
            }
            auto levelData = std::make_shared<LevelData>(std::move(*asset));
            levelData->Load();
            return levelData;
        });
    return true;
}();
} // namespace

// SavePlayerPosition and LoadScene are bound in two forms each, so a call list can leave out the
// transform or give the scene as a number; the number 3 becomes the text "3".
void LevelTask::Bind(Engine::TypeBuilder<LevelTask>& t)
{
    using L = LevelTask;
    t.Base<PausableBehaviour>()
        .Field("debugHistoryList", &L::debugHistoryList)
        .Field("data", &L::data)
        .Field("touchPosTransform", &L::touchPosTransform)
        .Field("totalFinishedCount", &L::totalFinishedCount)
        .Field("rootPlayers", &L::rootPlayers)
        .Field("mainCamera", &L::mainCamera)
        .Field("hint", &L::hint)
        .Field("globalValues", &L::globalValues)
        .Field("itemBubble", &L::itemBubble)
        .Field("currentActiveTouchs", &L::currentActiveTouchs)
        .Field("noteSpawner", &L::noteSpawner)
        .Field("historyIndex", &L::historyIndex)
        .Method("FlushAllItemsInScene", &L::FlushAllItemsInScene)
        .Method<std::string>("AddScore", &L::AddScore)
        .Method<TouchEventTrigger*>("AddCurrentTouch", &L::AddCurrentTouch)
        .Method<TouchEventTrigger*>("RemoveCurrentTouch", &L::RemoveCurrentTouch)
        .Method<int>("TouchCurrentActiveTouch", &L::TouchCurrentActiveTouch)
        .Method<int>("ReleaseCurrentActiveTouch", &L::ReleaseCurrentActiveTouch)
        .Method<Engine::GameObject*>("AddNote", &L::AddNote)
        .Method<Engine::Transform*>("SetPlayerA", &L::SetPlayerA)
        .Method<Engine::Transform*>("SavePlayerPosition", &L::SavePlayerPosition)
        .Function("SavePlayerPosition", [](L& l) { l.SavePlayerPosition(nullptr); })
        .Method("LoadPlayerLastPosition", &L::LoadPlayerLastPosition)
        .Method<std::string>("SaveHistory", &L::SaveHistory)
        .Method("RunHistory", &L::RunHistory)
        .Method<std::string>("RecordHint", &L::RecordHint)
        .Method<std::string>("GameOver", &L::GameOver)
        .Method("Succeed", &L::Succeed)
        .Function<std::string>("LoadScene", [](L&, const std::string& sceneId) { L::LoadScene(sceneId); })
        .Function<int>("LoadScene", [](L&, int sceneId) { L::LoadScene(std::to_string(sceneId)); })
        .Method("Replay", &L::Replay)
        .Method("DeteteTaskDataAll", &L::DeteteTaskDataAll)
        .Method("SetAsLauchScene", &L::SetAsLauchScene)
        .Method("DeleteSceneDataAll", &L::DeleteSceneDataAll)
        .Method("DeleteTransitionAll", &L::DeleteTransitionAll)
        .Method("SetSceneDataAsCurrent", &L::SetSceneDataAsCurrent)
        .Priority(Priorities::LevelTask);
}

LevelTask* LevelTask::GetInstance()
{
    // In play the controller that Awake stored in the global object is the answer. HasInstance is
    // asked first, so a lookup after the global object is gone gives null.
    if (LevelData::platform.inPlay)
        return GlobalObject::HasInstance() ? GlobalObject::Instance()->levelTask.Get() : nullptr;
    Engine::World* world = Engine::World::Current();
    if (!world)
        return nullptr;
    LevelTask* found = nullptr;
    // Outside play no Awake has published a controller, so the loaded scenes are searched in order
    // and the first one on an active object wins.
    for (std::size_t i = 0; i < world->scenes().sceneCount() && !found; ++i)
        world->scenes().GetSceneAt(i)->VisitObjects(
            [&](Engine::GameObject& o)
            {
                // The visit of a scene runs on after a hit, so without this test a later object
                // would replace the first find or reset it to null.
                if (!found && o.activeInHierarchy())
                    found = o.GetComponent<LevelTask>();
            });
    return found;
}

LevelData* LevelTask::GetData()
{
    LevelTask* controller = GetInstance();
    if (!controller || !controller->data)
        return nullptr;
    // Level data assets are loaded changeable and live for the run: they are the level's progress.
    return controller->data.get();
}

void LevelTask::AddTask(Task* task)
{
    if (!task)
        return;
    const Engine::Ref<Task> ref(task);
    // Registering twice has no effect; a second entry would refresh the component twice in
    // FlushAllItemsInScene.
    if (std::find(tasksInScene.begin(), tasksInScene.end(), ref) == tasksInScene.end())
        tasksInScene.push_back(ref);
}

void LevelTask::RemoveTask(Task* task)
{
    if (!task)
        return;
    std::erase(tasksInScene, Engine::Ref<Task>(task));
}

namespace
{
/// FlushItemInScene of the controller as a level data callback; nothing once the controller is gone.
LevelData::StateCallback Refresher(LevelTask& controller)
{
    return [ref = Engine::Ref<LevelTask>(controller)](TaskData& taskData, const std::string& stateID)
    {
        if (LevelTask* c = ref.Get())
            c->FlushItemInScene(taskData, stateID);
    };
}
} // namespace

// The state belongs to the data at the task's path, not to the component, so components with the
// same path share it. False also when the task or the level data is missing.
bool LevelTask::Trigger(Task* task, const std::string& stateVairable, bool force)
{
    LevelData* levelData = data.get();
    if (!task || !levelData)
        return false;
    const LevelData::StateCallback refresh = Refresher(*this);
    return levelData->Trigger(levelData->GetTaskDataFromPath(task->GetPath()), stateVairable, force, refresh, refresh);
}

bool LevelTask::TriggerNext(Task* task)
{
    LevelData* levelData = data.get();
    if (!task || !levelData)
        return false;
    const LevelData::StateCallback refresh = Refresher(*this);
    // Names no state, so the choice of the next one is left to the level data.
    return levelData->Trigger(levelData->GetTaskDataFromPath(task->GetPath()), false, refresh, refresh);
}

void LevelTask::FlushItemInScene(TaskData& taskData, const std::string& /*stateID*/)
{
    // Matching goes by path because the data does not know its components; several of them, or
    // none, may show the same data.
    const std::string path = LevelData::GetPath(&taskData);
    // A separate list: the refreshes may register, remove or destroy components.
    std::vector<Engine::Ref<Task>> matching;
    for (const Engine::Ref<Task>& ref : tasksInScene)
        if (const Task* t = ref.Get(); t && t->GetPath() == path)
            matching.push_back(ref);
    for (const Engine::Ref<Task>& ref : matching)
    {
        // Looked up again for each entry, since the Flush of an earlier one may have destroyed or
        // switched off this one.
        Task* t = ref.Get();
        if (!t || !t->gameObject().activeInHierarchy() || !t->enabled())
            continue;
        t->Flush(false);
        Engine::Log::Info("Flush item in scene: {}", path);
    }
}

void LevelTask::FlushAllItemsInScene()
{
    // A refresh can lead to the destruction of this controller, so `self` is tested before the
    // members are touched again.
    const Engine::Ref<LevelTask> self(this);
    std::size_t i = 0;
    // Walks by index, since a Flush may change the list and with it invalidate iterators. If A
    // removes itself from [A, B], B moves to index 0 and the index stays 0; tasks appended
    // meanwhile are still reached.
    while (self && i < tasksInScene.size())
    {
        // A copy, because an element of the list could be moved or erased during the Flush.
        const Engine::Ref<Task> ref = tasksInScene[i];
        if (Task* t = ref.Get(); t && t->gameObject().activeInHierarchy() && t->enabled())
            t->Flush(false);
        // A refresh that removed its own component moved the next one into this index.
        if (self && i < tasksInScene.size() && tasksInScene[i] == ref)
            ++i;
    }
    if (self)
        delegateOnFlushAll.Invoke();
}

void LevelTask::AddCurrentTouch(TouchEventTrigger* c)
{
    // Touches keep the order in which they were added, and that order gives the index used by the
    // two methods below. Removing the first one moves the second to index 0.
    if (c && std::find(currentActiveTouchs.begin(), currentActiveTouchs.end(), Engine::Ref<TouchEventTrigger>(c)) ==
                 currentActiveTouchs.end())
        currentActiveTouchs.emplace_back(c);
}

void LevelTask::RemoveCurrentTouch(TouchEventTrigger* c)
{
    std::erase(currentActiveTouchs, Engine::Ref<TouchEventTrigger>(c));
}

void LevelTask::TouchCurrentActiveTouch(int i)
{
    // An index out of range, or a touch whose component is gone, is ignored.
    if (i >= 0 && i < static_cast<int>(currentActiveTouchs.size()))
        if (TouchEventTrigger* c = currentActiveTouchs[static_cast<std::size_t>(i)].Get())
            c->TouchBeganDirectly();
}

void LevelTask::ReleaseCurrentActiveTouch(int i)
{
    if (i >= 0 && i < static_cast<int>(currentActiveTouchs.size()))
        if (TouchEventTrigger* c = currentActiveTouchs[static_cast<std::size_t>(i)].Get())
            c->TouchReleaseDirectly();
}

void LevelTask::AddNote(Engine::GameObject* root)
{
    Spawner* spawner = noteSpawner.Get();
    if (!spawner || !root)
        return;
    // The root and the pose must be in place before Play starts the spawning. The root stays set
    // on the spawner afterwards.
    spawner->root = root;
    // The setter is optional; without it the spawner's placement is left alone.
    if (GameObjectSetter* setter = spawner->gameObject().GetComponent<GameObjectSetter>())
    {
        setter->SetPosition(&root->transform());
        setter->SetRotation(&root->transform());
    }
    spawner->Play();
}

void LevelTask::SetTask(Task* task)
{
    LevelData* levelData = data.get();
    if (!task || !levelData)
        return;
    // The task has to be stored first, because the automatic transitions are worked out over the
    // stored data. Their result is saved again, and only then are the components refreshed from
    // it.
    levelData->SetTaskDataToPath(task->ToTaskData(), task->GetPath());
    levelData->Save();
    levelData->UpdateAutoTrasitionStateDataAll({});
    levelData->Save();
    FlushAllItemsInScene();
}

void LevelTask::TestThisState(LevelData* levelData, TaskData* taskData, const std::string& stateID)
{
    if (!levelData || !taskData)
        return;
    // Writes the state directly instead of going through Trigger, so TreeChanged must be called by
    // hand before the transitions are worked out. The components in the scene are not refreshed
    // here.
    taskData->currentStateID = stateID;
    levelData->TreeChanged();
    levelData->UpdateAutoTrasitionStateDataAll({});
    levelData->Save();
}

void LevelTask::AddScore(const std::string& taskState)
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    // Each task state scores once; a repeat neither saves nor shows the score again.
    if (std::find(levelData->scoreTasks.begin(), levelData->scoreTasks.end(), taskState) != levelData->scoreTasks.end())
        return;
    levelData->scoreTasks.push_back(taskState);
    levelData->Save();
    if (GlobalObject* services = GlobalObject::Instance())
        services->ShowScore();
    Engine::Log::Info("Add Score: {}", taskState);
}

Engine::Transform* LevelTask::GetPlayerA() const
{
    // The index is checked at each use, as the list may have changed since SetPlayerA chose it.
    // The result can also be null when the entry's object is gone.
    if (_firstPlayer < 0 || _firstPlayer >= static_cast<int>(rootPlayers.size()))
        return nullptr;
    return rootPlayers[static_cast<std::size_t>(_firstPlayer)].Get();
}

void LevelTask::SetPlayerA(Engine::Transform* p)
{
    auto it = std::find(rootPlayers.begin(), rootPlayers.end(), Engine::Ref<Engine::Transform>(p));
    // Null is refused separately, because it could match an empty entry of the list. After an
    // error the earlier choice stays.
    if (!p || it == rootPlayers.end())
    {
        Engine::Log::Error((p ? p->gameObject().name() : std::string("null")) + " is not a root player");
        return;
    }
    _firstPlayer = static_cast<std::int32_t>(it - rootPlayers.begin());
}

std::string LevelTask::ActiveSceneName() const
{
    const Engine::Scene* active = world().scenes().activeScene();
    return active ? active->name() : std::string();
}

SceneData LevelTask::GetSceneData(const std::string& sceneName) const
{
    if (const LevelData* levelData = data.get())
        for (const SceneData& entry : levelData->sceneDataList)
            if (entry.sceneName == sceneName)
                return entry;
    // A scene without an entry gets one made up from the chosen player's present pose. It is
    // returned but not stored, so callers cannot tell from the result whether the scene was
    // visited.
    SceneData made{.sceneName = sceneName};
    if (const Engine::Transform* player = GetPlayerA())
    {
        made.playerLocalPosition = player->localPosition();
        made.playerLocalScale = player->localScale();
    }
    return made;
}

void LevelTask::SetSceneData(const SceneData& sceneData)
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    const SceneData entry = sceneData; // may be an element of the list
    // Removes every entry of that scene, so exactly one remains after the new one is appended.
    std::erase_if(levelData->sceneDataList, [&](const SceneData& d) { return d.sceneName == entry.sceneName; });
    levelData->sceneDataList.push_back(entry);
    levelData->Save();
}

void LevelTask::SavePlayerPosition(Engine::Transform* pos)
{
    if (!LevelData::platform.inPlay || rootPlayers.empty())
        return;
    // The default is the first entry of the list, not the player chosen with SetPlayerA;
    // LoadPlayerLastPosition restores that same first entry.
    const Engine::Transform* placed = pos ? pos : rootPlayers.front().Get();
    if (!placed)
        return;
    const Engine::Transform* marker = touchPosTransform.Get();
    // The player's pose is local to its parent, while the marker's is a world position, and
    // loading sets each back in the same space. Without a marker a default vector is stored.
    SetSceneData({.sceneName = ActiveSceneName(),
                  .playerLocalPosition = placed->localPosition(),
                  .playerLocalScale = placed->localScale(),
                  .touchPos = marker ? marker->position() : Engine::Vector3{}});
}

void LevelTask::LoadPlayerLastPosition()
{
    Engine::Transform* player = rootPlayers.empty() ? nullptr : rootPlayers.front().Get();
    const LevelData* levelData = data.get();
    if (!LevelData::platform.inPlay || !player || !levelData)
        return;
    const std::string scene = ActiveSceneName();
    // Searched here because GetSceneData also returns a placement for scenes that have no entry.
    const bool visited = std::any_of(levelData->sceneDataList.begin(), levelData->sceneDataList.end(),
                                     [&](const SceneData& d) { return d.sceneName == scene; });
    // On a first visit the player stays where the scene put it, and that pose becomes the stored
    // one.
    if (!visited)
    {
        SavePlayerPosition(nullptr);
        return;
    }
    const SceneData placement = GetSceneData(scene);
    player->SetLocalPosition(placement.playerLocalPosition);
    player->SetLocalScale(placement.playerLocalScale);
    if (Engine::Transform* marker = touchPosTransform.Get())
        marker->SetPosition(placement.touchPos);
}

void LevelTask::SaveHistory(const std::string& name)
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    // The snapshot takes the active scene's name, which RecoverHistory later uses to load that
    // scene again.
    levelData->currentHistory = levelData->CreateHistory(name, ActiveSceneName(), "Default", &levelData->sceneDataList,
                                                         &levelData->scoreTasks, &levelData->holdItems, nullptr);
    levelData->Save();
}

void LevelTask::RecoverHistory(const StateHistory* history)
{
    LevelData* levelData = data.get();
    if (!history || !levelData)
        return;
    const StateHistory resumed = levelData->CreateHistory(*history); // the snapshot may be an entry of the data
    levelData->currentHistory = resumed;
    levelData->RecoverHistory(resumed);
    levelData->Save();
    // By now the recovered state is saved, so the scene change cannot lose it. Outside play the
    // data is recovered without a scene load.
    if (LevelData::platform.inPlay)
        if (GlobalObject* services = GlobalObject::Instance())
            services->LoadScene(resumed.sceneName);
}

void LevelTask::RunHistory()
{
    LevelData* levelData = data.get();
    if (!levelData || historyIndex < 0 || historyIndex >= static_cast<int>(levelData->historyList.size()))
        return;
    // Recovering may load another scene and destroy this controller, so the flush runs only if it
    // is still there.
    const Engine::Ref<LevelTask> self(this);
    RecoverHistory(&levelData->historyList[static_cast<std::size_t>(historyIndex)]);
    if (self)
        FlushAllItemsInScene();
}

void LevelTask::SendEvent(std::string_view name, std::string_view extraKey, std::string_view extraValue)
{
    GlobalObject* services = GlobalObject::Instance();
    if (!services || !_levelTracker)
        return;
    // Parts are joined by ":" and each key is joined to its value by ",". Level 3 with a play time
    // printed as 42 and a hint "door" gives
    // "check_hint:level_id,3:level_duration,42:hint_name,door".
    std::string code = fmt::format("{}:level_id,{}:level_duration,{}", name, services->GetCurrentLevelId(),
                                   _levelTracker->GetPlayTime(services->GetCurrentLevelName()));
    if (!extraKey.empty())
        code += fmt::format(":{},{}", extraKey, extraValue);
    services->nAnalyticsLogEvent(code);
}

void LevelTask::RecordHint(const std::string& hintName)
{
    // The tracker is created in Start, so hints before that are neither recorded nor sent.
    if (!_levelTracker)
        return;
    _levelTracker->RecordHint(hintName, "used");
    SendEvent("check_hint", "hint_name", hintName);
}

void LevelTask::EndLevel(const std::string& sound, int chapterType)
{
    // Stands before the test for the global object, so it runs even when there is no chapter
    // screen to go to.
    PlayingCount::AddToRunning();
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    const auto type = static_cast<GlobalObject::ChapterType>(chapterType);
    // The chapter is loaded from the callback and not right away, which leaves the timing to
    // DreamExit. The callback holds the global object and not this controller, so it does not
    // depend on the level still being there.
    services->DreamExit(sound,
                        [held = Engine::Ref<GlobalObject>(services), type]
                        {
                            if (GlobalObject* g = held.Get())
                                g->LoadChapter(type);
                        });
}

void LevelTask::GameOver(const std::string& failedReason)
{
    // The failure is recorded before the event goes out. Unlike Succeed, this leaves the status of
    // the level data as it is.
    if (_levelTracker)
    {
        _levelTracker->RecordFail(failedReason);
        SendEvent("level_failed", "reason", failedReason);
    }
    EndLevel("MusicEnd", static_cast<int>(GlobalObject::ChapterType::Failed));
}

void LevelTask::Succeed()
{
    if (_levelTracker)
        SendEvent("level_finish");
    if (LevelData* levelData = data.get())
    {
        // Saved before EndLevel starts leaving the scene; Start turns this 2 back into 1 when the
        // level is entered again.
        levelData->status = 2;
        levelData->Save();
    }
    // With current level 4 this unlocks level 5.
    if (GlobalObject* services = GlobalObject::Instance())
        services->UnlockLevel(services->GetCurrentLevelId() + 1);
    EndLevel("LevelEnd", static_cast<int>(GlobalObject::ChapterType::Succeed));
}

std::string LevelTask::LevelNameOf(std::string_view dataName)
{
    // "intro_task" gives "intro". Without an underscore find returns npos and the whole name is
    // kept; an empty name stays empty.
    return std::string(dataName.substr(0, dataName.find('_')));
}

std::string LevelTask::GetDataName()
{
    const LevelData* levelData = GetData();
    return levelData ? levelData->name : std::string();
}

std::string LevelTask::GetLevelName()
{
    return LevelNameOf(GetDataName());
}

void LevelTask::LoadScene(const std::string& sceneId)
{
    // With the level data "intro_task" and the id "2" this is "intro_2", so the scenes of a level
    // must share the part before the first underscore.
    const std::string scene = GetLevelName() + "_" + sceneId;
    if (!LevelData::platform.inPlay)
    {
        Engine::Log::Warning("LoadScene: outside play there is no level editor to open the scene " + scene);
        return;
    }
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene(scene);
}

void LevelTask::Replay()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->Continue();
}

std::vector<TaskData*> LevelTask::GetAllTaskDataWithCurrentStateID(const std::string& stateId)
{
    // The pointers lead into the level's own task tree, parents before their children. They must
    // not be kept across a change of the tree such as DeteteTaskDataAll.
    std::vector<TaskData*> found;
    if (LevelData* levelData = data.get())
        levelData->BreadthFirstTraversal(&levelData->rootTask,
                                         [&](TaskData& t)
                                         {
                                             if (t.currentStateID == stateId)
                                                 found.push_back(&t);
                                         });
    return found;
}

void LevelTask::DeteteTaskDataAll()
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    // The histories go together with the tasks they describe. The root task itself, the scene
    // placements and the scores remain.
    levelData->currentHistory = StateHistory{};
    levelData->historyList.clear();
    levelData->rootTask.childrenTaskData.clear();
    levelData->TreeChanged();
    levelData->Save();
}

void LevelTask::SetAsLauchScene()
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    levelData->launchScene = ActiveSceneName();
    levelData->Save();
}

void LevelTask::DeleteSceneDataAll()
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    levelData->sceneDataList.clear();
    levelData->Save();
}

void LevelTask::DeleteTransitionAll()
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    levelData->DeteteTransitionAll();
    levelData->Save();
}

void LevelTask::SetSceneDataAsCurrent()
{
    LevelData* levelData = data.get();
    if (!levelData)
        return;
    // Changes the scene's entry in place, so a stored touch position survives, unlike in
    // SetSceneData, which replaces the entry.
    const std::string scene = ActiveSceneName();
    auto it = std::find_if(levelData->sceneDataList.begin(), levelData->sceneDataList.end(),
                           [&](const SceneData& d) { return d.sceneName == scene; });
    if (it == levelData->sceneDataList.end())
    {
        levelData->sceneDataList.push_back({});
        // The append may have moved the list, so the iterator is taken anew.
        it = levelData->sceneDataList.end() - 1;
    }
    it->sceneName = scene;
    if (const Engine::Transform* player = rootPlayers.empty() ? nullptr : rootPlayers.front().Get())
    {
        it->playerLocalScale = player->localScale();
        it->playerLocalPosition = player->localPosition();
    }
    levelData->Save();
}

void LevelTask::Awake()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->levelTask = Engine::Ref<LevelTask>(this);
    LevelPlayers::SetInstance(this);
    // Drops whatever was registered earlier, so tasks have to call AddTask after this point.
    tasksInScene.clear();
    LevelData* levelData = data.get();
    // The number of tasks tagged "score", taken once here; 0 without level data.
    totalFinishedCount = levelData ? static_cast<std::int32_t>(levelData->GetAllTaskDataWithTag("score").size()) : 0;
}

void LevelTask::Start()
{
    _levelTracker = std::make_unique<LevelTracker>();
    GlobalObject* services = GlobalObject::Instance();
    LevelData* levelData = data.get();
    // Must be tested before the status becomes 1 below. A level at 0 starts its tracking afresh
    // and sends "level_start"; one at 1 or 2 continues with the tracking it has.
    if (levelData && levelData->status == 0)
    {
        _levelTracker->ResetTracking(services ? services->GetCurrentLevelName() : std::string());
        SendEvent("level_start");
    }
    // A level already at 1 needs no further save.
    if (levelData && levelData->status != 1)
    {
        levelData->status = 1;
        levelData->Save();
    }
    _levelTracker->StartTracking();
    if (services && levelData)
    {
        services->SetCurrentLevel(levelData->name);
        services->DreamEnter();
    }
}

void LevelTask::OnDestroy()
{
    if (_levelTracker)
        _levelTracker->StopTracking();
    // Cleared only while it still refers to this controller, since the one of a newly loaded scene
    // may have taken the place already. The same holds for LevelPlayers below.
    if (GlobalObject::HasInstance())
        if (GlobalObject* services = GlobalObject::Instance(); services->levelTask.Get() == this)
            services->levelTask.Reset();
    if (LevelPlayers::Instance() == this)
        LevelPlayers::SetInstance(nullptr);
}

void LevelTask::OnApplicationQuit()
{
    if (_levelTracker)
        _levelTracker->StopTracking();
}

void LevelTask::OnApplicationPause(bool paused)
{
    // A pause can arrive before Start has created the tracker.
    if (!_levelTracker)
        return;
    if (paused)
        _levelTracker->PauseTracking();
    else
        _levelTracker->ResumeTracking();
}

} // namespace Oskelle
