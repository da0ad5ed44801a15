#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace Oskelle
{

class ActiveEventTrigger;

/// Ties the activation triggers below it (its object and descendants, active or not, in hierarchy order) into
/// named groups when it starts: in a solo group activating a member deactivates the others; in a mutual group
/// activating a member deactivates the others and deactivating one activates the others; in a sync group all
/// members switch on and off together. Groups are built once and never rebuilt.
///
/// A switch made by a group rule runs the member's own enabling or disabling calls, including its group rule.
/// The brain applies them one at a time: the switches a rule asks for while another switch is being made (from
/// inside activation callbacks) are queued and made after the current one settles, in order. A later request for a
/// member replaces its earlier pending one, a switch that changes nothing does nothing, and a mutual member that a
/// rule switches off does not switch the others on again. So a mutual group of any size ends with exactly one
/// member active: activating a member leaves it alone active; deactivating the active one activates the next
/// member in list order (the first one after it is switched on, and its own rule switches the rest off).
class ActiveEventTriggerBrain : public PausableBehaviour
{
public:
    using Group = std::vector<Engine::Ref<ActiveEventTrigger>>;

    std::map<std::string, Group> soloEnableDict;
    std::map<std::string, Group> mutualEnableDict;
    std::map<std::string, Group> syncEnableDict;

    static void Bind(Engine::TypeBuilder<ActiveEventTriggerBrain>& t);

    /// Deactivates the other members of a's solo group.
    void OnSoloEnabled(ActiveEventTrigger* a);
    /// Deactivates the other members of a's mutual group.
    void OnMutualEnable(ActiveEventTrigger* a);
    /// Activates the other members of a's mutual group.
    void OnMutualDisable(ActiveEventTrigger* a);
    /// Activates the other members of a's sync group.
    void OnSyncEnabled(ActiveEventTrigger* a);
    /// Deactivates the other members of a's sync group.
    void OnSyncDisable(ActiveEventTrigger* a);

    void Start() override;

private:
    struct Switch
    {
        Engine::Ref<ActiveEventTrigger> member;
        bool active = false;
    };
    /// Asks for every member of `group` but `a` to be switched to `active`, then settles unless already settling.
    void SwitchOthers(const std::map<std::string, Group>& groups, const ActiveEventTrigger& a, bool active);
    void Settle();

    std::vector<Switch> _pending;
    bool _settling = false;
    /// The member being switched off by a rule, while its disabling calls run.
    const ActiveEventTrigger* _switchingOff = nullptr;
};

} // namespace Oskelle
