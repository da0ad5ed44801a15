#pragma once

#include "leveldata/LevelData.h"

#include <string>

namespace Oskelle
{

/// Draws a level's task tree as a Graphviz DOT graph, for designers to look at a level's logic: one box
/// (cluster) per task nested like the tree, its states inside (the current one filled, the previous one
/// dashed, tags under the ID), and its transitions as arrows: solid for event transitions, dashed for
/// automatic ones, with both heads for mutual ones, labelled with priority and conditions. A reverse that
/// settling never takes (an automatic mutual transition whose two conditions are not set and different) is
/// red; states that transitions name but the task lacks are red boxes with a question mark.
class LevelDataDot
{
public:
    /// The whole DOT text; `title` names the graph (the level's name when empty).
    static std::string Write(const LevelData& level, std::string_view title = {});
};

} // namespace Oskelle
