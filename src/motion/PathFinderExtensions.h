#pragma once

#include "motion/PathFollowerUtility.h"

namespace Oskelle::Path
{

/// The two route requests that give world points rather than nodes, for followers and game code.
class PathFinderExtensions
{
public:
    /// The route between two node IDs as points, converted by `pathType`. An ID of -1 logs the error "Could
    /// not find path between <start> and <end>" and delivers none; so does a route of no nodes. A route of one
    /// node gives none as a straight path and that node's position as a curve.
    static void FindShortestPathOfPoints(PathFinder& manager, std::int32_t startNodeID, std::int32_t endNodeID,
                                         PathLineType pathType, Execution executionType, PointsCallback OnPathFound)
    {
        PathFollowerUtility::FindShortestPathOfPoints_Internal(manager, startNodeID, endNodeID, pathType, executionType,
                                                               std::move(OnPathFound));
    }
    /// The route between the nodes nearest to two points, from `startPoint` to `endPoint`. With Intermediate
    /// and Complex each end of the route is first moved onto the graph's closest point to the point asked for.
    static void FindShortestPathOfPoints(PathFinder& manager, Engine::Vector3 startPoint, Engine::Vector3 endPoint,
                                         PathLineType pathType, Execution executionType, SearchMode searchMode,
                                         PointsCallback OnPathFound)
    {
        PathFollowerUtility::FindShortestPathOfPoints_Internal(manager, startPoint, endPoint, pathType, executionType,
                                                               searchMode, std::move(OnPathFound));
    }
};

} // namespace Oskelle::Path
