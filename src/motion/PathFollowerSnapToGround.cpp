/*
 * Moves a walker over the ground in two stages each step: a flat step toward the point, then a ray
 * cast that sets the height. MoveTo and IsOnPoint both go through ConvertPointIfNeeded, so
 * movement and arrival are measured against the same snapped positions. The ray settings have to
 * be in place first, because the default length and layer mask are zero.
 */
#include "motion/PathFollowerSnapToGround.h"

#include "engine/math/Ray.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/PathLog.h"

namespace Oskelle::Path
{

ENGINE_REGISTER_TYPE(PathFollowerSnapToGround);

void PathFollowerSnapToGround::Bind(Engine::TypeBuilder<PathFollowerSnapToGround>& t)
{
    t.Base<PathFollower>()
        .Field("directionOfRayCast", &PathFollowerSnapToGround::directionOfRayCast)
        .Field("offsetDistanceFromPoint", &PathFollowerSnapToGround::offsetDistanceFromPoint)
        .Field("maxDistanceForRayCast", &PathFollowerSnapToGround::maxDistanceForRayCast)
        .Field("backgroundLayerMask", &PathFollowerSnapToGround::backgroundLayerMask)
        .Field("offsetDistanceToFloatFromGround", &PathFollowerSnapToGround::offsetDistanceToFloatFromGround);
}

void PathFollowerSnapToGround::Init(Engine::Vector3 direction, float offsetFromPoint, float offsetToFloat,
                                    int maxDistance, int groundLayer)
{
    directionOfRayCast = direction.Normalized();
    offsetDistanceFromPoint = offsetFromPoint;
    offsetDistanceToFloatFromGround = offsetToFloat;
    maxDistanceForRayCast = maxDistance;
    // The double modulo keeps the shift within 0 to 31 for negative numbers too: layer 33 gives
    // bit 1 and layer -1 gives bit 31.
    backgroundLayerMask = 1u << (((groundLayer % 32) + 32) % 32);
}

Engine::Vector3 PathFollowerSnapToGround::ConvertPointIfNeeded(Engine::Vector3 point)
{
    // The hit distance counts from this origin, so the offset uses up part of the ray's length.
    // With direction (0, -1, 0), a point at y 5 and an offset of 1, the ray starts at y 6; a hit
    // at distance 4 is ground at y 2, and a float offset of 0.5 returns y 2.5.
    const Engine::Vector3 origin = point - directionOfRayCast * offsetDistanceFromPoint;
    const Engine::Ray ray(origin, directionOfRayCast);
    const float distance = static_cast<float>(maxDistanceForRayCast);
    if (Engine::RaycastHit2D hit = Engine::Physics2D::GetRayIntersection(ray, distance, backgroundLayerMask))
        return ray.GetPoint(hit.distance) - directionOfRayCast * offsetDistanceToFloatFromGround;
    PathLog::Error("Ground not found at {}. Could not snap to ground properly! Raycast origin: {} raycast "
                   "direction:{} Distance of raycase:{}",
                   PathLog::Text(point), PathLog::Text(origin), PathLog::Text(directionOfRayCast), distance);
    return point;
}

void PathFollowerSnapToGround::MoveTo(int pointIndex)
{
    Engine::Transform* t = _transform.Get();
    if (!t || pointIndex < 0 || pointIndex > EndIndex())
        return;
    Engine::Vector3 current = t->position();
    Engine::Vector3 target = pointsToFollow[pointIndex];
    // Upright: the up axis stays the world's, so the walker faces the horizontal part of the way to the point.
    Engine::Vector3 facing = target - current;
    facing.y = 0;
    // Straight above or below the point no horizontal direction is left to look along, so the last
    // rotation stays.
    if (facing.SqrLength() > 1e-12f)
        t->SetRotation(Engine::Quaternion::LookRotation(facing, Engine::Vector3::Up()));
    // The ray's axis is left to the ground: the target keeps the walker's own coordinate along it.
    const Engine::Vector3& d = directionOfRayCast;
    // At most one axis is replaced, the first non-zero one in the order x, y, z. With a downward
    // ray, a walker at (0, 2, 0), a point at (3, 5, 0) and a step of 0.5, the target becomes (3,
    // 2, 0) and the step ends at (0.5, 2, 0), so none of its length goes into climbing.
    if (d.x != 0)
        target.x = current.x;
    else if (d.y != 0)
        target.y = current.y;
    else if (d.z != 0)
        target.z = current.z;
    // Snapping comes after the step, so a slope changes the height without shortening the
    // horizontal advance. When the ray misses, the walker still moves, at its present height.
    t->SetPosition(ConvertPointIfNeeded(StepToward(current, target, StepLength())));
}

bool PathFollowerSnapToGround::IsOnPoint(int pointIndex)
{
    Engine::Transform* t = _transform.Get();
    if (!t || pointIndex < 0 || pointIndex > EndIndex())
        return false;
    // The point is snapped before measuring, since the walker stands on the ground while the point
    // may lie well above it and would otherwise never count as reached.
    return (t->position() - ConvertPointIfNeeded(pointsToFollow[pointIndex])).SqrLength() < 0.1f;
}

} // namespace Oskelle::Path
