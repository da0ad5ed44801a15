#pragma once

#include "leveldata/StateHistory.h"

#include <string>
#include <vector>

namespace Oskelle
{

/// A data asset for level-editing tools: recorded histories and named groups of scene objects. The game
/// has no behaviour for it. Scene objects are kept as their hierarchy paths (object names from the top,
/// joined with "/"), the form in which an asset file can name them.
struct DebugData
{
    struct Group
    {
        std::string name;
        std::vector<std::string> goList;

        bool operator==(const Group&) const = default;

        template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
        {
            field("name", self.name);
            field("goList", self.goList);
        }
    };

    std::vector<StateHistory> historyList;
    std::vector<Group> groupList;

    bool operator==(const DebugData&) const = default;

    template <typename Self, typename Field> static void Fields(Self& self, Field&& field)
    {
        field("historyList", self.historyList);
        field("groupList", self.groupList);
    }
};

} // namespace Oskelle
