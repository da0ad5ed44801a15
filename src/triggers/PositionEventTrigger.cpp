/*
 * Sorts another object's position into one horizontal and one vertical side of the reference, by
 * world x and y or by the reference's own axes. Both checks read the positions before they fire,
 * so calls in the first list that move either object don't change the vertical result.
 */
#include "triggers/PositionEventTrigger.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(PositionEventTrigger);

void PositionEventTrigger::Bind(Engine::TypeBuilder<PositionEventTrigger>& t)
{
    using P = PositionEventTrigger;
    t.Field("referedTarget", &P::referedTarget)
        .Field("OnRightSide", &P::OnRightSide)
        .Field("OnLeftSide", &P::OnLeftSide)
        .Field("OnUpSide", &P::OnUpSide)
        .Field("OnDownSide", &P::OnDownSide)
        .Method<Engine::GameObject*>("CheckPosition", &P::CheckPosition)
        .Method<Engine::GameObject*>("CheckPositionConsiderRotation", &P::CheckPositionConsiderRotation);
}

void PositionEventTrigger::CheckPosition(Engine::GameObject* t)
{
    Engine::GameObject* reference = referedTarget.Get();
    if (!t || !reference)
        return;
    const Engine::Vector3 p = t->transform().position();
    const Engine::Vector3 r = reference->transform().position();
    // The first list's calls may destroy this component, so the second list is fired only if this
    // reference still finds it.
    const Engine::Ref<PositionEventTrigger> self(this);
    (p.x > r.x ? OnRightSide : OnLeftSide).Invoke(this);
    if (self)
        (p.y > r.y ? OnUpSide : OnDownSide).Invoke(this);
}

void PositionEventTrigger::CheckPositionConsiderRotation(Engine::GameObject* t)
{
    Engine::GameObject* reference = referedTarget.Get();
    if (!t || !reference)
        return;
    const Engine::Transform& ref = reference->transform();
    Engine::Vector3 d = t->transform().position() - ref.position();
    // Dividing by a near-zero length would give meaningless numbers; a zero d makes both products
    // 0, which fires left and down.
    d = d.Length() < 0.00001f ? Engine::Vector3{} : d / d.Length();
    const Engine::Vector3 forward = ref.forward();
    // With an unrotated reference, d = (1,0,0) crossed with up (0,1,0) gives (0,0,1), and its
    // product with forward is 1: right.
    const bool right = Engine::Vector3::Dot(Engine::Vector3::Cross(d, ref.up()), forward) > 0;
    // The sign is reversed here: d = (0,1,0) crossed with right (1,0,0) gives (0,0,-1), product
    // -1: up.
    const bool up = Engine::Vector3::Dot(Engine::Vector3::Cross(d, ref.right()), forward) < 0;
    const Engine::Ref<PositionEventTrigger> self(this);
    (right ? OnRightSide : OnLeftSide).Invoke(this);
    if (self)
        (up ? OnUpSide : OnDownSide).Invoke(this);
}

} // namespace Oskelle
