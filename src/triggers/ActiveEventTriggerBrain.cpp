/*
 * Switches grouped triggers through a queue instead of recursion. Start sorts tagged triggers into
 * maps and installs callbacks that lead back to the On... methods, which hand their request to
 * SwitchOthers. That fills _pending, and the outermost call drains it in Settle, where each
 * SetActive may re-enter and queue more. _settling keeps such nested calls from starting a second
 * loop.
 */
#include "triggers/ActiveEventTriggerBrain.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "triggers/ActiveEventTrigger.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ActiveEventTriggerBrain);

namespace
{
/// Switches one settling may make before it is given up as a loop of call lists.
constexpr int MaxSwitches = 1000;
} // namespace

void ActiveEventTriggerBrain::Bind(Engine::TypeBuilder<ActiveEventTriggerBrain>& t)
{
    using B = ActiveEventTriggerBrain;
    t.Base<PausableBehaviour>()
        .Method<ActiveEventTrigger*>("OnSoloEnabled", &B::OnSoloEnabled)
        .Method<ActiveEventTrigger*>("OnMutualEnable", &B::OnMutualEnable)
        .Method<ActiveEventTrigger*>("OnMutualDisable", &B::OnMutualDisable)
        .Method<ActiveEventTrigger*>("OnSyncEnabled", &B::OnSyncEnabled)
        .Method<ActiveEventTrigger*>("OnSyncDisable", &B::OnSyncDisable);
}

void ActiveEventTriggerBrain::Start()
{
    // The callbacks hold a Ref, not a bare this, because a trigger may outlive the brain; its
    // callback then does nothing.
    const Engine::Ref<ActiveEventTriggerBrain> brain(this);
    auto rule = [brain](void (ActiveEventTriggerBrain::*op)(ActiveEventTrigger*)) -> ActiveEventTrigger::Callback
    {
        return [brain, op](ActiveEventTrigger& a)
        {
            if (brain)
                (brain.Get()->*op)(&a);
        };
    };
    // List order here becomes group order, and so the order in which switches are requested.
    for (ActiveEventTrigger* a : gameObject().GetComponentsInChildren<ActiveEventTrigger>(true))
    {
        if (a->groupTag.empty())
            continue;
        switch (a->enableType)
        {
        case ActiveEventTrigger::Type::Solo:
            soloEnableDict[a->groupTag].emplace_back(a);
            a->onActived = rule(&ActiveEventTriggerBrain::OnSoloEnabled);
            a->onDeactived = nullptr;
            break;
        case ActiveEventTrigger::Type::Mutual:
            mutualEnableDict[a->groupTag].emplace_back(a);
            a->onActived = rule(&ActiveEventTriggerBrain::OnMutualEnable);
            a->onDeactived = rule(&ActiveEventTriggerBrain::OnMutualDisable);
            break;
        case ActiveEventTrigger::Type::Sync:
            syncEnableDict[a->groupTag].emplace_back(a);
            a->onActived = rule(&ActiveEventTriggerBrain::OnSyncEnabled);
            a->onDeactived = rule(&ActiveEventTriggerBrain::OnSyncDisable);
            break;
        case ActiveEventTrigger::Type::None:
            break;
        }
    }
}

void ActiveEventTriggerBrain::OnSoloEnabled(ActiveEventTrigger* a)
{
    if (a)
        SwitchOthers(soloEnableDict, *a, false);
}

void ActiveEventTriggerBrain::OnMutualEnable(ActiveEventTrigger* a)
{
    if (a)
        SwitchOthers(mutualEnableDict, *a, false);
}

// With A, B, C and only A active, switching A off queues B on and C on. B comes on first, and its
// own rule turns C's pending request to off and queues A off. Both are already off, so B alone
// stays active.
void ActiveEventTriggerBrain::OnMutualDisable(ActiveEventTrigger* a)
{
    // Switched off by a rule: the member that switched it on stays the one active.
    if (a && a != _switchingOff)
        SwitchOthers(mutualEnableDict, *a, true);
}

// Each member switched on asks for the others again. This ends because Settle skips requests that
// match the present state.
void ActiveEventTriggerBrain::OnSyncEnabled(ActiveEventTrigger* a)
{
    if (a)
        SwitchOthers(syncEnableDict, *a, true);
}

void ActiveEventTriggerBrain::OnSyncDisable(ActiveEventTrigger* a)
{
    if (a)
        SwitchOthers(syncEnableDict, *a, false);
}

void ActiveEventTriggerBrain::SwitchOthers(const std::map<std::string, Group>& groups, const ActiveEventTrigger& a,
                                           bool active)
{
    // Looks up the trigger's present groupTag, while the maps keep the tags read in Start.
    auto group = groups.find(a.groupTag);
    if (group == groups.end())
        return;
    for (const Engine::Ref<ActiveEventTrigger>& member : group->second)
    {
        if (!member || member.Get() == &a)
            continue;
        auto pending = std::find_if(_pending.begin(), _pending.end(),
                                    [&](const Switch& s) { return s.member.Get() == member.Get(); });
        // Changing the entry in place keeps its position in the queue, and leaves at most one
        // request per member.
        if (pending != _pending.end())
            pending->active = active;
        else
            _pending.push_back({member, active});
    }
    if (!_settling)
        Settle();
}

void ActiveEventTriggerBrain::Settle()
{
    _settling = true;
    int made = 0;
    while (!_pending.empty())
    {
        // Copied and removed before the switch, since callbacks may grow _pending and invalidate
        // references into it.
        const Switch next = _pending.front();
        _pending.erase(_pending.begin());
        ActiveEventTrigger* member = next.member.Get();
        if (!member || member->gameObject().activeSelf() == next.active)
            continue;
        // Only real switches count: 1000 are made, and the next one needed drops the whole queue.
        if (++made > MaxSwitches)
        {
            Engine::Log::Error("ActiveEventTriggerBrain on \"{}\": the group switches did not settle after {} switches",
                               gameObject().Path(), MaxSwitches);
            _pending.clear();
            break;
        }
        const ActiveEventTrigger* outer = _switchingOff;
        // Marks the member so that OnMutualDisable, called from inside SetActive, can tell this
        // switch from a deactivation made elsewhere.
        _switchingOff = next.active ? nullptr : member;
        member->gameObject().SetActive(next.active);
        _switchingOff = outer;
    }
    _settling = false;
}

} // namespace Oskelle
