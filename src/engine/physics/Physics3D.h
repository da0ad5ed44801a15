#pragma once

#include "engine/math/Ray.h"
#include "engine/physics/Collider3D.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Engine
{

/// Ray questions to the 3D colliders of the running world (World::Current()). There are no 3D bodies or
/// contacts: the colliders only stand where rays should find something. Layer masks as for Physics2D (bit n:
/// layer n).
class Physics3D
{
public:
    /// Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t DefaultRaycastLayers = ~(1u << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The collider the ray enters first within `maxDistance`; a ray starting inside a collider does not find it.
    /// Among colliders entered at the same distance, the one that became live first.
    static RaycastHit Raycast(const Ray& ray, float maxDistance = Infinity,
                              std::uint32_t layerMask = DefaultRaycastLayers);
    /// Every collider the ray enters, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Infinity,
                                              std::uint32_t layerMask = DefaultRaycastLayers);

private:
    friend class Collider3D;
    static void Add(Collider3D& collider);
    static void Remove(Collider3D& collider);
};

} // namespace Engine
