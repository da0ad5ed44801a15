#pragma once

#include "engine/math/Math.h"
#include "motion/PathFinder.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Engine
{
class Transform;
}

namespace Oskelle::Path
{

class PathFollower;
class PathFollowerSnapToGround;

/// An entry of a route being turned into points: a node (standing for its world position) or a point.
struct PathPoint
{
    const Node* node = nullptr;
    Engine::Vector3 point;

    Engine::Vector3 Position() const { return node ? node->GetPosition() : point; }
};

/// Receives the points of a route, or null when there is none.
using PointsCallback = std::function<void(const std::vector<Engine::Vector3>* points)>;

/// Class-level helpers shared by the path requests and the followers: the point requests behind
/// PathFinderExtensions, the conversions of routes into points, projections onto the graph, and attaching,
/// starting and removing followers on any transform.
class PathFollowerUtility
{
public:
    /// Node-to-node request (see PathFinderExtensions).
    static void FindShortestPathOfPoints_Internal(PathFinder& manager, std::int32_t startNodeID, std::int32_t endNodeID,
                                                  PathLineType pathType, Execution executionType,
                                                  PointsCallback OnPathFound);
    /// Point-to-point request (see PathFinderExtensions).
    static void FindShortestPathOfPoints_Internal(PathFinder& manager, Engine::Vector3 startPoint,
                                                  Engine::Vector3 endPoint, PathLineType pathType,
                                                  Execution executionType, SearchMode searchMode,
                                                  PointsCallback OnPathFound);

    /// The positions in order; none for fewer than two entries (or none).
    static std::optional<std::vector<Engine::Vector3>> GetStraightPathPoints(const std::vector<PathPoint>* nodePoints);
    /// A uniform Catmull-Rom curve through the positions, 19 points a span between the first and the last
    /// position; two entries or fewer as they are (none: an empty list).
    static std::vector<Engine::Vector3> GetCatmullRomCurvePathPoints(const std::vector<PathPoint>* nodePoints);
    /// The uniform Catmull-Rom spline between p1 (t = 0) and p2 (t = 1).
    static Engine::Vector3 ComputeCatmullRom(Engine::Vector3 p0, Engine::Vector3 p1, Engine::Vector3 p2,
                                             Engine::Vector3 p3, float t);
    /// The point nearest to `pos` on the node or on the paths that end at it; `pathID` is the path it lies
    /// on, -1 for the node itself (and for an unknown node, where the result is `pos`).
    static Engine::Vector3 GetClosestPointOnAnyPath(std::int32_t nodeID, PathFinder& manager, Engine::Vector3 pos,
                                                    std::int32_t& pathID);
    /// The point of segment A-B nearest to `vPt`; `isOnExtremities` when that is an end (also for a segment
    /// of no length, which gives A).
    static Engine::Vector3 ComputeClosestPointFromPointToLine(Engine::Vector3 vPt, Engine::Vector3 vLinePt0,
                                                              Engine::Vector3 vLinePt1, bool& isOnExtremities);

    /// The PathFollower on the transform's object, added when there is none.
    static PathFollower* CreateOrGet(Engine::Transform& transform);
    /// The PathFollowerSnapToGround on the transform's object (added when there is none), set up by Init.
    static PathFollowerSnapToGround* CreateWithSnapToGround(Engine::Transform& transform,
                                                            Engine::Vector3 directionOfRayCast,
                                                            float offsetDistanceFromPoint,
                                                            float offsetDistanceToFloatFromGround,
                                                            int maxDistanceForRayCast, int groundLayer);
    /// Starts a walk of `points` (none: an error) with the follower of CreateOrGet; returns the follower.
    static PathFollower* FollowPath(Engine::Transform& transform, const std::vector<Engine::Vector3>* points,
                                    float moveSpeed);
    static PathFollower* FollowPathWithGroundSnap(Engine::Transform& transform,
                                                  const std::vector<Engine::Vector3>* points, float moveSpeed,
                                                  Engine::Vector3 directionOfRayCast,
                                                  float offsetDistanceToFloatFromGround, int groundGameObjectLayer,
                                                  float offsetDistanceFromPoint, int maxDistanceForRayCast);
    static void StopFollowing(Engine::Transform& transform);
    /// Stops the object's PathFollower and removes it (at once, or at the end of the frame when this is
    /// asked from inside its own walk).
    static void Stop(Engine::Transform& transform);

private:
    static std::optional<std::vector<Engine::Vector3>> Convert(PathLineType pathType,
                                                               const std::vector<PathPoint>& entries);
    static void Deliver(const PointsCallback& OnPathFound, const std::optional<std::vector<Engine::Vector3>>& points);
};

} // namespace Oskelle::Path
