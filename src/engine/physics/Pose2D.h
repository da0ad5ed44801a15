#pragma once

#include "engine/math/Math.h"

namespace Engine
{

class Transform;

/// A scene object's placement as the 2D physics sees it: the world position in the x-y plane, the turn of its
/// up axis in that plane, and its world scale along its own axes. A mirrored object (turned 180 degrees about
/// the vertical axis, or with one negative scale) has a negative x scale rather than a turn of 180 degrees, so
/// turning a character to face the other way does not turn its body.
struct Pose2D
{
    Vector2 position;
    float angle = 0; ///< Degrees, counter-clockwise, in (-180, 180].
    Vector2 scale{1, 1};

    /// From the transform's world position, rotation and scale (the parts that leave the x-y plane are dropped).
    static Pose2D Of(const Transform& transform);

    /// Where a point given in this pose's frame (scaled) lies in the world.
    Vector2 ToWorld(Vector2 local) const;
    /// A placement given in the world, as seen from this pose's position and angle (scale left out).
    Vector2 PointToFrame(Vector2 world) const;
};

/// A transform's local position, rotation and scale as last seen, to tell cheaply that it has not changed.
struct LocalStamp
{
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool valid = false;

    bool Matches(const Transform& transform) const;
    void Take(const Transform& transform);
    void Clear() { valid = false; }
};

/// Angle `degrees` brought into (-180, 180].
float WrapDegrees(float degrees);

/// Whether two placements are the same up to rounding: 1e-5 of position or scale (relative beyond 1 unit),
/// 1e-4 degrees.
bool NearlySame(Vector2 a, Vector2 b);
bool NearlySameAngle(float a, float b);

} // namespace Engine
