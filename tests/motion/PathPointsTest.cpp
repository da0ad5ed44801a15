/*
 * Checks how routes and free positions become lists of points, from the curve and projection
 * arithmetic up to whole requests against small graphs. The requests mostly go through the
 * fixture's two overloads, which search synchronously and hand back what the callback received,
 * with an empty optional for a null pointer. The tests then compare positions within a tolerance
 * and match the logged messages. One request is spread over frames instead and finishes while the
 * scene's frames run. Graph nodes are numbered from 1 in the order given, and -1 stands for no
 * node.
 */
#include "PathTestSupport.h"

#include "motion/PathFinderExtensions.h"

#include <gmock/gmock.h>

#include <optional>

using namespace Oskelle::Path;
using Engine::Log;
using Engine::Vector3;
using ::testing::ElementsAre;
using Testing::MakeGraph;

namespace
{

using Points = std::vector<Vector3>;

// Leaves the node pointer null, so that the point functions take the stored position instead of
// looking up a node's place.
std::vector<PathPoint> At(const Points& positions)
{
    std::vector<PathPoint> entries;
    for (Vector3 p : positions)
        entries.push_back({nullptr, p});
    return entries;
}

void ExpectNear(const Points& actual, const Points& expected)
{
    // A failed ASSERT leaves this helper but not the calling test. It keeps the loop below from
    // indexing past the end of the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-5) << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-5) << i;
    }
}

class PathPointsTest : public Testing::PathSceneTest
{
protected:
    /// Points of a request made at once; none when it delivered none.
    std::optional<Points> Request(PathFinder& finder, Vector3 from, Vector3 to, SearchMode mode,
                                  PathLineType type = PathLineType::Straight)
    {
        // The lambda writes to these locals by reference, which works because a synchronous
        // request calls back before it returns. `called` tells a callback with null from no
        // callback at all, since both leave `got` empty.
        std::optional<Points> got;
        bool called = false;
        PathFinderExtensions::FindShortestPathOfPoints(finder, from, to, type, Execution::Synchronous, mode,
                                                       [&](const Points* p)
                                                       {
                                                           called = true;
                                                           if (p)
                                                               got = *p;
                                                       });
        EXPECT_TRUE(called);
        return got;
    }
    // Takes node numbers, which need no search mode. Nothing here checks that the callback ran, so
    // an empty result covers both a null list and no call.
    std::optional<Points> Request(PathFinder& finder, int from, int to, PathLineType type)
    {
        std::optional<Points> got;
        PathFinderExtensions::FindShortestPathOfPoints(finder, from, to, type, Execution::Synchronous,
                                                       [&](const Points* p)
                                                       {
                                                           if (p)
                                                               got = *p;
                                                       });
        return got;
    }
};

TEST_F(PathPointsTest, CatmullRomCurvesGiveNineteenPointsASpan)
{
    const Points three{{0, 0}, {2, 2}, {4, 0}};
    Points curve = PathFollowerUtility::GetCatmullRomCurvePathPoints(nullptr);
    EXPECT_TRUE(curve.empty()) << "none gives an empty list";
    auto entries = At(three);
    curve = PathFollowerUtility::GetCatmullRomCurvePathPoints(&entries);
    // Index 0 is the first position, 1 to 19 sample the first span at steps of 0.05, and 39 is the
    // last position.
    ASSERT_EQ(curve.size(), 40u) << "1 + 2 x 19 + 1";
    EXPECT_EQ(curve.front(), three.front());
    EXPECT_EQ(curve.back(), three.back());
    // The first span starts from the mirrored control point 0 = P1 + (P1 - P2) + (P3 - P2) = (0, -4).
    Vector3 c0{0, -4};
    EXPECT_EQ(curve[1], PathFollowerUtility::ComputeCatmullRom(c0, three[0], three[1], three[2], 0.05f));
    // For the x values 0, 0, 2, 4 the usual formula gives t + 2t^2 - t^3; at t = 0.95 that is 0.95
    // + 1.805 - 0.857, about 1.898.
    EXPECT_NEAR(curve[19].x, 1.9f, 0.2f) << "0.95 of the way along the first span";
    // At t = 0 the second argument comes back exactly, at t = 1 the third within rounding. The
    // far-off outer points show that they have no pull at the ends of a span.
    EXPECT_EQ(PathFollowerUtility::ComputeCatmullRom({9, 9}, {1, 2, 3}, {4, 5, 6}, {7, 7}, 0), Vector3(1, 2, 3));
    Vector3 end = PathFollowerUtility::ComputeCatmullRom({9, 9}, {1, 2, 3}, {4, 5, 6}, {7, 7}, 1);
    ExpectNear({end}, {{4, 5, 6}});
    // Evenly spaced points on a line stay on it, at evenly spaced steps.
    ExpectNear({PathFollowerUtility::ComputeCatmullRom({0, 0}, {1, 0}, {2, 0}, {3, 0}, 0.5f)}, {{1.5f, 0}});

    // Two entries leave no third point from which to mirror a control point, so the two positions
    // come back with nothing between them.
    auto two = At({{0, 0}, {1, 1}});
    ExpectNear(PathFollowerUtility::GetCatmullRomCurvePathPoints(&two), {{0, 0}, {1, 1}});
    EXPECT_TRUE(Said(Log::Level::Info, "CatmullRomCurve line path choosen!"));
}

TEST_F(PathPointsTest, StraightPathsNeedTwoEntriesAndTakeNodesAtTheirWorldPositions)
{
    EXPECT_FALSE(PathFollowerUtility::GetStraightPathPoints(nullptr));
    auto one = At({{1, 1}});
    EXPECT_FALSE(PathFollowerUtility::GetStraightPathPoints(&one));
    PathFinder& finder = MakeGraph(scene, {{1, 0}}, {});
    // The node's own (1, 0) plus the finder's offset (0, 5) gives (1, 5). The entry without a node
    // keeps (3, 3), as its position is already in world space.
    finder.transform().SetPosition({0, 5});
    std::vector<PathPoint> mixed{{&finder.graphData.nodes[0], {}}, {nullptr, {3, 3}}};
    auto points = PathFollowerUtility::GetStraightPathPoints(&mixed);
    ASSERT_TRUE(points);
    ExpectNear(*points, {{1, 5}, {3, 3}});
    EXPECT_TRUE(Said(Log::Level::Info, "Straight line path choosen!"));
}

TEST_F(PathPointsTest, NodeRequestsTurnRoutesIntoPoints)
{
    // The first two numbers of a path are the nodes it joins, so 1 to 3 has to pass through 2.
    // Three nodes also make a curve of 40 points, as in the curve test.
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {2, 0}, {4, 1}}, {{1, 2, 4}, {2, 3, 5}});
    ExpectNear(*Request(finder, 1, 3, PathLineType::Straight), {{0, 0}, {2, 0}, {4, 1}});
    EXPECT_EQ(Request(finder, 1, 3, PathLineType::CatmullRomCurve)->size(), 40u);
    // A route of one node: no straight path, a curve of that one position.
    EXPECT_FALSE(Request(finder, 2, 2, PathLineType::Straight));
    ExpectNear(*Request(finder, 2, 2, PathLineType::CatmullRomCurve), {{2, 0}});
    EXPECT_FALSE(Request(finder, -1, 3, PathLineType::Straight));
    // The match covers the whole list of errors, so the request from 2 to 2 must have delivered
    // none without logging an error.
    EXPECT_THAT(Messages(Log::Level::Error), ElementsAre("Could not find path between -1 and 3"));
}

TEST_F(PathPointsTest, SimplePointRequestsAddTheEndsToTheRoute)
{
    // The route 4 -> 5 of the nodes nearest to the two points.
    PathFinder& finder = MakeGraph(scene, {{9, 9}, {9, -9}, {-9, 9}, {0, 0}, {3, 0}}, {{4, 5, 6}, {1, 4, 30}});
    // (-1, 1) and node 4 are sqrt(2) apart, as are (4, 1) and node 5. The far nodes come first in
    // the list, so simply taking the first node would show up as a different route.
    auto points = Request(finder, {-1, 1}, {4, 1}, SearchMode::Simple);
    ASSERT_TRUE(points);
    ExpectNear(*points, {{-1, 1}, {0, 0}, {3, 0}, {4, 1}});
    // Matching every info message fixes the sequence: both nearest nodes are found, the search
    // runs between them, and then the mode and the line type are applied.
    EXPECT_THAT(Messages(Log::Level::Info),
                ElementsAre("Nearest point from start(-1.00, 1.00, 0.00) is 4",
                            "Nearest point from end:(4.00, 1.00, 0.00) is 5",
                            " FindShortestPathSynchronous triggered from 4 to 5", "Path found between 4 and 5:=>4=>5",
                            "Search Mode Simple opted", "Straight line path choosen!"));
}

TEST_F(PathPointsTest, IntermediateRequestsMoveTheEndsOntoTheGraph)
{
    // 4 (-2, 0) -- 1 (0, 0) -- 2 (2, 0) -- 3 (4, 0).
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {2, 0}, {4, 0}, {-2, 0}}, {{1, 2, 4}, {2, 3, 4}, {1, 4, 4}});
    for (SearchMode mode : {SearchMode::Intermediate, SearchMode::Complex})
    {
        // Both ends' closest points lie on the route's own first and last paths: they replace nodes 1 and 3.
        auto points = Request(finder, {0.5f, 1}, {3.5f, 1}, mode);
        ASSERT_TRUE(points);
        ExpectNear(*points, {{0.5f, 1}, {0.5f, 0}, {2, 0}, {3.5f, 0}, {3.5f, 1}});
    }
    // Behind node 1 the closest point lies on the path to 4: it goes before node 1.
    auto points = Request(finder, {-0.5f, 1}, {3.5f, 1}, SearchMode::Intermediate);
    ASSERT_TRUE(points);
    ExpectNear(*points, {{-0.5f, 1}, {-0.5f, 0}, {0, 0}, {2, 0}, {3.5f, 0}, {3.5f, 1}});
    EXPECT_TRUE(Said(Log::Level::Info, "Search Mode Complex opted"));

    // Both points nearest to node 2: one node is not enough to refine.
    points = Request(finder, {1.9f, 1}, {2.1f, 1}, SearchMode::Intermediate);
    ASSERT_TRUE(points);
    ExpectNear(*points, {{1.9f, 1}, {2, 0}, {2.1f, 1}});
    // Exactly one warning in the whole test, so the longer routes above were refined without one.
    EXPECT_THAT(Messages(Log::Level::Warning), ElementsAre("Unable to get the best result due to less node count"));
}

TEST_F(PathPointsTest, PointRequestsOnAnEmptyGraphDeliverNone)
{
    PathFinder& finder = MakeGraph(scene, {}, {});
    // With no nodes both lookups give -1, and the search between -1 and -1 fails. The callback
    // still runs, with null, which `Request` checks.
    EXPECT_FALSE(Request(finder, {0, 0}, {1, 1}, SearchMode::Simple));
    EXPECT_THAT(Messages(Log::Level::Error), ElementsAre("Could not find path between -1 and -1"));
    EXPECT_TRUE(Said(Log::Level::Info, "Nearest point from start(0.00, 0.00, 0.00) is -1"));
}

TEST_F(PathPointsTest, SpreadPointRequestsDeliverWhenTheSearchEnds)
{
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {2, 0}, {4, 0}}, {{1, 2, 4}, {2, 3, 4}});
    // Must outlive the search, because the callback writes to it frames later. A null list is
    // stored as an empty one, so that an unset `got` means the callback has not run yet.
    std::optional<Points> got;
    PathFinderExtensions::FindShortestPathOfPoints(finder, {0, 0}, {4, 0}, PathLineType::Straight,
                                                   Execution::Asynchronously, SearchMode::Simple,
                                                   [&](const Points* p) { got = p ? *p : Points{}; });
    EXPECT_FALSE(got);
    Frames(3);
    ASSERT_TRUE(got);
    // The requested ends coincide with nodes 1 and 3 and are added all the same, so both positions
    // appear twice.
    ExpectNear(*got, {{0, 0}, {0, 0}, {2, 0}, {4, 0}, {4, 0}});
}

TEST_F(PathPointsTest, ProjectionsOntoSegmentsAndTheGraph)
{
    struct Case
    {
        Vector3 point, expected;
        bool onEnd;
    };
    const Vector3 a{0, 0}, b{4, 0};
    // Dropped onto the line, the points land at x = -1, 5 and 1. The first two fall outside 0 to 4
    // and are held at the nearer end, which sets the flag.
    for (Case c : {Case{{-1, 1}, a, true}, Case{{5, -1}, b, true}, Case{{1, 2}, {1, 0}, false}})
    {
        // Starts as the opposite of the expected value, so the check passes only if the call
        // writes the flag.
        bool onEnd = !c.onEnd;
        EXPECT_EQ(PathFollowerUtility::ComputeClosestPointFromPointToLine(c.point, a, b, onEnd), c.expected);
        EXPECT_EQ(onEnd, c.onEnd);
    }
    bool onEnd = false;
    EXPECT_EQ(PathFollowerUtility::ComputeClosestPointFromPointToLine({3, 3}, {1, 1}, {1, 1}, onEnd), Vector3(1, 1))
        << "a segment of no length is its end";
    EXPECT_TRUE(onEnd);

    // Around node 1: the paths to 2 and 3, one-way or not; the node itself when nothing is nearer.
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {4, 0}, {0, 4}, {9, 9}}, {{2, 3, 1}, {1, 2, 1}, {3, 1, 1, true}});
    int pathID = 0;
    // (1, 0) on path 2 and (0, 1) on path 3 are both one unit away, and the earlier path wins.
    // Path IDs count from 1 in list order.
    EXPECT_EQ(PathFollowerUtility::GetClosestPointOnAnyPath(1, finder, {1, 1}, pathID), Vector3(1, 0));
    EXPECT_EQ(pathID, 2) << "the first of equally near paths";
    // Path 3 runs one-way from 3 to 1 and is still considered from node 1, giving (0, 3) at a
    // distance of 1.
    EXPECT_EQ(PathFollowerUtility::GetClosestPointOnAnyPath(1, finder, {-1, 3}, pathID), Vector3(0, 3));
    EXPECT_EQ(pathID, 3);
    // Both paths are held at their end in node 1, so the result is the node's position with no
    // path ID.
    EXPECT_EQ(PathFollowerUtility::GetClosestPointOnAnyPath(1, finder, {-1, -1}, pathID), Vector3(0, 0));
    EXPECT_EQ(pathID, -1);
    // No node has the number 7: the point itself comes back, again with -1.
    EXPECT_EQ(PathFollowerUtility::GetClosestPointOnAnyPath(7, finder, {5, 5}, pathID), Vector3(5, 5));
    EXPECT_EQ(pathID, -1);
}

} // namespace
