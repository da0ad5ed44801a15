#pragma once

#include "engine/math/Math.h"

#include <vector>

namespace Engine
{

enum class ShapeTangentMode
{
    Linear,     ///< straight edges meet at the point; tangents are ignored
    Continuous, ///< smooth through the point: the left tangent mirrors the right one
    Broken,     ///< both tangents are used as they are
};

/// A control point of a shape outline; tangents are offsets from `position` in local units.
struct ShapePoint
{
    Vector2 position;
    ShapeTangentMode mode = ShapeTangentMode::Linear;
    Vector2 leftTangent;  ///< toward the previous point
    Vector2 rightTangent; ///< toward the next point
};

/// A closed outline through control points, joined by cubic curves where tangents are set, filled with a
/// colour. The outline and its triangles are worked out again only after the points change.
class SpriteShape
{
public:
    /// Segments each curved edge is cut into.
    static constexpr int DefaultDetail = 16;

    void SetPoints(std::vector<ShapePoint> points);
    void SetPoint(size_t index, const ShapePoint& point);
    void SetDetail(int segmentsPerCurve);
    const std::vector<ShapePoint>& Points() const { return _points; }

    /// The closed outline in local units, counter-clockwise, without the closing repeat of the first point.
    const std::vector<Vector2>& Outline() const;
    /// Triangles over Outline(), three indices each; empty for fewer than three distinct points.
    const std::vector<int>& Triangles() const;
    Rect LocalBounds() const;

private:
    void Build() const;

    std::vector<ShapePoint> _points;
    int _detail = DefaultDetail;
    mutable bool _dirty = true;
    mutable std::vector<Vector2> _outline;
    mutable std::vector<int> _triangles;
};

/// Ear-clipping triangulation of a simple polygon given in either winding; returns index triples. An outline
/// that crosses itself is cut into a fan with a warning.
std::vector<int> TriangulatePolygon(const std::vector<Vector2>& polygon);

} // namespace Engine
