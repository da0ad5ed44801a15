/*
 * Route searches on small hand-made graphs run here both at once and spread over frames, and the
 * route, the log and the working values left in the nodes are checked against costs that can be
 * added up by hand. Ids turns a route into text such as "1 2 4", or "none" when there is no route.
 * Immediate searches go through Search; spread ones make a request, let it advance with Frames and
 * then look at what the callback stored. The searches keep their working values in the node list
 * itself, so several tests change the graph between searches or in the middle of one.
 */
#include "PathTestSupport.h"

#include "engine/scene/GameObject.h"

#include <gmock/gmock.h>

#include <optional>

using namespace Oskelle::Path;
using Engine::Log;
using Engine::Vector3;
using ::testing::ElementsAre;
using Testing::Ids;
using Testing::MakeGraph;

namespace
{

class PathFinderTest : public Testing::PathSceneTest
{
protected:
    /// Nodes 1 (0, 0), 2 (1, 1), 3 (1, -1), 4 (2, 0) and 5 (5, 5) alone; the way over 2 costs 6, over 3 costs 8.
    PathFinder& Diamond()
    {
        // Nodes get the IDs 1 to 5 in list order, and a path is given as its two ends and its
        // cost. No path names node 5, which makes it the unreachable goal for the tests.
        return MakeGraph(scene, {{0, 0}, {1, 1}, {1, -1}, {2, 0}, {5, 5}},
                         {{1, 2, 3}, {2, 4, 3}, {1, 3, 4}, {3, 4, 4}});
    }
    /// The route of a search made at once.
    std::string Search(PathFinder& finder, int from, int to)
    {
        // The text stays in place if the callback is never called, so that failure can be told
        // from "none". Capturing the local by reference works because a synchronous search calls
        // back before it returns.
        std::string found = "not called";
        finder.FindShortestPathOfNodes(from, to, Execution::Synchronous,
                                       [&](const PathFinder::NodeList* route) { found = Ids(route); });
        return found;
    }
};

TEST_F(PathFinderTest, FindsTheCheapestRouteAndSaysSo)
{
    PathFinder& finder = Diamond();
    EXPECT_EQ(Search(finder, 1, 4), "1 2 4");
    EXPECT_THAT(Messages(Log::Level::Info), ElementsAre(" FindShortestPathSynchronous triggered from 1 to 4",
                                                        "Path found between 1 and 4:=>1=>2=>4"));
    // Messages gives the bare texts, so the tag and time in front of a line are checked on the log
    // itself.
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "[Path:info 0.000s]  FindShortestPathSynchronous triggered"));
    EXPECT_EQ(Search(finder, 4, 1), "4 2 1");
}

TEST_F(PathFinderTest, StartEqualToGoalUnreachableAndUnknownNodes)
{
    PathFinder& finder = Diamond();
    EXPECT_EQ(Search(finder, 3, 3), "3");
    EXPECT_EQ(Search(finder, 1, 5), "none");
    EXPECT_THAT(Messages(Log::Level::Warning), ElementsAre("Path not found between 1 and 5"));
    // The warning from the search for node 5 has to go first: the last check shows that unknown
    // IDs, unlike an unreachable node, give no warning.
    log.Clear();
    EXPECT_EQ(Search(finder, 1, 9), "none") << "an unknown ID gives no route";
    EXPECT_EQ(Search(finder, -1, 4), "none");
    EXPECT_TRUE(Messages(Log::Level::Warning).empty());
}

TEST_F(PathFinderTest, OneWayPathsAreTravelledFromAToBOnly)
{
    // 1 -> 2 one-way and cheap; 2 - 3 - 1 the long way back.
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {1, 0}, {0, 1}}, {{1, 2, 2, true}, {2, 3, 3}, {3, 1, 3}});
    EXPECT_EQ(Search(finder, 1, 2), "1 2");
    EXPECT_EQ(Search(finder, 2, 1), "2 3 1");
    // This removes the path between 2 and 3. What is left at node 2 is the one-way path from 1,
    // which can't be taken backwards, so 2 has no way out.
    finder.graphData.paths.erase(finder.graphData.paths.begin() + 1);
    EXPECT_EQ(Search(finder, 2, 1), "none");
}

// A node can be selected only while its score is below 99999. With cost 99997 the end scores 99998
// and is taken; with 99998 it scores exactly 99999 and is refused, although a path leads to it.
TEST_F(PathFinderTest, ScoresOf99999OrMoreAreNeverSelected)
{
    struct Case
    {
        int cost;
        const char* route;
    };
    // The end's score is its cost plus its distance from the start, 1.
    for (Case c : {Case{99997, "1 2"}, Case{99998, "none"}, Case{200000, "none"}})
    {
        PathFinder& finder = MakeGraph(scene, {{0, 0}, {1, 0}}, {{1, 2, c.cost}});
        EXPECT_EQ(Search(finder, 1, 2), c.route) << c.cost;
    }
    // So is a start whose estimate alone reaches the limit.
    PathFinder& far = MakeGraph(scene, {{0, 0}, {99999, 0}}, {{1, 2, 1}});
    EXPECT_EQ(Search(far, 1, 2), "none");
}

// Both middle nodes score 3 + 1.41 + 1.41 = 5.83. The one opened first is expanded first and
// reaches 4 at cost 6; the other also offers 6, and an equal cost does not replace the predecessor
// already set.
TEST_F(PathFinderTest, EqualScoresGoToTheNodeOpenedFirst)
{
    // 2 and 3 lie symmetrically between 1 and 4; whichever path from 1 comes first in the list wins.
    const std::vector<Vector3> nodes{{0, 0}, {1, 1}, {1, -1}, {2, 0}};
    PathFinder& upFirst = MakeGraph(scene, nodes, {{1, 2, 3}, {1, 3, 3}, {2, 4, 3}, {3, 4, 3}});
    EXPECT_EQ(Search(upFirst, 1, 4), "1 2 4");
    PathFinder& downFirst = MakeGraph(scene, nodes, {{1, 3, 3}, {1, 2, 3}, {2, 4, 3}, {3, 4, 3}});
    EXPECT_EQ(Search(downFirst, 1, 4), "1 3 4");
}

// Nodes 2 and 3 both score 2 + 1 + 1 = 4, so both are expanded before node 4, which scores 10 +
// 1.41 when reached from 2. That leaves time for the way over 3 to lower its cost to 4.
TEST_F(PathFinderTest, ACheaperWayFoundLaterReplacesThePredecessor)
{
    // 4 is first reached from 2 at cost 10; the way over 3 (2 + 2) lowers it before 4 is selected.
    PathFinder& finder =
        MakeGraph(scene, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{1, 2, 2}, {2, 4, 8}, {1, 3, 2}, {3, 4, 2}});
    EXPECT_EQ(Search(finder, 1, 4), "1 3 4");
    EXPECT_FLOAT_EQ(finder.graphData.GetNode(4)->pathDistance, 4);
}

TEST_F(PathFinderTest, LeavesItsScratchInTheNodesAndNeverTravelsALoop)
{
    // A path from 1 to itself with a negative cost would make 1 its own predecessor.
    PathFinder& finder = MakeGraph(scene, {{0, 0}, {1, 0}, {9, 9}}, {{1, 1, -5}, {1, 2, 2}});
    EXPECT_EQ(Search(finder, 1, 2), "1 2");
    const auto& nodes = finder.graphData.nodes;
    EXPECT_FLOAT_EQ(nodes[0].heuristicDistance, 1) << "the start's estimate is its distance to the end";
    EXPECT_FLOAT_EQ(nodes[1].heuristicDistance, 1) << "distance to the end (0) plus distance to the start (1)";
    // The score is the path cost of 2 plus the estimate of 1.
    EXPECT_FLOAT_EQ(nodes[1].combinedHeuristic(), 3);
    EXPECT_EQ(nodes[1].previousNode, &nodes[0]);
    EXPECT_EQ(nodes[0].previousNode, nullptr);
    EXPECT_FLOAT_EQ(nodes[2].heuristicDistance, -1) << "a node never met keeps the reset value";
}

// New IDs count up from the largest one present, separately for nodes and paths. Among the nodes 5
// is the largest, so 0 and -1 become 6 and 7; among the paths 3 is the largest, so the two zeros
// become 4 and 5. Duplicate IDs are left as they are.
TEST_F(PathFinderTest, ReGenerateIDsFillsMissingIDsAboveTheLargestInListOrder)
{
    GraphData g;
    for (int id : {5, 0, -1, 2, 2})
    {
        g.nodes.emplace_back();
        g.nodes.back().autoGeneratedID = id;
    }
    for (int id : {0, 3, 0})
    {
        g.paths.emplace_back(1, 2);
        g.paths.back().autoGeneratedID = id;
    }
    g.ReGenerateIDs();
    std::vector<int> nodeIds, pathIds;
    for (const Node& n : g.nodes)
        nodeIds.push_back(n.autoGeneratedID);
    for (const Path& p : g.paths)
        pathIds.push_back(p.autoGeneratedID);
    EXPECT_THAT(nodeIds, ElementsAre(5, 6, 7, 2, 2));
    EXPECT_THAT(pathIds, ElementsAre(4, 3, 5));
    EXPECT_EQ(g.GetNode(2), &g.nodes[4]) << "a later node with the same ID replaces the earlier";
    EXPECT_EQ(g.GetNode(7), &g.nodes[2]);
    EXPECT_EQ(g.GetNode(8), nullptr);
    EXPECT_EQ(g.GetPath(5), &g.paths[2]);
    EXPECT_EQ(g.GetPathBetween(2, 1), &g.paths[0]) << "either way round, the first in the list";
    EXPECT_EQ(g.GetPathBetween(&g.nodes[0], nullptr), nullptr);
    // Every later node moves down one place, so node 7 is no longer where it was when the IDs were
    // generated.
    g.nodes.erase(g.nodes.begin());
    EXPECT_EQ(g.GetNode(7), nullptr) << "a map left behind by a changed list reads as absent";
}

TEST_F(PathFinderTest, EditsBetweenSearchesAreSeen)
{
    PathFinder& finder = Diamond();
    EXPECT_EQ(Search(finder, 1, 4), "1 2 4");
    auto& paths = finder.graphData.paths;
    // The way over 2 now costs 10 + 3 = 13, against 8 over 3.
    paths[0].cost = 10;
    EXPECT_EQ(Search(finder, 1, 4), "1 3 4") << "a new cost";
    paths[0].cost = 3;
    // The path between 2 and 4 now leads from 4 to 2 only. Node 2 is still cheap to reach, but the
    // search can't go on from it to 4.
    paths[1].isOneWay = true;
    paths[1].IDOfA = 4;
    paths[1].IDOfB = 2;
    EXPECT_EQ(Search(finder, 1, 4), "1 3 4") << "a path turned one-way against the search";
    // An ID of 0 counts as missing. The next search fills it with one more than the largest left,
    // 5 + 1 = 6, so node 4 can be asked for as 6 without a call to ReGenerateIDs here.
    finder.graphData.nodes[3].autoGeneratedID = 0;
    EXPECT_EQ(Search(finder, 1, 6), "none") << "node 4 became 6, and the paths still name 4";
    paths[3].IDOfB = 6;
    EXPECT_EQ(Search(finder, 1, 6), "1 3 6");
    finder.graphData.nodesSorted.Set(6, 0);
    EXPECT_EQ(finder.graphData.GetNode(6), nullptr) << "a map changed by hand";
    EXPECT_EQ(Search(finder, 1, 6), "1 3 6") << "is made again from the list";
}

TEST_F(PathFinderTest, NearestNodeIsTheFirstOfEqualDistancesInSpace)
{
    PathFinder& empty = MakeGraph(scene, {}, {});
    EXPECT_EQ(empty.FindNearestNode({0, 0}), -1);
    PathFinder& finder = MakeGraph(scene, {{1, 0}, {-1, 0}, {0, 0, 3}}, {});
    EXPECT_EQ(finder.FindNearestNode({0, 0}), 1);
    EXPECT_EQ(finder.FindNearestNode({-0.5f, 0}), 2);
    EXPECT_EQ(finder.FindNearestNode({0, 0, 2.5f}), 3) << "depth counts";
    // Node 3 now stands at (10, 0, 3), 0.5 from the point asked about. Had the nodes stayed
    // behind, node 1 would be the nearest, at about 9.3 against 10.0 for node 3.
    finder.transform().SetPosition({10, 0});
    EXPECT_EQ(finder.FindNearestNode({10, 0, 2.5f}), 3) << "the nodes move with their owner";
}

// Node 4 is reached from 2 with a score of 6 + 2 = 8, but node 3 waits with 4 + 2.83 = 6.83 and is
// expanded first. That is why the search takes a third frame although the final route is already
// known after the first.
TEST_F(PathFinderTest, SpreadOverFramesItExpandsOneNodeAFrame)
{
    PathFinder& finder = Diamond();
    // An empty optional means the callback has not run yet, which is different from a call that
    // reports no route.
    std::optional<std::string> found;
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously,
                                   [&](const PathFinder::NodeList* route) { found = Ids(route); });
    EXPECT_TRUE(finder.IsSearching());
    // Expanded: 1 at the request, then 2, then 3; 4 is selected in the third frame.
    Frames(2);
    EXPECT_FALSE(found);
    Frames(1);
    EXPECT_EQ(found, "1 2 4");
    EXPECT_FALSE(finder.IsSearching());
    EXPECT_TRUE(Said(Log::Level::Info, " FindShortestPathAsynchronous triggered from 1 to 4"));

    // Settled by the first selection: called before the request returns.
    found.reset();
    finder.FindShortestPathOfNodes(2, 2, Execution::Asynchronously,
                                   [&](const PathFinder::NodeList* route) { found = Ids(route); });
    EXPECT_EQ(found, "2");
    log.Clear();
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously, nullptr);
    EXPECT_FALSE(finder.IsSearching()) << "a request without a callback does nothing";
    EXPECT_TRUE(Messages(Log::Level::Info).empty());
}

TEST_F(PathFinderTest, ANewRequestWhileSpreadingDropsTheRunningSearch)
{
    PathFinder& finder = Diamond();
    std::vector<std::string> found;
    // The name is copied into the returned callback, which outlives this call, while the list is
    // shared by reference so that all searches write to the same one.
    auto record = [&](const char* what)
    { return [&found, what](const PathFinder::NodeList* route) { found.push_back(what + (" " + Ids(route))); }; };
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously, record("first"));
    Frames(1);
    // The target changes half way: only the new search reports.
    finder.FindShortestPathOfNodes(1, 3, Execution::Asynchronously, record("second"));
    Frames(5);
    EXPECT_THAT(found, ElementsAre("second 1 3"));
    EXPECT_TRUE(Said(Log::Level::Info, "The search spread over frames was dropped for a new search from 1 to 3"));
    // A request made from inside the callback keeps running.
    found.clear();
    // Start and goal are the same, so the callback runs inside this request. The outer request
    // must not clear the nested search when it finishes; otherwise IsSearching would be false
    // right after it.
    finder.FindShortestPathOfNodes(
        3, 3, Execution::Asynchronously,
        [&](const PathFinder::NodeList*)
        { finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously, record("nested")); });
    EXPECT_TRUE(finder.IsSearching());
    Frames(5);
    EXPECT_THAT(found, ElementsAre("nested 1 2 4"));
}

TEST_F(PathFinderTest, ASpreadSearchStartsAgainWhenNodesComeOrGo)
{
    PathFinder& finder = Diamond();
    std::optional<std::string> found;
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously,
                                   [&](const PathFinder::NodeList* route) { found = Ids(route); });
    Frames(1);
    // previousNode points into the node list, and adding to the list can move its nodes. Going on
    // with the half-done search could follow stale pointers, so it starts again from node 1.
    finder.graphData.nodes.emplace_back(&finder.transform(), Vector3{9, 9});
    Frames(5);
    EXPECT_EQ(found, "1 2 4");
    EXPECT_TRUE(Said(Log::Level::Info, "The path graph changed during the search from 1 to 4; searching again"));
    EXPECT_EQ(finder.graphData.nodes.back().autoGeneratedID, 6) << "the new node got its ID when it started again";

    // The end node removed half way: no route.
    found.reset();
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously,
                                   [&](const PathFinder::NodeList* route) { found = Ids(route); });
    Frames(1);
    // Index 3 holds node 4, the goal. The search that starts again no longer finds that ID and
    // reports no route instead of staying silent.
    finder.graphData.nodes.erase(finder.graphData.nodes.begin() + 3);
    Frames(2);
    EXPECT_EQ(found, "none");
}

TEST_F(PathFinderTest, DeactivatingTheOwnerEndsTheSearchWithoutACall)
{
    PathFinder& finder = Diamond();
    bool called = false;
    finder.FindShortestPathOfNodes(1, 4, Execution::Asynchronously,
                                   [&](const PathFinder::NodeList*) { called = true; });
    Frames(1);
    finder.gameObject().SetActive(false);
    // The search needs three frames in all and has had one, so five frames on each side of the
    // reactivation would be enough to expose a search that kept running or was taken up again.
    Frames(5);
    finder.gameObject().SetActive(true);
    Frames(5);
    EXPECT_FALSE(called);
    EXPECT_FALSE(finder.IsSearching());
}

} // namespace
