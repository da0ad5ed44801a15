#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine
{

/// The 32 physics layers: their names and which pairs of layers collide. Every pair collides by default;
/// layer 0 is named "Default", the others are unnamed until set.
class PhysicsLayers
{
public:
    static constexpr int Count = 32;
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;

    PhysicsLayers();

    /// Empty for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    /// -1 for a name no layer has.
    int NameToLayer(std::string_view name) const;
    /// Logs a warning and does nothing for a layer out of range.
    void SetLayerName(int layer, std::string name);
    /// The mask of the named layers; unknown names are skipped.
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

    /// Symmetric: setting (a, b) also sets (b, a).
    void SetCollision(int a, int b, bool collide);
    bool GetCollision(int a, int b) const;
    /// The layers that `layer` collides with.
    std::uint32_t CollisionMask(int layer) const;

    static bool IsValidLayer(int layer) { return layer >= 0 && layer < Count; }

private:
    std::array<std::string, Count> _names;
    std::array<std::uint32_t, Count> _matrix;
};

} // namespace Engine
