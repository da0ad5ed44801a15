/*
 * Show and Hide share one counter of open levels. Each Show goes through the whole opening again,
 * while Hide undoes it only when the counter runs out. Without a main camera both still switch env
 * and ask the Task, so only the camera steps are left out.
 */
#include "actions/ClosedShot.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/LevelTask.h"
#include "level/Task.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ClosedShot);

void ClosedShot::Bind(Engine::TypeBuilder<ClosedShot>& t)
{
    t.Field("RTCamera_CS", &ClosedShot::RTCamera_CS)
        .Field("env", &ClosedShot::env)
        .Field("_ContentCount", &ClosedShot::_ContentCount)
        .Method("Show", &ClosedShot::Show)
        .Method("Hide", &ClosedShot::Hide);
}

namespace
{

/// The level's main camera, or null (logged) outside a level.
Engine::Camera* MainCamera(const ClosedShot& shot)
{
    LevelTask* level = LevelTask::GetInstance();
    Engine::Camera* camera = level ? level->mainCamera.Get() : nullptr;
    if (!camera)
        Engine::Log::Warning("{}: ClosedShot has no main camera of a level", shot.Path());
    return camera;
}

void AskTask(const ClosedShot& shot, const std::string& state)
{
    if (Task* task = shot.GetComponent<Task>())
        task->Trigger(state);
    else
        Engine::Log::Warning("{}: ClosedShot has no Task beside it", shot.Path());
}

} // namespace

void ClosedShot::Show()
{
    Engine::Camera* main = MainCamera(*this);
    // The position is copied once for each Show; the close-up camera does not follow later moves.
    if (main && RTCamera_CS)
        RTCamera_CS->transform().SetPosition(main->transform().position());
    ++_ContentCount;
    if (main)
        main->gameObject().SetActive(false);
    if (env)
        env->SetActive(true);
    AskTask(*this, "actived");
}

void ClosedShot::Hide()
{
    // After two Shows the first Hide leaves 1 and returns, the second reaches 0 and closes. A Hide
    // without a Show reaches -1, so the reset below makes the next Show count from 1 again.
    if (--_ContentCount > 0)
        return;
    _ContentCount = 0;
    if (Engine::Camera* main = MainCamera(*this))
        main->gameObject().SetActive(true);
    if (env)
        env->SetActive(false);
    AskTask(*this, "deactived");
}

} // namespace Oskelle
