#pragma once

#include "engine/physics/Collider3D.h"

namespace Engine
{

/// A sphere of `radius` around `center`; the largest of the object's world scales stretches it.
class SphereCollider final : public Collider3D
{
public:
    float radius = 0.5f;

    static void Bind(TypeBuilder<SphereCollider>& t);

protected:
    std::optional<std::pair<float, Vector3>> Enter(const Ray& ray) const override;
};

} // namespace Engine
