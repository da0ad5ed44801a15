/*
 * Runs one restartable timer routine per component. Schedule replaces the running routine, while
 * UnSchedule and disabling stop it and fire the cancel list; a schedule that runs out fires no
 * cancel list at that point.
 */
#include "triggers/ScheduleEventTrigger.h"

#include "engine/scene/GameObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ScheduleEventTrigger);

void ScheduleEventTrigger::Bind(Engine::TypeBuilder<ScheduleEventTrigger>& t)
{
    using S = ScheduleEventTrigger;
    Engine::Registry::Enum<eUpdateMode>("ScheduleEventTrigger::eUpdateMode",
                                        {{"Normal", eUpdateMode::Normal}, {"UnscaleTime", eUpdateMode::UnscaleTime}});
    t.Base<PausableBehaviour>()
        .Field("UpdateMode", &S::UpdateMode)
        .Field("description", &S::description)
        .Field("OnAwake", &S::OnAwake)
        .Field("imediate", &S::imediate)
        .Field("interval", &S::interval)
        .Field("times", &S::times)
        .Field("OnScheduleBeganEvent", &S::OnScheduleBeganEvent)
        .Field("OnScheduleEndEvent", &S::OnScheduleEndEvent)
        .Field("OnScheduleCancelEvent", &S::OnScheduleCancelEvent)
        .Method<float>("Schedule", &S::Schedule)
        .Method("Schedule", &S::Schedule)
        .Method("UnSchedule", &S::UnSchedule);
}

void ScheduleEventTrigger::Schedule(float time)
{
    // Tested here as well as in Schedule(), so that a refused call leaves interval unchanged.
    if (!gameObject().activeInHierarchy())
        return;
    interval = time;
    Schedule();
}

void ScheduleEventTrigger::Schedule()
{
    if (!gameObject().activeInHierarchy())
        return;
    // Without this the old routine would go on ticking beside the new one.
    StopRoutine(_schedule);
    _scheduled = true;
    _schedule = StartRoutine(coSchedule());
}

void ScheduleEventTrigger::UnSchedule()
{
    if (!gameObject().activeInHierarchy())
        return;
    StopRoutine(_schedule);
    OnScheduleCancelEvent.Invoke(this);
}

void ScheduleEventTrigger::OnEnable()
{
    if (OnAwake)
        Schedule();
}

// Repeats the steps of UnSchedule instead of calling it, because UnSchedule returns early when the
// object is inactive.
void ScheduleEventTrigger::OnDisable()
{
    if (!_scheduled)
        return;
    StopRoutine(_schedule);
    OnScheduleCancelEvent.Invoke(this);
}

Engine::Routine ScheduleEventTrigger::coSchedule()
{
    int n = 0;
    if (imediate)
    {
        OnScheduleEndEvent.Invoke(this);
        n = 1;
    }
    // With times 3 and imediate set, n starts at 1, so two intervals follow: three end calls but
    // two began calls. With times 1 no interval runs. Interval, times and UpdateMode are read anew
    // each round, so changes apply without a restart.
    while (times <= 0 || n < times)
    {
        OnScheduleBeganEvent.Invoke(this);
        if (UpdateMode == eUpdateMode::UnscaleTime)
            co_await New_WaitForSecondsUnScaledTime(interval);
        else
            co_await New_WaitForSeconds(interval);
        OnScheduleEndEvent.Invoke(this);
        ++n;
    }
}

} // namespace Oskelle
