/*
 * Registers a box collider's size, checks new sizes before they reach the physics shape, and
 * builds that shape at the object's scale.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <cmath>

namespace Engine
{

void BoxCollider2D::Bind(TypeBuilder<BoxCollider2D>& t)
{
    t.Base<Collider2D>().Field("size", &BoxCollider2D::_size);
}

void BoxCollider2D::SetSize(Vector2 size)
{
    // Written as "not at least 0" so that NaN, which fails every ordering comparison, is refused
    // as well.
    if (!(size.x >= 0) || !(size.y >= 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    {
        Log::Warning("BoxCollider2D of \"{}\": a size of ({}, {}) is refused; sides are 0 or more", gameObject().Path(),
                     size.x, size.y);
        return;
    }
    _size = size;
    ShapeChanged();
}

ColliderShape BoxCollider2D::MakeShape(Vector2 scale) const
{
    // A mirrored object has a negative scale: a width of 3 at -2 gives 6.
    return ColliderShape::Box({std::abs(_size.x * scale.x), std::abs(_size.y * scale.y)});
}

} // namespace Engine
