#pragma once

#include "engine/math/Math.h"

#include <limits>
#include <optional>

namespace Engine
{

/// A half-line in space: an origin and a unit direction (normalised on construction; zero stays zero).
/// Cameras give one through a screen point; the 2D physics answers where it meets the scene.
struct Ray
{
    Vector3 origin;
    Vector3 direction{0, 0, 1};

    constexpr Ray() = default;
    Ray(Vector3 origin_, Vector3 direction_) : origin(origin_), direction(direction_.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    /// The distance along the ray at which it meets the plane z = planeZ; none when the ray runs parallel to
    /// the plane or points away from it. A ray starting on the plane meets it at 0.
    std::optional<float> DistanceToPlaneZ(float planeZ = 0) const
    {
        float gap = planeZ - origin.z;
        if (gap == 0)
            return 0.0f;
        if (std::abs(direction.z) < 1e-6f)
            return std::nullopt;
        float t = gap / direction.z;
        if (t < 0)
            return std::nullopt;
        return t;
    }

    /// Where the ray meets the plane z = planeZ, within maxDistance of its origin: the point the 2D physics
    /// is asked about for a ray from a camera through a screen point.
    std::optional<Vector2> PointOnPlaneZ(float planeZ = 0,
                                         float maxDistance = std::numeric_limits<float>::infinity()) const
    {
        std::optional<float> t = DistanceToPlaneZ(planeZ);
        if (!t || *t > maxDistance)
            return std::nullopt;
        return GetPoint(*t).xy();
    }
};

} // namespace Engine
