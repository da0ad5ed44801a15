#pragma once

#include "engine/math/Math.h"

#include <span>
#include <vector>

namespace Engine::PolygonGeometry
{

/// Twice the signed area: positive for a counter-clockwise outline.
float TwiceSignedArea(std::span<const Vector2> outline);

/// The outline without repeated points (closer than `weld`, the last against the first too) and without
/// vertices on a straight line between their neighbours. Fewer than three points when nothing is left.
std::vector<Vector2> CleanOutline(std::span<const Vector2> outline, float weld);

/// Whether a counter-clockwise outline turns left at every vertex.
bool IsConvex(std::span<const Vector2> outline);

/// Convex pieces, each counter-clockwise with at most `maxVertices` points, that together cover a simple
/// outline of either winding. Degenerate input gives no pieces; a self-crossing outline gives the pieces found
/// before the crossing stopped the split.
std::vector<std::vector<Vector2>> ConvexPieces(std::span<const Vector2> outline, int maxVertices, float weld);

} // namespace Engine::PolygonGeometry
