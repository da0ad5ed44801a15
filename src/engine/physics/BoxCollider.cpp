#include "engine/physics/BoxCollider.h"

#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <limits>

namespace Engine
{

ENGINE_REGISTER_TYPE(BoxCollider);

void BoxCollider::Bind(TypeBuilder<BoxCollider>& t) { t.Base<Collider3D>().Field("size", &BoxCollider::size); }

std::optional<std::pair<float, Vector3>> BoxCollider::Enter(const Ray& ray) const
{
    const Transform& tr = transform();
    Vector3 scale = tr.lossyScale();
    if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f || std::abs(scale.z) < 1e-6f)
        return std::nullopt;
    // In the object's own units the box is axis-aligned, and the distance along the ray stays the world one: the
    // local ray's direction is the world unit direction taken through the inverse transform.
    Vector3 origin = tr.InverseTransformPoint(ray.origin) - center;
    Vector3 direction = tr.InverseTransformVector(ray.direction);
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float half[3] = {std::abs(size.x) / 2, std::abs(size.y) / 2, std::abs(size.z) / 2};
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (std::abs(d[i]) < 1e-12f)
        {
            if (o[i] < -half[i] || o[i] > half[i])
                return std::nullopt;
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i];
        float t1 = (half[i] - o[i]) / d[i];
        float s = -1;
        if (t0 > t1)
            std::swap(t0, t1), s = 1;
        if (t0 > enter)
            enter = t0, axis = i, side = s;
        exit = std::min(exit, t1);
        if (enter > exit)
            return std::nullopt;
    }
    if (axis < 0 || enter < 0)
        return std::nullopt; // parallel to no face, or starting inside
    Vector3 local;
    (axis == 0 ? local.x : axis == 1 ? local.y : local.z) = side;
    // Normals go through the inverse transpose: divide by the scale, then turn.
    Vector3 normal = tr.TransformDirection(Vector3{local.x / scale.x, local.y / scale.y, local.z / scale.z});
    return std::pair{enter, normal.Normalized()};
}

} // namespace Engine
