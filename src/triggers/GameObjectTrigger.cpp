/*
 * Fires one call list when Trigger is called, either on the spot or through the base class's
 * deferred calls, as triggerTime selects.
 */
#include "triggers/GameObjectTrigger.h"

#include "engine/scene/GameObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectTrigger);

void GameObjectTrigger::Bind(Engine::TypeBuilder<GameObjectTrigger>& t)
{
    using G = GameObjectTrigger;
    Engine::Registry::Enum<TriggerTime>("GameObjectTrigger::TriggerTime", {{"Immidiately", TriggerTime::Immidiately},
                                                                           {"NextFrame", TriggerTime::NextFrame},
                                                                           {"Delay", TriggerTime::Delay}});
    t.Base<PausableBehaviour>()
        .Field("triggerTime", &G::triggerTime)
        .Field("delayTime", &G::delayTime)
        .Field("triggerEvent", &G::triggerEvent)
        .Method("Trigger", &G::Trigger);
}

// A disabled component ignores the call, as does one on an inactive object.
void GameObjectTrigger::Trigger()
{
    if (!isActiveAndEnabled())
        return;
    switch (triggerTime)
    {
    case TriggerTime::Immidiately: triggerEvent.Invoke(this); break;
    // The deferred calls read triggerEvent only when they run, so entries changed in the meantime
    // count.
    case TriggerTime::NextFrame: NextFrameActionCall([this] { triggerEvent.Invoke(this); }); break;
    case TriggerTime::Delay: DelayActionCall(delayTime, [this] { triggerEvent.Invoke(this); }); break;
    }
}

} // namespace Oskelle
