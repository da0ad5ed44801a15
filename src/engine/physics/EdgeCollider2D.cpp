/*
 * Keeps an edge collider's points and builds its physics shape from them, with SetPoints asking
 * the base for a rebuild.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

void EdgeCollider2D::Bind(TypeBuilder<EdgeCollider2D>& t)
{
    t.Base<Collider2D>().Field("points", &EdgeCollider2D::_points);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points)
{
    // One bad point refuses the whole list and leaves the old shape; an empty list passes.
    if (!std::all_of(points.begin(), points.end(), [](Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }))
    {
        Log::Warning("EdgeCollider2D of \"{}\": points that are not finite are ignored", gameObject().Path());
        return;
    }
    _points = std::move(points);
    ShapeChanged();
}

ColliderShape EdgeCollider2D::MakeShape(Vector2 scale) const
{
    // Scaling a copy keeps _points in object units.
    std::vector<Vector2> scaled = _points;
    for (Vector2& p : scaled)
        p = {p.x * scale.x, p.y * scale.y};
    return ColliderShape::Edge(std::move(scaled));
}

} // namespace Engine
