/*
 * Picks which chapter panel to show and puts the current level's chapter object into the matching
 * saved state. `Start` decides first by the level's status and only then by the last chapter
 * result, and `RestoreChapter` does the object work for it and for `FailedExit`. The remaining
 * actions pass straight to the shared `GlobalObject` and do nothing when there is none.
 */
#include "game/GameChapter.h"

#include "engine/core/Log.h"
#include "saving/PropertiesSaver.h"
#include "ui/ProgressBar.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameChapter);

namespace
{
// Only switches on; nothing in this class hides the other panels, so they have to be inactive
// beforehand. An unset reference is skipped.
void Activate(const Engine::Ref<Engine::GameObject>& object)
{
    if (Engine::GameObject* o = object.Get())
        o->SetActive(true);
}
} // namespace

void GameChapter::Bind(Engine::TypeBuilder<GameChapter>& t)
{
    using C = GameChapter;
    t.Base<ResultScreen>()
        .Field("levelList", &C::levelList)
        .Field("sBegin", &C::sBegin)
        .Field("sLock", &C::sLock)
        .Field("sSucceed", &C::sSucceed)
        .Field("sFailed", &C::sFailed)
        .Field("progressBar", &C::progressBar)
        .Method("Next", &C::Next)
        .Method("NextLevel", &C::NextLevel)
        .Method("Previous", &C::Previous)
        .Method("LastLevel", &C::LastLevel)
        .Method<std::string>("DreamContinue", &C::DreamContinue)
        .Method("FailedExit", &C::FailedExit)
        .Method("ReplayFromDefault", &C::ReplayFromDefault)
        .Method("OpenGameOver", &C::OpenGameOver);
}

GameChapter::Type GameChapter::chapterType()
{
    return GlobalObject::HasInstance() ? GlobalObject::Instance()->chapterType : Type::Begin;
}

void GameChapter::Next()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->NextChapter();
}

void GameChapter::NextLevel()
{
    Next();
}

void GameChapter::Previous()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->PreviousChapter();
}

void GameChapter::LastLevel()
{
    Previous();
}

void GameChapter::DreamContinue(const std::string& sound)
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->DreamContinue(sound);
}

void GameChapter::ReplayFromDefault()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->ReplayFromDefault();
}

void GameChapter::OpenGameOver()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->GameOver();
}

void GameChapter::RestoreChapter(const std::string& snapshot)
{
    // Without services the id is -1, which fails the range test below just as an id past the list
    // does: with three entries only 0 to 2 pass. An empty entry also ends in the warning.
    GlobalObject* services = GlobalObject::Instance();
    const int id = services ? services->GetCurrentLevelId() : -1;
    Engine::GameObject* chapter =
        id >= 0 && id < static_cast<int>(levelList.size()) ? levelList[static_cast<std::size_t>(id)].Get() : nullptr;
    if (!chapter)
    {
        Engine::Log::Warning("GameChapter: no chapter object for the level id {}", id);
        return;
    }
    // The object stays active even when it has no saver to load the snapshot.
    chapter->SetActive(true);
    if (PropertiesSaver* saver = chapter->GetComponent<PropertiesSaver>())
        saver->Load(snapshot);
    else
        Engine::Log::Warning("GameChapter: the chapter object \"{}\" has no PropertiesSaver for \"{}\"",
                             chapter->Path(), snapshot);
}

void GameChapter::FailedExit()
{
    RestoreChapter("failed-exit");
}

void GameChapter::Start()
{
    ShowBannerAndShareButtons();
    GlobalObject* services = GlobalObject::Instance();
    if (!services)
        return;
    LevelData* data = services->GetCurrentLevelData();
    services->DreamEnter();
    // Tested only after `DreamEnter`, so the entry step runs even for a level without data.
    if (!data)
    {
        Engine::Log::Warning("GameChapter: no level data for the current level id {}", services->GetCurrentLevelId());
        return;
    }
    switch (data->status)
    {
    case 0:
        Activate(sBegin);
        RestoreChapter("begin");
        return;
    case -1:
        Activate(sLock);
        RestoreChapter("lock");
        return;
    default:
        break;
    }
    // Any status other than 0 and -1 gets here. Only Failed leads to the failure panel, so status
    // 1 with the result Begin shows the success panel.
    if (chapterType() != Type::Failed)
    {
        Activate(sSucceed);
        RestoreChapter("succeed");
        if (ProgressBar* bar = progressBar.Get())
            bar->Show(data);
        // Status 2 hides the continue button; the other statuses that reach this point show it.
        if (Engine::GameObject* button = btnContinue.Get())
            button->SetActive(data->status != 2);
        return;
    }
    Activate(sFailed);
    RestoreChapter("failed-enter");
}

} // namespace Oskelle
