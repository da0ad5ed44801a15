/*
 * Turns an object's height into its depth through Pseudo3DWorld::DepthAt. It reads y and writes z
 * alone, so repeated calls at one height give the same result.
 */
#include "motion/Pseudo3DSetter.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Pseudo3DSetter);

void Pseudo3DSetter::Bind(Engine::TypeBuilder<Pseudo3DSetter>& t)
{
    t.Field("world", &Pseudo3DSetter::world)
        .Field("isStatic", &Pseudo3DSetter::isStatic)
        .Field("offsetY", &Pseudo3DSetter::offsetY)
        .Field("gizmoSize", &Pseudo3DSetter::gizmoSize)
        .Method("SetZPosition", &Pseudo3DSetter::SetZPosition);
}

void Pseudo3DSetter::Awake()
{
    if (!world.IsAlive())
        world = Pseudo3DWorld::self;
}

void Pseudo3DSetter::OnEnable()
{
    // Runs for static objects too; for them this is the one automatic placement, and later moves
    // need a call to SetZPosition.
    SetZPosition();
}

void Pseudo3DSetter::Update()
{
    if (!isStatic)
        SetZPosition();
}

void Pseudo3DSetter::SetZPosition()
{
    const Pseudo3DWorld* band = world.Get();
    if (!band || !band->enabled())
        return;
    Engine::Transform& t = transform();
    Engine::Vector3 p = t.position();
    p.z = band->DepthAt(p.y + offsetY);
    t.SetPosition(p);
}

} // namespace Oskelle
