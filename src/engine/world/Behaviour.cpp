/*
 * Ties routines to the component that starts them: the world's scheduler runs them, and the
 * component holds the head of their list, through which they are all ended.
 */
#include "engine/world/Behaviour.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/world/World.h"

namespace Engine
{

Behaviour::~Behaviour()
{
    // Normally ended by deactivation or destruction already; this covers teardown paths.
    StopAllRoutines();
}

RoutineRef Behaviour::StartRoutine(Routine routine)
{
    if (!gameObject().activeInHierarchy() || _destroying)
    {
        Log::Warning("Routine not started: object \"{}\" is inactive", gameObject().Path());
        return {};
    }
    return world().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineRef routine) { world().routines().Stop(routine); }

void Behaviour::StopAllRoutines()
{
    // StopAll is static and needs only the component, so the destructor can come through here
    // without asking for the world.
    if (_firstRoutine)
        RoutineScheduler::StopAll(*this);
}

} // namespace Engine
