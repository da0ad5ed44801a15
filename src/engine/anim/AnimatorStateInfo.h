#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine
{

class AnimatorPlayer;

/// What the animation state-machine player tells state hooks about one state of one layer: filled by the
/// player when a state is entered, updated or left, and good for the call it is handed to.
struct AnimatorStateInfo
{
    /// The state's own name ("Walk").
    std::string name;
    /// The layer's name, ".", and the state's name ("Base Layer.Walk").
    std::string fullPath;
    /// Free text set on the state in the controller; empty when none.
    std::string tag;
    /// AnimatorHash of `name` and of `fullPath`.
    std::int32_t nameHash = 0;
    std::int32_t fullPathHash = 0;
    /// Played time in lengths of the clip: 0 at the start, 1 at the end of the first pass, above 1 when looping.
    float normalizedTime = 0;
    /// Length of one pass in seconds at speed 1.
    float length = 0;
    /// The state's speed times its speed multiplier.
    float speed = 1;
    bool loop = false;

    /// The state-name test of state hooks: true for the state's name or its full path.
    bool IsName(std::string_view stateName) const { return stateName == name || stateName == fullPath; }
    bool IsTag(std::string_view stateTag) const { return stateTag == tag; }
};

} // namespace Engine
