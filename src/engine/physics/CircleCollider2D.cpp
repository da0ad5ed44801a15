/*
 * Keeps a circle collider's radius, refusing unusable values, and turns it into a physics shape at
 * the object's scale.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

void CircleCollider2D::Bind(TypeBuilder<CircleCollider2D>& t)
{
    t.Base<Collider2D>().Field("radius", &CircleCollider2D::_radius);
}

void CircleCollider2D::SetRadius(float radius)
{
    if (!(radius >= 0) || !std::isfinite(radius))
    {
        Log::Warning("CircleCollider2D of \"{}\": a radius of {} is refused; radii are 0 or more", gameObject().Path(),
                     radius);
        return;
    }
    _radius = radius;
    ShapeChanged();
}

ColliderShape CircleCollider2D::MakeShape(Vector2 scale) const
{
    // A circle cannot stretch unevenly, so the larger scale counts, sign ignored: radius 0.5 at
    // {2, -3} gives 1.5.
    return ColliderShape::Circle(std::abs(_radius) * std::max(std::abs(scale.x), std::abs(scale.y)));
}

} // namespace Engine
