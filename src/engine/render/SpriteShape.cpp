/*
 * Turns control points into a closed outline, and the outline into triangles. Setters only store
 * values and mark the result dirty; the next read of the outline, triangles or bounds rebuilds
 * both lists together. The rebuild samples curved edges, drops repeated points, makes the winding
 * counter-clockwise and then clips ears. Returned references point into the cached lists, so a
 * later rebuild changes what they show.
 */
#include "engine/render/SpriteShape.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Engine
{
namespace
{

// Shoelace sum, positive for counter-clockwise order. The index j trails i and starts at the last
// point, so the closing edge is counted. The square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives
// 1.
float SignedArea(const std::vector<Vector2>& p)
{
    float area = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        area += Vector2::Cross(p[j], p[i]);
    return area * 0.5f;
}

// Needs a, b, c in counter-clockwise order, since the point must lie on the left of each edge.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    // Inclusive of edges, so a point on an edge blocks the ear (keeps triangles from overlapping).
    return Vector2::Cross(b - a, p - a) >= 0 && Vector2::Cross(c - b, p - b) >= 0 && Vector2::Cross(a - c, p - c) >= 0;
}

Vector2 Bezier(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float t)
{
    float u = 1 - t;
    return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
}

} // namespace

std::vector<int> TriangulatePolygon(const std::vector<Vector2>& polygon)
{
    std::vector<int> triangles;
    size_t n = polygon.size();
    if (n < 3)
        return triangles;
    std::vector<int> remaining(n);
    for (size_t i = 0; i < n; ++i)
        remaining[i] = int(i);
    // Only the index order is reversed, so the triples still refer to the caller's polygon.
    if (SignedArea(polygon) < 0)
        std::reverse(remaining.begin(), remaining.end());

    size_t guard = 0;
    while (remaining.size() > 3)
    {
        size_t count = remaining.size();
        bool clipped = false;
        for (size_t i = 0; i < count; ++i)
        {
            int ia = remaining[(i + count - 1) % count], ib = remaining[i], ic = remaining[(i + 1) % count];
            Vector2 a = polygon[ia], b = polygon[ib], c = polygon[ic];
            // With the ring counter-clockwise, a positive value is a left turn, a convex corner
            // that may be an ear.
            float turn = Vector2::Cross(b - a, c - b);
            if (turn <= 1e-9f)
            {
                if (std::abs(turn) <= 1e-9f)
                {
                    // A point on a straight line adds nothing; drop it.
                    remaining.erase(remaining.begin() + long(i));
                    clipped = true;
                    break;
                }
                continue; // reflex corner
            }
            bool blocked = false;
            // Points placed exactly on a corner are skipped, because the inclusive triangle test
            // would count them as inside and block the ear.
            for (int other : remaining)
                if (other != ia && other != ib && other != ic && polygon[other] != a && polygon[other] != b &&
                    polygon[other] != c && InTriangle(polygon[other], a, b, c))
                {
                    blocked = true;
                    break;
                }
            if (blocked)
                continue;
            triangles.insert(triangles.end(), {ia, ib, ic});
            // Positions shift after the removal, so the scan starts again from the front. A square
            // gives 3, 0, 1 first and leaves 1, 2, 3 as the last triangle.
            remaining.erase(remaining.begin() + long(i));
            clipped = true;
            break;
        }
        // Without an ear to clip the loop could not shrink the ring. The rest is fanned from its
        // first point: four left give 0, 1, 2 and 0, 2, 3.
        if (!clipped || ++guard > n * n)
        {
            Log::Warning("Shape outline crosses itself; filled as a fan");
            for (size_t i = 1; i + 1 < remaining.size(); ++i)
                triangles.insert(triangles.end(), {remaining[0], remaining[i], remaining[i + 1]});
            return triangles;
        }
    }
    if (remaining.size() == 3)
        triangles.insert(triangles.end(), {remaining[0], remaining[1], remaining[2]});
    return triangles;
}

void SpriteShape::SetPoints(std::vector<ShapePoint> points)
{
    _points = std::move(points);
    _dirty = true;
}

void SpriteShape::SetPoint(size_t index, const ShapePoint& point)
{
    if (index >= _points.size())
    {
        Log::Error("Shape point {} is out of range ({} points)", index, _points.size());
        return;
    }
    _points[index] = point;
    _dirty = true;
}

void SpriteShape::SetDetail(int segmentsPerCurve)
{
    _detail = std::clamp(segmentsPerCurve, 1, 256);
    _dirty = true;
}

const std::vector<Vector2>& SpriteShape::Outline() const
{
    if (_dirty)
        Build();
    return _outline;
}

const std::vector<int>& SpriteShape::Triangles() const
{
    if (_dirty)
        Build();
    return _triangles;
}

Rect SpriteShape::LocalBounds() const
{
    const auto& outline = Outline();
    if (outline.empty())
        return {};
    Vector2 lo = outline[0], hi = outline[0];
    for (Vector2 p : outline)
    {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SpriteShape::Build() const
{
    _dirty = false;
    _outline.clear();
    _triangles.clear();
    size_t n = _points.size();
    for (size_t i = 0; i < n; ++i)
    {
        const ShapePoint& from = _points[i];
        const ShapePoint& to = _points[(i + 1) % n];
        auto add = [&](Vector2 p)
        {
            // Compares squared lengths, so points within about 1e-6 of the previous one are
            // dropped and make no zero-length edge.
            if (_outline.empty() || (p - _outline.back()).SqrLength() > 1e-12f)
                _outline.push_back(p);
        };
        add(from.position);
        bool curvedOut = from.mode != ShapeTangentMode::Linear && from.rightTangent.SqrLength() > 0;
        // A Continuous point arrives along its negated right tangent; its stored left tangent is
        // not read.
        Vector2 inTangent = to.mode == ShapeTangentMode::Continuous ? -to.rightTangent : to.leftTangent;
        bool curvedIn = to.mode != ShapeTangentMode::Linear && inTangent.SqrLength() > 0;
        if (!curvedOut && !curvedIn)
            continue;
        // A side without a tangent puts its control point on the end point itself, so one curved
        // end is enough to bend the edge.
        Vector2 p1 = from.position + (curvedOut ? from.rightTangent : Vector2{});
        Vector2 p2 = to.position + (curvedIn ? inTangent : Vector2{});
        // Both ends are left out: the start was just added and the end is added by the next edge.
        // A detail of 4 samples t at 0.25, 0.5 and 0.75; a detail of 1 leaves a straight edge.
        for (int s = 1; s < _detail; ++s)
            add(Bezier(from.position, p1, p2, to.position, float(s) / float(_detail)));
    }
    // The add step compares only with the previous point, so repeats of the first point at the
    // closing end are removed here.
    while (_outline.size() > 1 && (_outline.back() - _outline.front()).SqrLength() <= 1e-12f)
        _outline.pop_back();
    // One or two points stay in the outline, so the bounds still cover them though there are no
    // triangles.
    if (_outline.size() < 3)
        return;
    // Must come before triangulation, as the indices refer to the stored order.
    if (SignedArea(_outline) < 0)
        std::reverse(_outline.begin(), _outline.end());
    _triangles = TriangulatePolygon(_outline);
}

} // namespace Engine
