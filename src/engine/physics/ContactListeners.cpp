/*
 * Caches which components of an object listen for contacts, comparing id and generation pairs in
 * order so that the casts rerun only after the list changed.
 */
#include "engine/physics/ContactListeners.h"

#include "engine/physics/Collision2D.h"
#include "engine/scene/GameObject.h"

namespace Engine
{

void Detail::ContactListeners::Refresh(const GameObject& object, std::uint64_t step)
{
    // Step 0 never returns here, so such a call compares the components each time.
    if (step != 0 && step == round)
        return;
    round = step;
    const std::size_t n = object.componentCount();
    bool same = components.size() == n;
    for (std::size_t i = 0; same && i < n; ++i)
    {
        const Component* c = object.GetComponentAt(i);
        same = components[i] == std::pair{c->instanceId(), c->generation()};
    }
    if (same)
        return;
    components.clear();
    entries.clear();
    for (std::size_t i = 0; i < n; ++i)
    {
        Component* c = object.GetComponentAt(i);
        components.emplace_back(c->instanceId(), c->generation());
        auto* collision = dynamic_cast<CollisionListener2D*>(c);
        auto* trigger = dynamic_cast<TriggerListener2D*>(c);
        // One component can be both kinds of listener and still gets a single entry.
        if (collision || trigger)
            entries.push_back({c, collision, trigger});
    }
}

} // namespace Engine
