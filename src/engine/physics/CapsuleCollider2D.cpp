/*
 * Keeps a capsule collider's size and direction and builds its physics shape from them; a change
 * that is accepted is stored first and then passed on through ShapeChanged.
 */
#include "engine/physics/CapsuleCollider2D.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <cmath>

namespace Engine
{

void CapsuleCollider2D::Bind(TypeBuilder<CapsuleCollider2D>& t)
{
    Registry::Enum<CapsuleDirection>(
        "CapsuleDirection", {{"Vertical", CapsuleDirection::Vertical}, {"Horizontal", CapsuleDirection::Horizontal}});
    t.Base<Collider2D>().Field("size", &CapsuleCollider2D::_size).Field("direction", &CapsuleCollider2D::_direction);
}

void CapsuleCollider2D::SetSize(Vector2 size)
{
    // The negated comparisons also catch NaN. A refused size leaves the old one and its shape in
    // place.
    if (!(size.x >= 0) || !(size.y >= 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    {
        Log::Warning("CapsuleCollider2D of \"{}\": a size of ({}, {}) is refused; sides are 0 or more",
                     gameObject().Path(), size.x, size.y);
        return;
    }
    _size = size;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection direction)
{
    _direction = direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider2D::MakeShape(Vector2 scale) const
{
    // Each side is scaled on its own and made positive: {0.5, 1} at a scale of {-2, 3} becomes {1,
    // 3}.
    return ColliderShape::Capsule({std::abs(_size.x * scale.x), std::abs(_size.y * scale.y)}, _direction);
}

} // namespace Engine
