#pragma once

#include "engine/world/World.h"

#include <string>
#include <vector>

namespace Testing
{

/// What a test marked, in order: "<tag>@<frame>".
inline std::vector<std::string>& Seen()
{
    static std::vector<std::string> seen;
    return seen;
}

/// Records `tag` with the current frame of the current world.
inline void Mark(const std::string& tag)
{
    Seen().push_back(tag + "@" + std::to_string(Engine::World::Current()->time().frameCount()));
}

} // namespace Testing
