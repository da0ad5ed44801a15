/*
 * Runs the shared part of a 3D ray test: Raycast passes over colliders that are not live, takes
 * distance and normal from the subclass's Enter, and builds the hit. Enabling and disabling the
 * component add it to Physics3D and remove it.
 */
#include "engine/physics/Collider3D.h"

#include "engine/physics/Physics3D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Collider3D);

GameObject* RaycastHit::gameObject() const
{
    Collider3D* c = collider.Get();
    return c ? &c->gameObject() : nullptr;
}

void Collider3D::Bind(TypeBuilder<Collider3D>& t) { t.Field("center", &Collider3D::center); }

Collider3D::~Collider3D()
{
    if (_liveIndex >= 0)
        Physics3D::Remove(*this);
}

std::optional<RaycastHit> Collider3D::Raycast(const Ray& ray, float maxDistance) const
{
    if (!isActiveAndEnabled())
        return std::nullopt;
    auto entered = Enter(ray);
    // An entry at exactly maxDistance still counts as a hit.
    if (!entered || entered->first > maxDistance)
        return std::nullopt;
    RaycastHit hit;
    hit.collider = const_cast<Collider3D*>(this);
    hit.distance = entered->first;
    hit.point = ray.GetPoint(entered->first);
    hit.normal = entered->second;
    return hit;
}

void Collider3D::OnEnable() { Physics3D::Add(*this); }

void Collider3D::OnDisable() { Physics3D::Remove(*this); }

} // namespace Engine
