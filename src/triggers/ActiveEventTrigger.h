#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Oskelle
{

/// Turns the life of its scene object into call lists: created, started, enabled (the object activated) and
/// disabled (deactivated). An ActiveEventTriggerBrain on a common parent ties such triggers into groups that switch
/// each other (see ActiveEventTriggerBrain).
class ActiveEventTrigger : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<ActiveEventTrigger>
    {
    };
    /// Which kind of group the trigger joins.
    enum class Type : std::int32_t
    {
        None = 0,
        Solo = 1,
        Mutual = 2,
        Sync = 3,
    };
    /// Stored; nothing reads it.
    enum class Init : std::int32_t
    {
        Default = 0,
        Disabled = 1,
        Enabled = 2,
    };
    using Callback = std::function<void(ActiveEventTrigger& a)>;

    Type enableType = Type::None;
    Init initState = Init::Default;
    /// The group's name; empty joins no group. Groups of different kinds are separate.
    std::string groupTag;
    /// After its enabling calls, the trigger deactivates its own object at once.
    bool autoDeactived = false;
    /// Stored; nothing reads it.
    int count = 0;
    TriggerEvent OnAwakeTriggerEvent;
    TriggerEvent OnStartTriggerEvent;
    TriggerEvent OnEnableTriggerEvent;
    TriggerEvent OnDisableTriggerEvent;
    /// Told first on each enabling, before OnEnableTriggerEvent; set by the brain.
    Callback onActived;
    /// Told last on each disabling, after OnDisableTriggerEvent; set by the brain.
    Callback onDeactived;

    static void Bind(Engine::TypeBuilder<ActiveEventTrigger>& t);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    bool _enableCalled = false;
    bool _disableCalled = false;
};

} // namespace Oskelle
