/*
 * Keeps one program-wide list of layer names and turns a name into its position there, which is
 * the drawing rank.
 */
#include "engine/render/SortingLayers.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <set>

namespace Engine
{
namespace
{

std::vector<std::string>& LayerNames()
{
    static std::vector<std::string> names{"Default"};
    return names;
}

} // namespace

void SortingLayers::Set(std::vector<std::string> names)
{
    // {"Back", "Front"} becomes Default, Back, Front, so "Front" ranks 2; a list that names
    // "Default" keeps its own order.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    LayerNames() = std::move(names);
}

const std::vector<std::string>& SortingLayers::Names()
{
    return LayerNames();
}

int SortingLayers::Rank(const std::string& name)
{
    const auto& names = LayerNames();
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        return int(it - names.begin());
    // Outlives calls to Set, so a name is reported once per run.
    static std::set<std::string> reported;
    if (reported.insert(name).second)
        Log::Warning("Unknown sorting layer {}, drawn as Default", name);
    return int(std::find(names.begin(), names.end(), "Default") - names.begin());
}

} // namespace Engine
