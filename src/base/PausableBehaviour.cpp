#include "base/PausableBehaviour.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

#include <utility>

namespace Oskelle
{

void PausableBehaviour::CallUnlessDestroyed(const std::function<void()>& func) const
{
    // Destruction comes after the end-of-frame step; a call due in the frame its object is destroyed is
    // dropped like one whose routine ended.
    if (func && !IsDestroyPending())
        func();
}

ENGINE_REGISTER_TYPE(PausableBehaviour);

void PausableBehaviour::Bind(Engine::TypeBuilder<PausableBehaviour>& t)
{
    t.Field("paused", &PausableBehaviour::paused)
        .Method("Pause", &PausableBehaviour::Pause)
        .Method("Resume", &PausableBehaviour::Resume)
        .Method<Engine::GameObject*>("DestoryGameObject", &PausableBehaviour::DestoryGameObject);
}

void PausableBehaviour::Pause()
{
    paused = true;
}

void PausableBehaviour::Resume()
{
    paused = false;
}

Engine::Routine PausableBehaviour::coPauseRoutine()
{
    // No physics step runs while the global time scale is 0, so a paused component then waits for both.
    while (paused)
        co_await Engine::WaitForPhysicsStep{};
    co_await Engine::WaitForEndOfFrame{};
}

Engine::RoutineRef PausableBehaviour::New_WaitForEndOfFrame()
{
    return StartRoutine(coPauseRoutine());
}

Engine::Routine PausableBehaviour::coWaitSeconds(double seconds, bool unscaled)
{
    // One frame's time is added before each pause wait; the frames that pass paused inside it add nothing.
    // The pause wait is written out here rather than awaited as coPauseRoutine: it runs every frame for every
    // waiting component, and inline it needs no routine frame of its own.
    double elapsed = 0;
    while (elapsed + timeTolerance < seconds)
    {
        const Engine::Time& clock = time();
        elapsed += unscaled ? clock.unscaledDeltaTime() : clock.deltaTime();
        while (paused)
            co_await Engine::WaitForPhysicsStep{};
        co_await Engine::WaitForEndOfFrame{};
    }
}

Engine::Routine PausableBehaviour::New_WaitForSeconds(float time)
{
    return coWaitSeconds(time, false);
}

Engine::Routine PausableBehaviour::New_WaitForSecondsUnScaledTime(float time)
{
    return coWaitSeconds(time, true);
}

Engine::Routine PausableBehaviour::coDelayCall(float duration, std::function<void()> func)
{
    co_await New_WaitForSeconds(duration);
    CallUnlessDestroyed(func);
}

Engine::Routine PausableBehaviour::coDelayCallUnScaledTime(float duration, std::function<void()> func)
{
    co_await New_WaitForSecondsUnScaledTime(duration);
    CallUnlessDestroyed(func);
}

Engine::Routine PausableBehaviour::coNextFrameCall(std::function<void()> func)
{
    co_await coPauseRoutine();
    CallUnlessDestroyed(func);
}

void PausableBehaviour::DelayActionCall(float duration, std::function<void()> func)
{
    StartRoutine(coDelayCall(duration, std::move(func)));
}

void PausableBehaviour::DelayActionCallUnScaledTime(float duration, std::function<void()> func)
{
    StartRoutine(coDelayCallUnScaledTime(duration, std::move(func)));
}

void PausableBehaviour::NextFrameActionCall(std::function<void()> func)
{
    StartRoutine(coNextFrameCall(std::move(func)));
}

void PausableBehaviour::RemoveAllChildren(Engine::GameObject* go)
{
    if (!go)
    {
        Engine::Log::Warning("RemoveAllChildren: no object given");
        return;
    }
    // Destruction waits for the end of the frame, so the children stay in place while they are queued.
    for (std::size_t i = 0; i < go->childCount(); ++i)
        Engine::Destroy(go->GetChild(i));
}

void PausableBehaviour::DestoryGameObject(Engine::GameObject* obj)
{
    Engine::Destroy(obj);
}

void PausableBehaviour::OnStateEnter(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo&, int) {}

void PausableBehaviour::OnStateUpdate(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo&, int) {}

void PausableBehaviour::OnStateExit(Engine::AnimatorPlayer&, const Engine::AnimatorStateInfo&, int) {}

} // namespace Oskelle
