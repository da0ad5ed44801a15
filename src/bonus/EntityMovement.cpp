/*
 * Walks a body by hand-kept velocity, one fixed step at a time. Visibility switches the component
 * on and off, and that in turn wakes the body or puts it to sleep. Each step moves first and then
 * probes ahead and below, so what the probes find shapes the next step.
 */
#include "bonus/EntityMovement.h"

#include "bonus/Extensions.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Oskelle
{

void EntityMovement::Bind(Engine::TypeBuilder<EntityMovement>& t)
{
    t.Field("speed", &EntityMovement::speed).Field("direction", &EntityMovement::direction);
}

void EntityMovement::Awake()
{
    _rb = GetComponent<Engine::Rigidbody2D>();
    // Stays off until OnBecameVisible enables it.
    SetEnabled(false);
}

void EntityMovement::OnEnable()
{
    if (Engine::Rigidbody2D* body = _rb.Get())
        body->WakeUp();
}

void EntityMovement::OnDisable()
{
    // Otherwise a fall speed from before would carry over when the component is enabled again.
    _velocity = {};
    if (Engine::Rigidbody2D* body = _rb.Get())
        body->Sleep();
}

void EntityMovement::OnBecameVisible()
{
    SetEnabled(true);
}

void EntityMovement::OnBecameInvisible()
{
    SetEnabled(false);
}

void EntityMovement::FixedUpdate()
{
    Engine::Rigidbody2D* body = _rb.Get();
    if (!body || body->isKinematic())
        return;
    const float dt = static_cast<float>(time().deltaTime());
    _velocity.x = direction.x * speed;
    _velocity.y += Engine::Physics2D::gravity().y * dt;
    body->MovePosition(body->position() + _velocity * dt);
    if (Extensions::Raycast(*body, direction))
        direction = -direction;
    // On the ground the gathered fall speed is dropped: -0.6 becomes 0, while an upward 2 is kept.
    if (Extensions::Raycast(*body, {0, -1}))
        _velocity.y = std::max(_velocity.y, 0.0f);
    // Rotation 0 serves for walking left and a half turn about y for right; with no horizontal
    // direction the last facing stays.
    if (direction.x < 0)
        transform().SetLocalEulerAngles({0, 0, 0});
    else if (direction.x > 0)
        transform().SetLocalEulerAngles({0, 180, 0});
}

ENGINE_REGISTER_TYPE(EntityMovement);

} // namespace Oskelle
