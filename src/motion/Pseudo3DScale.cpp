/*
 * Scales an object by its depth through Pseudo3DWorld::FractionOfDepth, late in the frame so that
 * a depth set during Update already counts.
 */
#include "motion/Pseudo3DScale.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Pseudo3DScale);

void Pseudo3DScale::Bind(Engine::TypeBuilder<Pseudo3DScale>& t)
{
    t.Field("world", &Pseudo3DScale::world)
        .Field("nearScale", &Pseudo3DScale::nearScale)
        .Field("farScale", &Pseudo3DScale::farScale)
        .Method("SetScale", &Pseudo3DScale::SetScale);
}

void Pseudo3DScale::Awake()
{
    if (!world.IsAlive())
        world = Pseudo3DWorld::self;
}

void Pseudo3DScale::SetScale()
{
    const Pseudo3DWorld* band = world.Get();
    if (!band || !band->enabled())
        return;
    Engine::Transform& t = transform();
    // With the defaults, an object halfway through the band gets 0.8. A mirrored one with x at -1
    // gets -0.8, so it stays mirrored.
    const float s = Engine::Lerp(nearScale, farScale, band->FractionOfDepth(t.position().z));
    Engine::Vector3 scale = t.localScale();
    scale.x = std::copysign(s, scale.x);
    scale.y = std::copysign(s, scale.y);
    t.SetLocalScale(scale);
}

} // namespace Oskelle
