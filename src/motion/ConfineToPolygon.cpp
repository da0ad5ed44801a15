/*
 * Each frame the object's world x and y are tested against the collider, and a point outside is
 * replaced by the collider's closest point; with no live collider the object moves freely.
 */
#include "motion/ConfineToPolygon.h"

#include "engine/physics/PolygonCollider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(ConfineToPolygon);

void ConfineToPolygon::Bind(Engine::TypeBuilder<ConfineToPolygon>& t)
{
    t.Field("polygonCollider", &ConfineToPolygon::polygonCollider);
}

Engine::PolygonCollider2D* ConfineToPolygon::polygon() const
{
    return polygonCollider.Get();
}

void ConfineToPolygon::Update()
{
    const Engine::PolygonCollider2D* polygon = polygonCollider.Get();
    if (!polygon || !polygon->isActiveAndEnabled())
        return;
    Engine::Transform& t = transform();
    const Engine::Vector2 p = t.position().xy();
    // Inside the region the transform is not written at all, so the object's z survives there.
    if (polygon->OverlapPoint(p))
        return;
    t.SetPosition(Engine::Vector3(polygon->ClosestPoint(p)));
}

} // namespace Oskelle
