#include "level/LevelTask.h"

#include "base/Priorities.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "level/Task.h"
#include "services/GlobalObject.h"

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

void LevelTask::Bind(Engine::TypeBuilder<LevelTask>& t)
{
    t.Base<PausableBehaviour>()
        .Field("data", &LevelTask::data)
        .Method("FlushAllItemsInScene", &LevelTask::FlushAllItemsInScene)
        .Method<std::string>("AddScore", &LevelTask::AddScore)
        .Priority(Priorities::LevelTask);
}

LevelTask* LevelTask::GetInstance()
{
    if (LevelData::platform.inPlay)
        return GlobalObject::HasInstance() ? GlobalObject::Instance()->levelTask.Get() : nullptr;
    Engine::World* world = Engine::World::Current();
    if (!world)
        return nullptr;
    LevelTask* found = nullptr;
    for (std::size_t i = 0; i < world->scenes().sceneCount() && !found; ++i)
        world->scenes().GetSceneAt(i)->VisitObjects(
            [&](Engine::GameObject& o)
            {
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
    return levelData->Trigger(levelData->GetTaskDataFromPath(task->GetPath()), false, refresh, refresh);
}

void LevelTask::FlushItemInScene(TaskData& taskData, const std::string& /*stateID*/)
{
    const std::string path = LevelData::GetPath(&taskData);
    // A separate list: the refreshes may register, remove or destroy components.
    std::vector<Engine::Ref<Task>> matching;
    for (const Engine::Ref<Task>& ref : tasksInScene)
        if (const Task* t = ref.Get(); t && t->GetPath() == path)
            matching.push_back(ref);
    for (const Engine::Ref<Task>& ref : matching)
    {
        Task* t = ref.Get();
        if (!t || !t->gameObject().activeInHierarchy() || !t->enabled())
            continue;
        t->Flush(false);
        Engine::Log::Info("Flush item in scene: {}", path);
    }
}

void LevelTask::FlushAllItemsInScene()
{
    const Engine::Ref<LevelTask> self(this);
    std::size_t i = 0;
    while (self && i < tasksInScene.size())
    {
        const Engine::Ref<Task> ref = tasksInScene[i];
        if (Task* t = ref.Get(); t && t->gameObject().activeInHierarchy() && t->enabled())
            t->Flush(false);
        // A refresh that removed its own component moved the next one into this index.
        if (self && i < tasksInScene.size() && tasksInScene[i] == ref)
            ++i;
    }
}

void LevelTask::SetTask(Task* task)
{
    LevelData* levelData = data.get();
    if (!task || !levelData)
        return;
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
    if (std::find(levelData->scoreTasks.begin(), levelData->scoreTasks.end(), taskState) != levelData->scoreTasks.end())
        return;
    levelData->scoreTasks.push_back(taskState);
    levelData->Save();
    Engine::Log::Info("Add Score: {}", taskState);
}

void LevelTask::Awake()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->levelTask = Engine::Ref<LevelTask>(this);
    tasksInScene.clear();
}

void LevelTask::OnDestroy()
{
    if (GlobalObject::HasInstance())
        if (GlobalObject* services = GlobalObject::Instance(); services->levelTask.Get() == this)
            services->levelTask.Reset();
}

} // namespace Oskelle
