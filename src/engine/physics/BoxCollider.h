#pragma once

#include "engine/physics/Collider3D.h"

namespace Engine
{

/// A box of `size` (full edge lengths, in the object's own units) around `center`, turned and stretched with its
/// object.
class BoxCollider final : public Collider3D
{
public:
    Vector3 size{1, 1, 1};

    static void Bind(TypeBuilder<BoxCollider>& t);

protected:
    std::optional<std::pair<float, Vector3>> Enter(const Ray& ray) const override;
};

} // namespace Engine
