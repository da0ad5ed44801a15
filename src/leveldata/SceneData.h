#pragma once

#include "engine/math/Math.h"

#include <string>

namespace Oskelle
{

/// The player's placement in one scene of a level. A plain record, saved with the level data.
struct SceneData
{
    /// At most one entry per scene in a level's list.
    std::string sceneName;
    /// The main player's position relative to its parent.
    Engine::Vector3 playerLocalPosition;
    /// The main player's scale; its sign gives the facing.
    Engine::Vector3 playerLocalScale;
    /// World position of the level's touch marker.
    Engine::Vector3 touchPos;

    bool operator==(const SceneData&) const = default;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("sceneName", self.sceneName);
        field("playerLocalPosition", self.playerLocalPosition);
        field("playerLocalScale", self.playerLocalScale);
        field("touchPos", self.touchPos);
    }
};

} // namespace Oskelle
