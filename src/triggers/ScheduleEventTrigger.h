#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/world/Routine.h"

#include <cstdint>
#include <string>

namespace Oskelle
{

/// Fires call lists on a repeating timer: the began list at the start of each interval and the end list at its
/// end (the tick), a set number of times or without end, in scaled or real time. Both waits stand still while
/// the component is paused.
class ScheduleEventTrigger : public PausableBehaviour
{
public:
    enum class eUpdateMode : std::int32_t
    {
        Normal = 0,
        UnscaleTime = 1,
    };

    struct TriggerEvent : Engine::CallList<ScheduleEventTrigger>
    {
    };

    eUpdateMode UpdateMode = eUpdateMode::Normal;
    /// Designer's note; nothing reads it.
    std::string description;
    /// Start a schedule whenever the component is enabled.
    bool OnAwake = false;
    /// Fire the end list once at the very start, counting as the first tick.
    bool imediate = false;
    /// Seconds per interval.
    float interval = 1;
    /// End firings after which the schedule stops; 0 or less: no end.
    int times = -1;
    TriggerEvent OnScheduleBeganEvent;
    TriggerEvent OnScheduleEndEvent;
    TriggerEvent OnScheduleCancelEvent;

    static void Bind(Engine::TypeBuilder<ScheduleEventTrigger>& t);

    /// While the object is active: `interval` = time, then restarts the schedule without cancel calls.
    void Schedule(float time);
    void Schedule();
    /// While the object is active: stops the schedule and fires the cancel list (also when none ran).
    void UnSchedule();

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine coSchedule();
    /// The last schedule started.
    Engine::RoutineRef _schedule;
    /// Set by the first schedule and never cleared, so disabling fires the cancel list also after the last
    /// schedule ran out.
    bool _scheduled = false;
};

} // namespace Oskelle
