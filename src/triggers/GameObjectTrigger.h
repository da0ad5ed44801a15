#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"

#include <cstdint>

namespace Oskelle
{

/// One call list with a timing: at once, at the end of the frame, or after a delay of scaled, pause-aware time.
/// Object lists and child fan-outs fire it.
class GameObjectTrigger : public PausableBehaviour
{
public:
    enum class TriggerTime : std::int32_t
    {
        Immidiately = 0,
        NextFrame = 1,
        Delay = 2,
    };

    struct TriggerEvent : Engine::CallList<GameObjectTrigger>
    {
    };

    TriggerTime triggerTime = TriggerTime::Immidiately;
    /// Seconds, for Delay.
    float delayTime = 1;
    TriggerEvent triggerEvent;

    static void Bind(Engine::TypeBuilder<GameObjectTrigger>& t);

    /// When live: fires triggerEvent as triggerTime says. A delayed firing is dropped when the object is
    /// deactivated first.
    void Trigger();
};

} // namespace Oskelle
