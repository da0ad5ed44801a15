/*
 * Keeps a collider's outline as a list of point paths and turns it into a polygon ColliderShape.
 * The setters that take points refuse a list with a value that is not finite, leaving the old
 * paths alone, and call ShapeChanged after storing. MakeShape scales a copy, so the stored points
 * stay unscaled.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
bool AllFinite(const std::vector<Vector2>& points)
{
    return std::all_of(points.begin(), points.end(),
                       [](Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}
} // namespace

void PolygonCollider2D::Bind(TypeBuilder<PolygonCollider2D>& t)
{
    t.Base<Collider2D>().Field("paths", &PolygonCollider2D::_paths);
}

std::vector<Vector2> PolygonCollider2D::GetPath(std::size_t index) const
{
    return index < _paths.size() ? _paths[index] : std::vector<Vector2>{};
}

void PolygonCollider2D::SetPath(std::size_t index, std::vector<Vector2> points)
{
    // An index equal to the count is allowed and appends: with 2 paths, index 2 adds a third and
    // index 3 is refused.
    if (index > _paths.size())
    {
        Log::Warning("PolygonCollider2D of \"{}\" has {} paths; path {} cannot be set", gameObject().Path(),
                     _paths.size(), index);
        return;
    }
    if (!AllFinite(points))
    {
        Log::Warning("PolygonCollider2D of \"{}\": points that are not finite are ignored", gameObject().Path());
        return;
    }
    if (index == _paths.size())
        _paths.emplace_back();
    _paths[index] = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::SetPathCount(std::size_t count)
{
    // Growing adds empty paths; shrinking drops the last ones.
    _paths.resize(count);
    ShapeChanged();
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points)
{
    if (!AllFinite(points))
    {
        Log::Warning("PolygonCollider2D of \"{}\": points that are not finite are ignored", gameObject().Path());
        return;
    }
    // Replaces all existing paths with this single one.
    _paths.assign(1, std::move(points));
    ShapeChanged();
}

ColliderShape PolygonCollider2D::MakeShape(Vector2 scale) const
{
    ColliderShape shape{.type = ShapeType::Polygon};
    shape.paths = _paths;
    for (auto& path : shape.paths)
        for (Vector2& p : path)
            p = {p.x * scale.x, p.y * scale.y};
    return shape;
}

} // namespace Engine
