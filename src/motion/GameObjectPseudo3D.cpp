/*
 * Casts a probe from the object's position along its up axis in LateUpdate and turns the result
 * into two events. _contacted holds the outcome of the previous check, so an event fires only when
 * that outcome changes. Snapping happens on the begin change alone, so the object is not held in
 * place afterwards.
 */
#include "motion/GameObjectPseudo3D.h"

#include "engine/math/Ray.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectPseudo3D);

void GameObjectPseudo3D::Bind(Engine::TypeBuilder<GameObjectPseudo3D>& t)
{
    t.Base<PausableBehaviour>()
        .Field("rayLength", &GameObjectPseudo3D::rayLength)
        .Field("contactLayer", &GameObjectPseudo3D::contactLayer)
        .Field("useGroundZ", &GameObjectPseudo3D::useGroundZ)
        .Field("detect3d", &GameObjectPseudo3D::detect3d)
        .Field("snap", &GameObjectPseudo3D::snap)
        .Field("snapOffset", &GameObjectPseudo3D::snapOffset)
        .Field("OnContactedBegan", &GameObjectPseudo3D::OnContactedBegan)
        .Field("OnContactedEnd", &GameObjectPseudo3D::OnContactedEnd)
        .Field("_contacted", &GameObjectPseudo3D::_contacted);
}

void GameObjectPseudo3D::LateUpdate()
{
    Engine::Transform& t = transform();
    const Engine::Vector3 origin = t.position();
    const Engine::Vector3 up = t.up().Normalized();
    Engine::RaycastHit2D hit;
    Engine::Ray ray(origin, up);
    if (detect3d)
        hit = Engine::Physics2D::GetRayIntersection(ray, rayLength, contactLayer);
    else
        hit = Engine::Physics2D::Raycast(origin.xy(), up.xy(), rayLength, contactLayer);
    if (!_contacted && hit)
    {
        // Listeners run before the flag is set and before the snap: contacted() still reads false
        // in them, and a position they set is overwritten when snap is on.
        OnContactedBegan.Invoke(this);
        _contacted = true;
        if (snap)
        {
            // In space the offset runs along the ray: distance 0.04 and offset 0.01 end 0.05 from
            // the origin. In the plane it shifts z instead.
            if (detect3d)
                t.SetPosition(ray.GetPoint(hit.distance + snapOffset));
            else if (Engine::GameObject* other = hit.gameObject())
                t.SetPosition({hit.point.x, hit.point.y, other->transform().position().z + snapOffset});
        }
    }
    else if (_contacted && !hit)
    {
        OnContactedEnd.Invoke(this);
        _contacted = false;
    }
}

} // namespace Oskelle
