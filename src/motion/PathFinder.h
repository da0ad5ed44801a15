#pragma once

#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"
#include "engine/world/Routine.h"
#include "motion/GraphData.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Oskelle::Path
{

/// Whether a search finishes before the request returns or spreads over frames.
enum class Execution : std::int32_t
{
    Synchronous = 0,
    Asynchronously = 1,
};

/// How a point request fits the ends of a route to the points asked for (PathFinderExtensions).
enum class SearchMode : std::int32_t
{
    Simple = 0,
    Intermediate = 1,
    Complex = 2,
};

/// Owns one hand-made path graph and searches it: the node nearest to a point, and the cheapest route
/// between two nodes, at once or spread over frames (one node expansion a frame).
///
/// The search is A*-like over the editor's integer costs, ordered by cost so far plus an estimate that is
/// computed once per node when it is first met: the distance to the end plus the distance to the start
/// (the start's own estimate is its distance to the end). Among open nodes of equal score the one opened
/// first goes first; a node whose score reaches 99999 is never taken, so such routes are not found. One-way
/// paths are travelled from A to B only; a path from a node to itself is never travelled. The result is the
/// cheapest route when every cost is at least twice the length of its path.
///
/// One search at a time: a new request drops a search still spreading over frames (its callback is never
/// called), and so does deactivating or destroying the object.
class PathFinder : public Engine::Behaviour
{
public:
    /// Nothing reads it.
    float range = 0.5f;
    GraphData graphData;

    /// A route: nodes of `graphData.nodes` from the start to the end, good until that list changes.
    using NodeList = std::vector<Node*>;
    /// Receives the route, or null when there is none.
    using NodesCallback = std::function<void(const NodeList* route)>;

    static void Bind(Engine::TypeBuilder<PathFinder>& t);

    /// The ID of the node nearest to `point` (3D distance to its world position); the earlier one in
    /// `graphData.nodes` on a tie; -1 without nodes.
    std::int32_t FindNearestNode(Engine::Vector3 point);
    /// Searches the cheapest route between two node IDs and hands it to `callback` (null for none). At once
    /// with Synchronous; with Asynchronously as a routine of this component whose callback comes when the end
    /// is reached or nothing is left to try (then a request without a callback does nothing).
    void FindShortestPathOfNodes(std::int32_t fromNodeID, std::int32_t toNodeID, Execution executionType,
                                 NodesCallback callback);
    /// Whether a search spreading over frames is running.
    bool IsSearching() const;

    /// Attaches nodes without a parent to this object and builds the maps by ID.
    void Awake() override;

private:
    enum class Outcome
    {
        Continue,
        Found,
        NotFound,
    };
    struct OpenEntry
    {
        float score;
        std::uint32_t order;
        std::int32_t node;
    };
    struct Edge
    {
        std::int32_t other;
        float cost;
    };

    /// Steps 1 to 3 of a search: IDs, maps, scratch, the open list holding the start. False for an unknown ID.
    bool Begin(std::int32_t fromNodeID, std::int32_t toNodeID);
    /// One selection and, unless it settles the search, one expansion.
    Outcome Step();
    /// The route from the start to the end through the predecessors; empty when they run in a circle.
    NodeList Route();
    /// Whether the lists moved or changed size since Begin (a spread search then starts again).
    bool GraphMoved() const;
    /// Makes the lists of usable paths, unless those made last are still those of the graph.
    void BuildAdjacency();
    bool AdjacencyIsCurrent() const;
    float Estimate(const Node& n) const;
    void Push(std::int32_t node);
    Engine::Routine coFindShortestPath(std::int32_t fromNodeID, std::int32_t toNodeID, NodesCallback callback);
    void Report(Outcome outcome, const NodesCallback& callback);

    // The running search. Buffers keep their storage from search to search.
    std::int32_t _start = -1, _end = -1;
    Engine::Vector3 _startPosition, _endPosition;
    /// Per node index: 0 not met, 1 open, 2 closed.
    std::vector<std::uint8_t> _mark;
    /// The open list as a heap by score, then by the order in which nodes were opened.
    std::vector<OpenEntry> _open;
    /// Per node index: when it was opened, which decides between equal scores.
    std::vector<std::uint32_t> _openOrder;
    std::uint32_t _opened = 0;
    /// Paths usable from each node, in path order: node i's are _edges[_firstEdge[i] .. _firstEdge[i + 1]).
    std::vector<std::int32_t> _firstEdge;
    std::vector<Edge> _edges;
    std::vector<std::int32_t> _pathEnds;
    /// What the lists were made from: the maps' generation and the paths' ends, costs and directions.
    std::uint64_t _adjacencyGeneration = 0;
    /// (A graph's path type is named in full here: inside a component, Path is the object's path in the scene.)
    std::vector<Oskelle::Path::Path> _adjacencyPaths;
    const Node* _nodesAt = nullptr;
    const Oskelle::Path::Path* _pathsAt = nullptr;
    std::size_t _nodeCount = 0, _pathCount = 0;
    Engine::RoutineRef _searchRoutine;
    /// Counts requests, so a request made from inside a callback keeps its own routine.
    std::uint32_t _generation = 0;
    bool _searching = false;
};

} // namespace Oskelle::Path
