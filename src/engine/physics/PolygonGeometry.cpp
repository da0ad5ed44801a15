/*
 * Splits an outline, convex or not, into convex pieces with few enough points. ConvexPieces drives
 * the work: it cleans the outline, makes it counter-clockwise, returns it whole when it already
 * fits, and otherwise clips ears into triangles, joins neighbours again and drops pieces that are
 * too thin. Corners are copied and never recomputed, which is what lets shared edges be found by
 * exact comparison.
 */
#include "engine/physics/PolygonGeometry.h"

#include <algorithm>

namespace Engine::PolygonGeometry
{

namespace
{

/// Turn at b on the way a -> b -> c: positive left, negative right.
float Turn(Vector2 a, Vector2 b, Vector2 c)
{
    return Vector2::Cross(b - a, c - b);
}

/// Nearly straight, or folding back onto itself: sin of the turn below 1e-4.
bool IsStraight(Vector2 a, Vector2 b, Vector2 c)
{
    // The cross product is both lengths times the sine of the turn, so scaling the limit by the
    // lengths makes the test independent of the outline's size. An edge of length zero gives 0 <=
    // 0 and counts as straight.
    float lengths = (b - a).Length() * (c - b).Length();
    return std::abs(Turn(a, b, c)) <= 1e-4f * lengths;
}

// Needs a, b, c in counter-clockwise order; points on the border count as inside.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

/// Tries to join two counter-clockwise convex pieces along an edge they share.
bool TryMerge(const std::vector<Vector2>& x, const std::vector<Vector2>& y, int maxVertices, float weld,
              std::vector<Vector2>& merged)
{
    size_t nx = x.size(), ny = y.size();
    for (size_t i = 0; i < nx; ++i)
    {
        Vector2 p = x[i], q = x[(i + 1) % nx];
        for (size_t j = 0; j < ny; ++j)
        {
            // Both pieces run counter-clockwise, so an edge they share goes from p to q in x and
            // from q to p in y.
            if (!(y[j] == q && y[(j + 1) % ny] == p))
                continue;
            std::vector<Vector2> joined;
            joined.reserve(nx + ny - 2);
            for (size_t k = 0; k < nx; ++k) // q around x to p
                joined.push_back(x[(i + 1 + k) % nx]);
            for (size_t k = 2; k < ny; ++k) // after p around y to before q
                joined.push_back(y[(j + k) % ny]);
            // Joining can leave p or q on a straight line; cleaning removes them before the
            // vertices are counted.
            joined = CleanOutline(joined, weld);
            if (joined.size() >= 3 && int(joined.size()) <= maxVertices && IsConvex(joined))
            {
                merged = std::move(joined);
                return true;
            }
            return false;
        }
    }
    return false;
}

/// A piece Box2D accepts: no two points welded together, and an area clear of zero.
bool IsSolid(const std::vector<Vector2>& piece, float weld)
{
    for (size_t i = 0; i < piece.size(); ++i)
        for (size_t j = i + 1; j < piece.size(); ++j)
            if ((piece[i] - piece[j]).SqrLength() <= weld * weld)
                return false;
    return TwiceSignedArea(piece) > weld * weld;
}

} // namespace

float TwiceSignedArea(std::span<const Vector2> outline)
{
    float area = 0;
    // A counter-clockwise unit square starting at the origin sums to 0 + 1 + 1 + 0 = 2.
    for (size_t i = 0, n = outline.size(); i < n; ++i)
        area += Vector2::Cross(outline[i], outline[(i + 1) % n]);
    return area;
}

std::vector<Vector2> CleanOutline(std::span<const Vector2> outline, float weld)
{
    std::vector<Vector2> points;
    points.reserve(outline.size());
    for (Vector2 p : outline)
        if (points.empty() || (p - points.back()).SqrLength() > weld * weld)
            points.push_back(p);
    // The outline closes on itself, so trailing points too near the first one go as well; the
    // first one stays.
    while (points.size() > 1 && (points.front() - points.back()).SqrLength() <= weld * weld)
        points.pop_back();

    bool changed = true;
    while (changed && points.size() >= 3)
    {
        changed = false;
        for (size_t i = 0; i < points.size() && points.size() >= 3; ++i)
        {
            size_t n = points.size();
            if (IsStraight(points[(i + n - 1) % n], points[i], points[(i + 1) % n]))
            {
                points.erase(points.begin() + std::ptrdiff_t(i));
                changed = true;
                // The next point has moved into slot i, so that slot is tested again. At i = 0 the
                // unsigned index wraps round and ++i brings it back to 0.
                --i;
            }
        }
    }
    return points;
}

bool IsConvex(std::span<const Vector2> outline)
{
    size_t n = outline.size();
    if (n < 3)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (Turn(outline[i], outline[(i + 1) % n], outline[(i + 2) % n]) <= 0)
            return false;
    return true;
}

std::vector<std::vector<Vector2>> ConvexPieces(std::span<const Vector2> outline, int maxVertices, float weld)
{
    std::vector<Vector2> points = CleanOutline(outline, weld);
    std::vector<std::vector<Vector2>> pieces;
    if (points.size() < 3 || std::abs(TwiceSignedArea(points)) <= weld * weld)
        return pieces;
    // The ear test and TryMerge both rely on counter-clockwise order.
    if (TwiceSignedArea(points) < 0)
        std::reverse(points.begin(), points.end());
    if (IsConvex(points) && int(points.size()) <= maxVertices)
    {
        pieces.push_back(std::move(points));
        return pieces;
    }

    // Ear clipping into triangles.
    std::vector<size_t> ring(points.size());
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = i;
    while (ring.size() >= 3)
    {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i)
        {
            Vector2 a = points[ring[(i + n - 1) % n]], b = points[ring[i]], c = points[ring[(i + 1) % n]];
            if (Turn(a, b, c) <= 0)
                continue;
            bool blocked = false;
            // An ear may hold no other corner, not even on its border. In the L (0,0) (2,0) (2,1)
            // (1,1) (1,2) (0,2) the ear at (0,0) is refused because (1,1) lies on its long side,
            // so the one at (2,0) is clipped first.
            for (size_t k = 0; k < n && !blocked; ++k)
            {
                size_t v = ring[k];
                if (v == ring[(i + n - 1) % n] || v == ring[i] || v == ring[(i + 1) % n])
                    continue;
                Vector2 p = points[v];
                blocked = p != a && p != b && p != c && InTriangle(p, a, b, c);
            }
            if (blocked)
                continue;
            pieces.push_back({a, b, c});
            ring.erase(ring.begin() + std::ptrdiff_t(i));
            clipped = true;
        }
        if (!clipped)
            break; // a self-crossing outline: no ear left
    }

    // Join neighbouring pieces while they stay convex and small enough.
    bool merged = true;
    // The search starts over after each join, since the indices have shifted and the grown piece
    // may fit others. With a small weld and room for four vertices, the L's four triangles end as
    // two quads.
    while (merged)
    {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j)
            {
                std::vector<Vector2> joined;
                if (TryMerge(pieces[i], pieces[j], maxVertices, weld, joined))
                {
                    pieces[i] = std::move(joined);
                    pieces.erase(pieces.begin() + std::ptrdiff_t(j));
                    merged = true;
                }
            }
    }
    // Filtered last, so that a thin triangle still has the chance to become part of a larger
    // piece.
    std::erase_if(pieces, [weld](const std::vector<Vector2>& piece) { return !IsSolid(piece, weld); });
    return pieces;
}

} // namespace Engine::PolygonGeometry
