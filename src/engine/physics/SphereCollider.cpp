/*
 * Finds where a ray first enters a sphere collider, by solving the quadratic for ray and sphere in
 * world space.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(SphereCollider);

void SphereCollider::Bind(TypeBuilder<SphereCollider>& t)
{
    t.Base<Collider3D>().Field("radius", &SphereCollider::radius);
}

std::optional<std::pair<float, Vector3>> SphereCollider::Enter(const Ray& ray) const
{
    const Transform& tr = transform();
    Vector3 scale = tr.lossyScale();
    // The largest absolute scale keeps the shape a sphere; a scale of (1, -3, 2) triples the
    // radius.
    float r = std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    Vector3 c = tr.TransformPoint(center);
    Vector3 toOrigin = ray.origin - c;
    float b = Vector3::Dot(toOrigin, ray.direction);
    float q = toOrigin.SqrLength() - r * r;
    if (q <= 0 || r <= 0)
        return std::nullopt; // starting inside, or no sphere
    // Assumes a direction of length 1. From 5 units away towards a sphere of radius 1: b = -5, q =
    // 24, disc = 1, t = 4.
    float disc = b * b - q;
    if (disc < 0 || b > 0)
        return std::nullopt; // passes by, or points away
    float t = -b - std::sqrt(disc);
    return std::pair{t, (ray.GetPoint(t) - c).Normalized()};
}

} // namespace Engine
