#pragma once

#include <string>
#include <vector>

namespace Engine
{

/// The project's sorting layers, drawn in list order (the first at the back). "Default" always exists.
class SortingLayers
{
public:
    /// Replaces the list; "Default" is put first when it is not named.
    static void Set(std::vector<std::string> names);
    static const std::vector<std::string>& Names();
    /// The drawing rank of a layer; an unknown name is logged once and drawn as "Default".
    static int Rank(const std::string& name);
};

} // namespace Engine
