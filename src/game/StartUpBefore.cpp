/*
 * Waits in a routine begun by Start, then sets the frame rate and hands over to the next scene.
 */
#include "game/StartUpBefore.h"

#include "engine/core/Time.h"
#include "engine/world/SceneManager.h"
#include "engine/world/World.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(StartUpBefore);

void StartUpBefore::Bind(Engine::TypeBuilder<StartUpBefore>& t)
{
    t.Method("OnQuit", &StartUpBefore::OnQuit);
}

void StartUpBefore::OnQuit()
{
    world().Quit();
}

void StartUpBefore::Start()
{
    StartRoutine(coStart());
}

Engine::Routine StartUpBefore::coStart()
{
    // Unscaled time passes even when the time scale is zero.
    co_await Engine::WaitForUnscaledSeconds{0.5};
    world().time().SetTargetFrameRate(60);
    world().scenes().LoadSceneAsync("StartUp");
}

} // namespace Oskelle
