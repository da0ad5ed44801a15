/*
 * Maps heights to depths and depths to fractions for the components that hold a reference to it.
 * The band is measured from the renderer at each DepthAt call, so it follows a shape that moves.
 */
#include "motion/Pseudo3DWorld.h"

#include "base/Priorities.h"
#include "engine/render/SpriteShapeRenderer.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Pseudo3DWorld);

Engine::Ref<Pseudo3DWorld> Pseudo3DWorld::self;

void Pseudo3DWorld::Bind(Engine::TypeBuilder<Pseudo3DWorld>& t)
{
    t.Field("far", &Pseudo3DWorld::far).Field("near", &Pseudo3DWorld::near).Priority(Priorities::Pseudo3DWorld);
}

void Pseudo3DWorld::Awake()
{
    self = this;
}

Engine::Rect Pseudo3DWorld::GetBounds() const
{
    const auto* shape = GetComponent<Engine::SpriteShapeRenderer>();
    return shape ? shape->bounds() : Engine::Rect{};
}

float Pseudo3DWorld::DepthAt(float y) const
{
    const Engine::Rect bounds = GetBounds();
    const Engine::Vector2 center = bounds.center();
    const float bottom = center.y - bounds.height / 2;
    const float top = center.y + bounds.height / 2;
    // For a band from 0 to 4 with depths -10 and 0, y = 1 gives t = 0.25 and z = -7.5. Equal edges
    // would divide by zero.
    const float t = top == bottom ? 0 : Engine::Clamp01((y - bottom) / (top - bottom));
    float z = near + t * (far - near);
    // These limits expect near not to exceed far.
    z = std::max(z, near);
    return std::min(z, far);
}

float Pseudo3DWorld::FractionOfDepth(float z) const
{
    return far == near ? 0 : Engine::Clamp01((z - near) / (far - near));
}

} // namespace Oskelle
