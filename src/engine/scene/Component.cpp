#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

namespace Engine
{

Component::Component() = default;

Component::~Component()
{
    // Normally ended by deactivation or destruction already; this covers teardown paths.
    if (_hasRoutines)
        RoutineScheduler::StopAll(*this);
}

Transform& Component::transform() const { return _gameObject->transform(); }
Scene& Component::scene() const { return _gameObject->scene(); }
World& Component::world() const { return _gameObject->world(); }
const Time& Component::time() const { return world().time(); }

bool Component::isActiveAndEnabled() const { return _enabled && _gameObject->activeInHierarchy(); }

std::string_view Component::typeName() const { return _type ? std::string_view(_type->name) : "Component"; }

void Component::SetEnabled(bool enabled)
{
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (!_gameObject->activeInHierarchy() || !_awoken || _destroying)
        return;
    if (enabled && !_live)
        world().BecomeLive(*this);
    else if (!enabled && _live)
        world().StopBeingLive(*this);
}

RoutineRef Component::StartRoutine(Routine routine)
{
    if (!_gameObject->activeInHierarchy() || _destroying)
    {
        Log::Warning("Routine not started: object \"{}\" is inactive", _gameObject->Path());
        return {};
    }
    return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineRef routine) { world().routines().Stop(routine); }

void Component::StopAllRoutines()
{
    if (_hasRoutines)
        RoutineScheduler::StopAll(*this);
}

} // namespace Engine
