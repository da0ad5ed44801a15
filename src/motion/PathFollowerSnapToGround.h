#pragma once

#include "motion/PathFollower.h"

#include <cstdint>

namespace Oskelle::Path
{

/// A PathFollower that keeps the walker on the ground below its points: each step casts a ray in space
/// along `directionOfRayCast` from a little before the point and puts the walker at the hit, floating
/// `offsetDistanceToFloatFromGround` above it. The ray meets colliders of the 2D physics in their own planes
/// (Physics2D::GetRayIntersection), so ground along a sideways ray must lie at the walker's depth. The walker
/// is turned upright (its up axis the world's) and facing the horizontal part of the way to its point; a
/// sprite drawn on a child turned -90 degrees about y then faces its way, mirrored when it goes left, without
/// turning edge-on.
class PathFollowerSnapToGround : public PathFollower
{
public:
    static void Bind(Engine::TypeBuilder<PathFollowerSnapToGround>& t);

    /// Sets the ray: its direction (normalized; zero when shorter than 0.00001), how far before the point it
    /// starts, how far above the hit the walker floats, its length, and the one layer (modulo 32) it hits.
    void Init(Engine::Vector3 directionOfRayCast, float offsetDistanceFromPoint, float offsetDistanceToFloatFromGround,
              int maxDistanceForRayCast, int groundLayer);

    /// The ground below the point, raised by the float offset; the point itself, with the error "Ground not
    /// found at ...", when the ray hits nothing.
    Engine::Vector3 ConvertPointIfNeeded(Engine::Vector3 point) override;
    void MoveTo(int pointIndex) override;
    bool IsOnPoint(int pointIndex) override;

private:
    Engine::Vector3 directionOfRayCast{0, -1, 0};
    float offsetDistanceFromPoint = 0;
    int maxDistanceForRayCast = 0;
    std::uint32_t backgroundLayerMask = 0;
    float offsetDistanceToFloatFromGround = 0;
};

} // namespace Oskelle::Path
