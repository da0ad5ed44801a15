#pragma once

#include "engine/math/Math.h"

#include <string>

namespace Oskelle
{

/// An item held in the inventory. A plain record, saved with the level data.
struct HoldItem
{
    /// Path of the item's task.
    std::string path;
    /// Tint of the item's icon.
    Engine::Color color;
    std::string iconfileName;

    bool operator==(const HoldItem&) const = default;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("path", self.path);
        field("color", self.color);
        field("iconfileName", self.iconfileName);
    }
};

} // namespace Oskelle
