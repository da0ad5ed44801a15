/*
 * Passes the scene object's life events on to call lists, and through two callback slots to the
 * brain that groups triggers. Enabling runs callback, call list, then optional self-deactivation;
 * disabling runs call list, then callback. Either may destroy the trigger, so a Ref is tested
 * between steps before members are touched again.
 */
#include "triggers/ActiveEventTrigger.h"

#include "engine/scene/GameObject.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ActiveEventTrigger);

void ActiveEventTrigger::Bind(Engine::TypeBuilder<ActiveEventTrigger>& t)
{
    using A = ActiveEventTrigger;
    Engine::Registry::Enum<Type>(
        "ActiveEventTrigger::Type",
        {{"None", Type::None}, {"Solo", Type::Solo}, {"Mutual", Type::Mutual}, {"Sync", Type::Sync}});
    Engine::Registry::Enum<Init>("ActiveEventTrigger::Init",
                                 {{"Default", Init::Default}, {"Disabled", Init::Disabled}, {"Enabled", Init::Enabled}});
    t.Base<PausableBehaviour>()
        .Field("enableType", &A::enableType)
        .Field("initState", &A::initState)
        .Field("groupTag", &A::groupTag)
        .Field("autoDeactived", &A::autoDeactived)
        .Field("count", &A::count)
        .Field("OnAwakeTriggerEvent", &A::OnAwakeTriggerEvent)
        .Field("OnStartTriggerEvent", &A::OnStartTriggerEvent)
        .Field("OnEnableTriggerEvent", &A::OnEnableTriggerEvent)
        .Field("OnDisableTriggerEvent", &A::OnDisableTriggerEvent);
}

void ActiveEventTrigger::Awake()
{
    OnAwakeTriggerEvent.Invoke(this);
}

void ActiveEventTrigger::OnEnable()
{
    const Engine::Ref<ActiveEventTrigger> self(this);
    if (onActived)
    {
        // A copy: the rule may replace the callbacks while it runs.
        const Callback rule = onActived;
        rule(*this);
    }
    // The rule may have destroyed this trigger, and invoking a member call list would then use
    // freed memory.
    if (!self)
        return;
    OnEnableTriggerEvent.Invoke(this);
    // Solo members have no disabling rule, so one that deactivates itself here does not bring the
    // others back.
    if (self && autoDeactived)
        gameObject().SetActive(false);
}

void ActiveEventTrigger::Start()
{
    _enableCalled = true;
    OnStartTriggerEvent.Invoke(this);
}

void ActiveEventTrigger::OnDisable()
{
    const Engine::Ref<ActiveEventTrigger> self(this);
    _disableCalled = true;
    OnDisableTriggerEvent.Invoke(this);
    if (self && onDeactived)
    {
        // Copied so that the function stays alive if it replaces onDeactived while running.
        const Callback rule = onDeactived;
        rule(*this);
    }
}

} // namespace Oskelle
