#pragma once

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

#include <optional>

namespace Engine
{

class Collider3D;
template <typename T> class TypeBuilder;

/// Where a ray met a 3D collider. Reads as false when nothing was hit.
struct RaycastHit
{
    Ref<Collider3D> collider;
    /// The world point on the collider's surface.
    Vector3 point;
    /// The surface's outward direction there, unit length.
    Vector3 normal;
    /// Along the ray from its origin, world units.
    float distance = 0;

    explicit operator bool() const { return collider.IsAlive(); }
    /// The collider's object, or null.
    GameObject* gameObject() const;
};

/// Base of the 3D colliders: shapes that rays from a camera find (what a touch on a solid-looking object hits),
/// with no contacts and no bodies. A collider is found while the component is live; its layer is its object's.
/// Shapes are in the object's own units and follow its transform (position, rotation and scale) as it is at the
/// moment of the question.
class Collider3D : public Component
{
public:
    /// The shape's centre in the object's own units.
    Vector3 center;

    static void Bind(TypeBuilder<Collider3D>& t);
    ~Collider3D() override;

    /// Where `ray` first enters the shape within `maxDistance`; none when it misses or starts inside.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The distance along `ray` (unit direction, world units) at which it enters the shape, with the outward
    /// normal there; none when it misses or starts inside.
    virtual std::optional<std::pair<float, Vector3>> Enter(const Ray& ray) const = 0;

private:
    friend class Physics3D;
    int _liveIndex = -1;
};

} // namespace Engine
