/*
 * Stores the layer names and a collision matrix with one 32-bit row per layer, where bit b of row
 * a says that a and b collide. Layer numbers are range-checked before they index an array or shift
 * a bit.
 */
#include "engine/physics/PhysicsLayers.h"

#include "engine/core/Log.h"

namespace Engine
{

PhysicsLayers::PhysicsLayers()
{
    _names[0] = "Default";
    _matrix.fill(AllLayers);
}

const std::string& PhysicsLayers::LayerToName(int layer) const
{
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return IsValidLayer(layer) ? _names[layer] : none;
}

int PhysicsLayers::NameToLayer(std::string_view name) const
{
    // Unnamed layers hold empty strings, so without this test an empty name would match the first
    // of them.
    if (name.empty())
        return -1;
    for (int i = 0; i < Count; ++i)
        if (_names[i] == name)
            return i;
    return -1;
}

void PhysicsLayers::SetLayerName(int layer, std::string name)
{
    if (!IsValidLayer(layer))
    {
        Log::Warning("Physics layer {} does not exist; its name stays unset", layer);
        return;
    }
    _names[layer] = std::move(name);
}

std::uint32_t PhysicsLayers::GetMask(std::initializer_list<std::string_view> names) const
{
    std::uint32_t mask = 0;
    for (std::string_view n : names)
        if (int layer = NameToLayer(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide)
{
    if (!IsValidLayer(a) || !IsValidLayer(b))
    {
        Log::Warning("Physics layers {} and {}: no such layer pair; the collision matrix is unchanged", a, b);
        return;
    }
    if (collide)
    {
        // Both rows are written so that GetCollision and CollisionMask agree whichever layer is
        // asked: pair (1, 3) sets bit 3 of row 1 and bit 1 of row 3.
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    }
    else
    {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
}

bool PhysicsLayers::GetCollision(int a, int b) const
{
    return IsValidLayer(a) && IsValidLayer(b) && (_matrix[a] >> b & 1u) != 0;
}

std::uint32_t PhysicsLayers::CollisionMask(int layer) const
{
    return IsValidLayer(layer) ? _matrix[layer] : 0;
}

} // namespace Engine
