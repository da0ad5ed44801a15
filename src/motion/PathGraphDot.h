#pragma once

#include "motion/PathFinder.h"

#include <string>
#include <string_view>
#include <vector>

namespace Oskelle::Path
{

/// Draws path graphs as a Graphviz DOT graph for level designers: each node a circle at its world position
/// (pinned, so the picture keeps the scene's layout), labelled with its ID; each two-way path a line and each
/// one-way path an arrow from A to B, labelled with its cost, in the graph's own colour. Paths that name a
/// node the graph lacks end at a red question mark; nodes no search can reach for a repeated ID are dashed.
/// Render with `dot -Tsvg`, which the "layout" attribute hands to neato.
class PathGraphDot
{
public:
    /// The whole DOT text for the graphs (each named above its nodes after the PathFinder's object); `title`
    /// names the drawing. World units are drawn an inch apart.
    static std::string Write(const std::vector<PathFinder*>& graphs, std::string_view title);
};

} // namespace Oskelle::Path
