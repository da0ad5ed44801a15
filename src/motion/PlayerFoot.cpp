/*
 * Turns the foot to the ground's normal through a collision handler that is registered while the
 * component is enabled and removed when it is disabled.
 */
#include "motion/PlayerFoot.h"

#include "engine/physics/Collision2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "triggers/CollideEventTrigger.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PlayerFoot);

void PlayerFoot::Bind(Engine::TypeBuilder<PlayerFoot>&) {}

void PlayerFoot::OnEnable()
{
    CollideEventTrigger* contacts = GetComponent<CollideEventTrigger>();
    if (!contacts)
        return;
    // Remembered so that OnDisable removes the handler from the very trigger it was added to.
    _listened = Engine::Ref<CollideEventTrigger>(contacts);
    const Engine::Ref<PlayerFoot> self(this);
    contacts->delegateOnCollisionStay2D.Add(this, [self](const Engine::Collision2D& c) {
        // The contact list may be empty, and front() on an empty vector is undefined.
        if (PlayerFoot* foot = self.Get(); foot && !c.contacts.empty())
        {
            const Engine::Vector2 n = c.contacts.front().normal;
            foot->transform().SetUp({n.x, n.y, 0});
        }
    });
}

void PlayerFoot::OnDisable()
{
    if (CollideEventTrigger* contacts = _listened.Get())
        contacts->delegateOnCollisionStay2D.Remove(this);
    _listened.Reset();
}

} // namespace Oskelle
