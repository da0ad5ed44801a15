/*
 * Resolves the other side's collider to its object or transform, giving null once the reference no
 * longer yields one.
 */
#include "engine/physics/Collision2D.h"

#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"

namespace Engine
{

GameObject* Collision2D::gameObject() const
{
    Collider2D* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

Transform* Collision2D::transform() const
{
    Collider2D* c = collider.Get();
    return c ? &c->transform() : nullptr;
}

} // namespace Engine
