/*
 * Objects are walked along lists of points here, first with plain followers, then with ones held
 * to the ground, and last with followers that get their points from a path graph. A walk is
 * requested, Frames lets it advance, and the tests compare positions, log messages and the entries
 * in Calls, a shared list that the recorder and the delegates write to. Requests do not move
 * anything by themselves: the first step comes a frame later, and a graph search that is spread
 * over frames adds its own delay before that. The expected positions follow from a frame of 0.02
 * s, so speed 5 means 0.1 a frame.
 */
#include "PathTestSupport.h"

#include "engine/physics/EdgeCollider2D.h"
#include "engine/scene/GameObject.h"
#include "motion/PathFinderFollow.h"
#include "motion/PathFollower.h"
#include "motion/PathFollowerSnapToGround.h"
#include "motion/PathFollowerUtility.h"

#include <gmock/gmock.h>

using namespace Oskelle::Path;
using Engine::CallArg;
using Engine::Log;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;

namespace
{

class PathFollowerTest : public Testing::PathSceneTest
{
protected:
    // Members are initialised in the order they are declared, so the object must stand before the
    // follower that is added to it.
    Engine::GameObject& walkerObject = scene.CreateObject("Walker");
    PathFollower& follower = walkerObject.AddComponent<PathFollower>();
    Testing::Recorder& recorder = scene.CreateObject("Log").AddComponent<Testing::Recorder>();

    PathFollowerTest()
    {
        // The label becomes the front part of each entry in Calls, as in "log:Say start".
        recorder.label = "log";
        follower.OnStart.Add(recorder, "Say", CallArg::Text("start"));
        follower.OnCompleted.Add(recorder, "Say", CallArg::Text("completed"));
    }
    Vector3 Where() const { return walkerObject.transform().position(); }
};

// A step either moves the walker or turns it to the next point, not both. After seven frames x is
// 0.7, which is 0.3 from point 1 and within reach; the eighth frame only raises the index, so x is
// still 0.7. The delegate runs before the OnCompleted event, an order that the test of the utility
// depends on.
TEST_F(PathFollowerTest, WalksEachPointInTurnAtItsSpeed)
{
    follower.speed = 5; // 0.1 a frame
    follower.delegateOnCompleted.Add(this, [] { Calls().push_back("delegate"); });
    follower.Follow({{0, 0}, {1, 0}, {1, 1}});
    EXPECT_TRUE(Calls().empty()) << "a walk starts one frame after Follow";
    // Frame 1: the walker stands on point 0, so the first step moves on to index 1; the next one moves.
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start"));
    EXPECT_EQ(follower.currentIndex(), 1);
    EXPECT_NEAR(Where().x, 0.1f, 1e-5);
    EXPECT_TRUE(Said(Log::Level::Info, "[Walker] Follow(), Speed:5"));
    // Point 1 counts as reached within 0.316 of it (x 0.7); the step after turns to point 2.
    Frames(6);
    EXPECT_EQ(follower.currentIndex(), 1);
    Frames(1);
    EXPECT_EQ(follower.currentIndex(), 2);
    EXPECT_NEAR(Where().x, 0.7f, 1e-5);
    Frames(30);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "delegate", "log:Say completed"));
    EXPECT_TRUE(Said(Log::Level::Info, "PathFollower completed!"));
    EXPECT_LT((Where() - Vector3{1, 1}).SqrLength(), 0.1f) << "within reach of the last point, not on it";
}

// The step of 1.2 is longer than the distance of 1, so it is cut short at the point instead of
// passing it.
TEST_F(PathFollowerTest, AStepLongerThanTheWayLandsExactlyOnThePoint)
{
    follower.speed = 60; // 1.2 a frame
    follower.Follow({{0, 0}, {1, 0}});
    Frames(1);
    EXPECT_EQ(Where(), Vector3(1, 0));
}

TEST_F(PathFollowerTest, FollowNeedsTwoPointsAndAnActiveObject)
{
    // A single point is no walk: the walker does not even go to it, as its position of (0, 0)
    // shows afterwards.
    follower.Follow({{5, 5}});
    follower.Follow({});
    Frames(3);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Where(), Vector3(0, 0));
    walkerObject.SetActive(false);
    follower.Follow({{0, 0}, {1, 0}}, 99);
    EXPECT_EQ(follower.speed, 10) << "the speed is taken only while the object is active";
    // The refused request was not kept for later, so activating the object starts nothing.
    walkerObject.SetActive(true);
    Frames(3);
    EXPECT_TRUE(Calls().empty());
}

// StopFollowing ends a walk silently, while Stop also raises the completed event.
// StopAtPreviousPoint still works after Stop, because the points and the index are kept: the
// walker was on its way to index 1, so it is put back on index 0.
TEST_F(PathFollowerTest, StopsWithAndWithoutTheCompletedEvent)
{
    follower.speed = 5;
    follower.Follow({{0, 0}, {2, 0}});
    Frames(3);
    follower.StopFollowing();
    Vector3 stopped = Where();
    Frames(3);
    EXPECT_EQ(Where(), stopped);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start"));

    follower.Follow({{0, 0}, {2, 0}});
    Frames(3);
    follower.Stop();
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "log:Say start", "log:Say completed"));
    follower.StopAtPreviousPoint();
    EXPECT_EQ(Where(), Vector3(0, 0)) << "back on the first point";
    EXPECT_EQ(Calls().size(), 4u);
}

TEST_F(PathFollowerTest, InverseWalksBackTheWayItCame)
{
    follower.Inverse();
    Frames(2);
    EXPECT_TRUE(Calls().empty()) << "nothing walked, nothing to walk back";
    follower.speed = 5;
    follower.Follow({{0, 0}, {1, 0}, {1, 1}});
    Frames(1);
    ASSERT_EQ(follower.currentIndex(), 1);
    // The way back holds the points from the current index down to 0. At index 1 that is (1, 0)
    // and (0, 0); the point (1, 1) was not reached yet and is left out.
    follower.Inverse();
    EXPECT_THAT(follower.points(), ElementsAre(Vector3(1, 0), Vector3(0, 0)));
    Frames(20);
    EXPECT_LT(Where().SqrLength(), 0.1f);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "log:Say start", "log:Say completed"));
    // At index 0 the way back is one point: nothing happens.
    follower.Follow({{0, 0}, {1, 0}});
    // No frame has passed since Follow, so the index is still 0. One point is too few for a walk,
    // and the list given to Follow stays in place.
    follower.Inverse();
    EXPECT_EQ(follower.points().size(), 2u);
}

TEST_F(PathFollowerTest, APausedFollowerStandsStill)
{
    follower.speed = 5;
    follower.Follow({{0, 0}, {2, 0}});
    Frames(3);
    follower.Pause();
    Frames(1); // the step already waiting for this frame's end
    Vector3 paused = Where();
    Frames(10);
    EXPECT_EQ(Where(), paused);
    // The walk goes on from where it stood, with the same points, and needs no new call to Follow.
    follower.Resume();
    Frames(2);
    EXPECT_GT(Where().x, paused.x);
}

TEST_F(PathFollowerTest, EventsMayStartAnotherWalk)
{
    // The completed event sends the walker back: one walk at a time, each step once a frame.
    follower.speed = 10;
    // The follower is told to start a new walk while it is still reporting the end of the old one.
    // At 0.2 a frame a trip takes only a few frames, so 40 frames give several completions, and
    // the old walk must not go on beside the new one.
    follower.OnCompleted.Add(follower, "Inverse");
    follower.Follow({{0, 0}, {1, 0}});
    Frames(40);
    EXPECT_GE(std::count(Calls().begin(), Calls().end(), "log:Say completed"), 3);
    EXPECT_LE(Where().x, 1);
    EXPECT_GE(Where().x, 0);
}

TEST_F(PathFollowerTest, UtilityAttachesStartsAndRemovesFollowers)
{
    auto& other = scene.CreateObject("Cart");
    PathFollower* made = PathFollowerUtility::CreateOrGet(other.transform());
    EXPECT_EQ(PathFollowerUtility::CreateOrGet(other.transform()), made);
    EXPECT_THAT(Messages(Log::Level::Info), ElementsAre("PathFollower Script created and attached",
                                                        "Using existing PathFollower Script to follow the path!"));
    log.Clear();
    // A missing list is logged as an error, yet the follower is returned and stays attached.
    EXPECT_EQ(PathFollowerUtility::FollowPath(other.transform(), nullptr, 3), made);
    EXPECT_THAT(Messages(Log::Level::Error), ElementsAre("Could not find the path for path follower to follow!"));
    std::vector<Vector3> points{{0, 0}, {1, 0}};
    PathFollowerUtility::FollowPath(other.transform(), &points, 3);
    EXPECT_EQ(made->speed, 3);
    EXPECT_TRUE(Said(Log::Level::Info, "Initiated Follow path for transform Cart"));
    // This destroys the follower, so the pointer in made must not be used after it.
    PathFollowerUtility::StopFollowing(other.transform());
    EXPECT_EQ(other.GetComponent<PathFollower>(), nullptr) << "removed at once";
    EXPECT_TRUE(Said(Log::Level::Info, "Stopping FollowPath"));
    EXPECT_TRUE(Said(Log::Level::Info, "PathFollower stopped and its Script is destroyed!"));

    // Asked from the follower's own completion: it goes at the end of the frame.
    follower.delegateOnCompleted.Add(this, [&] { PathFollowerUtility::Stop(walkerObject.transform()); });
    follower.speed = 60;
    follower.Follow({{0, 0}, {1, 0}});
    Frames(3);
    EXPECT_EQ(walkerObject.GetComponent<PathFollower>(), nullptr);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start")) << "no completed event after the follower was stopped";
}

class SnapToGroundTest : public Testing::PathSceneTest
{
protected:
    Engine::GameObject& ground = scene.CreateObject("Ground");
    Engine::GameObject& walker = scene.CreateObject("Mouse");
    SnapToGroundTest()
    {
        ground.SetLayer(8);
        // Flat up to x 2, a step up of 0.5 from x 3.
        ground.AddComponent<Engine::EdgeCollider2D>().SetPoints({{-1, 0}, {2, 0}, {3, 0.5f}, {6, 0.5f}});
    }
};

TEST_F(SnapToGroundTest, TheWalkerKeepsToTheGroundBelowItsPoints)
{
    std::vector<Vector3> points{{0, 1}, {5, 1}};
    walker.transform().SetPosition({0, 0.1f});
    // The walker is kept 0.1 above the ground, and each ray starts 0.5 above the point. The
    // direction has length 2, but that must not stretch the 0.1 to 0.2. The layer 8 + 32 still has
    // to find the ground on layer 8, so the number wraps at 32.
    PathFollower* f = PathFollowerUtility::FollowPathWithGroundSnap(walker.transform(), &points, 5, {0, -2, 0}, 0.1f,
                                                                    8 + 32, 0.5f, 5);
    ASSERT_NE(dynamic_cast<PathFollowerSnapToGround*>(f), nullptr);
    EXPECT_THAT(Messages(Log::Level::Info), ElementsAre("Initiated Follow path[With ground snap] for transform Mouse",
                                                        "PathFollowerSnapToGround Script created and attached"));
    for (int frame = 0; frame < 80; ++frame)
    {
        Frames(1);
        Vector3 p = walker.transform().position();
        // Between x 2 and 3 the ground rises evenly: at x 2.5 it is 0.25 high, and the walker is
        // expected at 0.35.
        float ground_y = p.x <= 2 ? 0 : p.x >= 3 ? 0.5f : (p.x - 2) * 0.5f;
        EXPECT_NEAR(p.y, ground_y + 0.1f, 1e-4) << "at x " << p.x;
    }
    // The last point counts as reached within 0.316, so the walk can end from about x 4.68 on.
    EXPECT_GT(walker.transform().position().x, 4.6f) << "the walk ended within reach of the last point";
    EXPECT_FALSE(f->IsInWalkStep());
    EXPECT_TRUE(Messages(Log::Level::Error).empty());
    // Upright, facing its way (+x).
    EXPECT_NEAR(walker.transform().forward().x, 1, 1e-4);
    EXPECT_NEAR(walker.transform().up().y, 1, 1e-4);
}

TEST_F(SnapToGroundTest, WithoutGroundTheWalkerGoesToThePointAndSaysWhy)
{
    auto& snap = walker.AddComponent<PathFollowerSnapToGround>();
    // Init takes the ray's start offset before the height above the ground, while
    // FollowPathWithGroundSnap takes the height first. The 0.5 is what lifts the ray's origin from
    // y 1 to 1.5 in the message below.
    snap.Init({0, -1, 0}, 0.5f, 0.1f, 5, 9); // the ground is on layer 8
    EXPECT_EQ(snap.ConvertPointIfNeeded({1, 1}), Vector3(1, 1));
    EXPECT_THAT(
        Messages(Log::Level::Error),
        ElementsAre("Ground not found at (1.00, 1.00, 0.00). Could not snap to ground properly! Raycast origin: "
                    "(1.00, 1.50, 0.00) raycast direction:(0.00, -1.00, 0.00) Distance of raycase:5"));
    snap.Init({0, 0.000001f, 0}, 0, 0, 5, 8);
    EXPECT_EQ(snap.ConvertPointIfNeeded({1, 1}), Vector3(1, 1)) << "a direction too short to cast is none";
}

class PathFinderFollowTest : public Testing::PathSceneTest
{
protected:
    // The scene has to be loaded before the members below look up its objects, so this declaration
    // must stay first.
    Engine::Scene& loaded = Load("Walk");
    Engine::GameObject* walker = Object("Walker");
    PathFinderFollow* follow = walker->GetComponent<PathFinderFollow>();
    PathFollower* follower = walker->GetComponent<PathFollower>();
    PathFinder* graph = Object("Graph")->GetComponent<PathFinder>();

    void Call(const char* operation, CallArg arg)
    {
        // Operations are called by name through the registry, as call lists do, so a name or
        // argument it can't match fails the test here.
        EXPECT_TRUE(Engine::Registry::Invoke(*follow, operation, arg)) << operation;
    }
    Vector3 Where() const { return walker->transform().position(); }
};

TEST_F(PathFinderFollowTest, CallListsSendTheWalkerToANodeAlongTheGraph)
{
    EXPECT_EQ(PathLog::threshold(), PathLogLevel::Warning) << "the walker's component set the log's threshold";
    Call("PathToNodeIndex", CallArg::Int(3));
    // The search spreads over frames (1, then 2, then 3 is selected), then the walk starts a frame later.
    Frames(2);
    EXPECT_TRUE(Calls().empty());
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start"));
    EXPECT_EQ(follower->points().size(), 5u) << "the walker's position, nodes 1, 2 and 3, and node 3's position";
    Frames(80);
    EXPECT_THAT(Calls(), ElementsAre("log:Say start", "log:Saw PathFollower Walker"));
    EXPECT_LT((Where() - Vector3{2, 2}).SqrLength(), 0.1f);

    // Unknown nodes and the node alone: nothing starts, and a failed search stops the walk that runs.
    Calls().clear();
    Call("PathToNodeIndex", CallArg::Int(42));
    Frames(5);
    EXPECT_TRUE(Calls().empty());
    // This walk is started directly on the follower, without a search, so that the failing search
    // for node 4 has a running walk to stop.
    follower->Follow({Where(), {0, 5}});
    Frames(2);
    Call("PathToNodeIndex", CallArg::Int(4));
    Frames(5);
    Vector3 stopped = Where();
    Frames(5);
    EXPECT_EQ(Where(), stopped);
    EXPECT_TRUE(Said(Log::Level::Warning, "Path not found between 3 and 4"));
}

TEST_F(PathFinderFollowTest, PathToNearestPositionEndsOnTheGraph)
{
    // The post at (3, 1) is off the graph: the walk ends at the route's last point, node 2 (2, 0).
    Engine::Transform& post = Object("Post")->transform();
    // Nodes 2 and 3 are both 1.41 from the post; the tie goes to node 2, which comes first.
    follow->PathToNearestPosition(&post);
    Frames(60);
    EXPECT_LT((Where() - Vector3{2, 0}).SqrLength(), 0.1f);
    // With Intermediate the last point is the graph's closest one to the post, on the path to node 3: (2, 1).
    follow->searchMode = SearchMode::Intermediate;
    // The walker is put on node 1 at once, with no frames in between, so the second walk starts
    // from the beginning of the graph.
    follow->SetToNodeIndex(1);
    EXPECT_EQ(Where(), Vector3(0, 0));
    follow->PathToNearestPosition(&post);
    Frames(60);
    EXPECT_LT((Where() - Vector3{2, 1}).SqrLength(), 0.1f);
    // Intermediate mode does not matter here: the walker is put on a node, not on the point (2, 1)
    // along the path.
    follow->SetToNearestPosition(&post);
    EXPECT_EQ(Where(), Vector3(2, 0)) << "node 2 is the nearest to the post";
}

TEST_F(PathFinderFollowTest, AWalkGoesOnWhenItsLastNodeIsRemoved)
{
    // The route is found inside the call, so removing node 3 afterwards can touch only the walk
    // and not a search that is still running.
    follow->execution = Execution::Synchronous;
    Call("PathToNodeIndex", CallArg::Int(3));
    Frames(3);
    auto& nodes = graph->graphData.nodes;
    nodes.erase(nodes.begin() + 2);
    Frames(80);
    EXPECT_LT((Where() - Vector3{2, 2}).SqrLength(), 0.1f) << "the walk keeps the points it was given";
    EXPECT_EQ(Calls().back(), "log:Saw PathFollower Walker");
    Calls().clear();
    Call("PathToNodeIndex", CallArg::Int(3));
    Frames(5);
    EXPECT_TRUE(Calls().empty()) << "the node is gone";
    // The walker stands near (2, 2), where node 3 used to be. With that node gone, the way back
    // leads to node 2.
    Call("Stop", CallArg::None());
    Frames(80);
    EXPECT_LT((Where() - Vector3{2, 0}).SqrLength(), 0.1f) << "Stop walks back onto the graph";
}

TEST_F(PathFinderFollowTest, TouchingAnotherGraphsAreaMovesTheWalkerOntoIt)
{
    PathFinder* roomB = Object("Room B")->GetComponent<PathFinder>();
    follow->ChangePathIfInCollision(roomB);
    EXPECT_EQ(follow->path.Get(), graph) << "not touching yet";
    walker->transform().SetPosition({9.5f, 0.5f});
    Frames(2);
    // Called without a graph, it takes the one whose area the walker touches; the earlier call
    // named Room B and still changed nothing, because there was no contact.
    follow->ChangePathIfInCollision();
    EXPECT_EQ(follow->path.Get(), roomB);
    EXPECT_EQ(Where(), Vector3(10, 0)) << "put on the new graph's nearest node";
    EXPECT_THAT(Calls(), ElementsAre("log:Say changed path"));
    follow->ChangePathIfInCollision(roomB);
    EXPECT_EQ(Calls().size(), 1u) << "already on it";
    // SetPath changes the graph but leaves the walker where it is, as the last check of (10, 0)
    // shows.
    Call("SetPath", CallArg::ComponentArg(graph));
    EXPECT_EQ(follow->path.Get(), graph);
    follow->path = nullptr;
    Call("PathToNodeIndex", CallArg::Int(2));
    follow->SetToNodeIndex(2);
    Frames(5);
    EXPECT_EQ(Where(), Vector3(10, 0)) << "without a graph nothing happens";
}

} // namespace
