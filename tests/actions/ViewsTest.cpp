#include "actions/Block.h"
#include "actions/ClosedShot.h"
#include "actions/Drag.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "level/Task.h"
#include "support/SceneTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Views (see its file), one frame in.
class ViewsTest : public Testing::SceneTest
{
protected:
    ViewsTest() : SceneTest("actions")
    {
        Load("Views");
        Frames(1);
        Calls().clear();
    }
    ClosedShot& Shot() { return *Object("Shot")->GetComponent<ClosedShot>(); }
    std::string ShotState() { return Object("Shot")->GetComponent<Task>()->currentStateID; }
    bool Open() { return Object("Surroundings")->activeSelf() && !Object("Main Camera")->activeSelf(); }
    Drag& Dragger() { return *Object("Drag")->GetComponent<Drag>(); }
    Engine::Rigidbody2D& Body() { return *Object("Box")->GetComponent<Engine::Rigidbody2D>(); }
    Block& Tile(const std::string& name = "Tile") { return *Object(name)->GetComponent<Block>(); }
    float TileX() { return Object("Tile")->transform().position().x; }
    float TileY() { return Object("Tile")->transform().position().y; }
    void Finger(Engine::TouchPhase phase, Engine::Vector2 at)
    {
        Engine::Input::InjectTouch(1, phase, at);
        Frames(1);
    }
};

// Hide without a Show closes the close-up with the count at 0; nested Shows each move the close-up camera to the
// main camera and ask for "actived"; only the Hide that brings the count to 0 closes it and asks for "deactived".
TEST_F(ViewsTest, NestedCloseUpsCloseWithTheLastHide)
{
    Shot().Hide();
    EXPECT_EQ(Shot()._ContentCount, 0);
    EXPECT_FALSE(Open());
    EXPECT_EQ(ShotState(), "deactived");

    Object("Main Camera")->transform().SetPosition({2, 1, -10});
    Shot().Show();
    EXPECT_EQ(Object("CloseUpCamera")->transform().position(), Vector3(2, 1, -10));
    Object("CloseUpCamera")->transform().SetPosition({9, 9, -10});
    Shot().Show();
    EXPECT_EQ(Object("CloseUpCamera")->transform().position(), Vector3(2, 1, -10))
        << "the second Show moves the camera again, although the main camera is off";
    EXPECT_EQ(Shot()._ContentCount, 2);
    EXPECT_TRUE(Open());
    EXPECT_EQ(ShotState(), "actived");

    Shot().Hide();
    EXPECT_EQ(Shot()._ContentCount, 1);
    EXPECT_TRUE(Open()) << "one Show is still open";
    Shot().Hide();
    EXPECT_EQ(Shot()._ContentCount, 0);
    EXPECT_FALSE(Open());
    EXPECT_EQ(ShotState(), "deactived");
    EXPECT_THAT(Calls(), ElementsAre("log:Say deactived", "log:Say actived", "log:Say deactived"))
        << "the Task shows a state again only when it changes";
    Frames(1);
    EXPECT_TRUE(Object("Main Camera")->activeInHierarchy());
}

// The pull is the offset times its squared length, capped at 10, and nothing within 0.1 units.
TEST_F(ViewsTest, TheDragPullGrowsWithTheCubeOfTheDistanceUpToACap)
{
    struct Case
    {
        float x, y;
        Engine::Vector2 velocity;
    };
    for (const Case& c : {Case{1, 0, {-1, 0}}, Case{5, 0, {-50, 0}}, Case{0.05f, 0, {0, 0}}, Case{0, -2, {0, 8}},
                          Case{0.07f, 0.07f, {0, 0}}})
    {
        Object("Box")->transform().SetPosition({c.x, c.y, 0});
        Body().SetVelocity({0, 0});
        Dragger().StartDrag(Object("Box"));
        Frames(1);
        EXPECT_NEAR(Body().velocity().x, c.velocity.x, 1e-4) << c.x << ", " << c.y;
        EXPECT_NEAR(Body().velocity().y, c.velocity.y, 1e-4) << c.x << ", " << c.y;
        Dragger().StopDrag();
    }
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say drag end"), 5);
    Dragger().StopDrag();
    EXPECT_EQ(Dragger().target(), nullptr) << "a stop without a target only fires its list";
}

// A drag by touch: the box follows the finger and, when the finger is lifted off the screen, it stops where it is.
TEST_F(ViewsTest, ADragReleasedOffTheScreenStopsTheBody)
{
    // 20 pixels a unit, the screen's centre at (0, 0): the box at (1, 0) is at pixel (100, 60).
    Finger(Engine::TouchPhase::Began, {100, 60});
    ASSERT_EQ(Dragger().target(), Object("Box"));
    Finger(Engine::TouchPhase::Moved, {140, 60});
    Frames(10);
    EXPECT_GT(Object("Box")->transform().position().x, 1.6f) << "pulled toward the finger at x 3";
    Finger(Engine::TouchPhase::Moved, {400, -100});
    Finger(Engine::TouchPhase::Ended, {400, -100});
    EXPECT_EQ(Dragger().target(), nullptr);
    EXPECT_EQ(Body().velocity().x, 0);
    EXPECT_EQ(Body().velocity().y, 0);
    const Vector3 stopped = Object("Box")->transform().position();
    Frames(10);
    EXPECT_EQ(Object("Box")->transform().position(), stopped);
    EXPECT_THAT(Calls(), ElementsAre("log:Say drag begin", "log:Say drag end"));
}

// A tile with w 5 at x 5.5 jumps to -4.5 once; one that lands on a bound (5 to -5) jumps back in the same frame and
// switches twice; the same holds up and down, and a camera moved far jumps the tile one span a frame in both axes.
TEST_F(ViewsTest, TilesWrapAroundTheCameraInBothDirections)
{
    struct Case
    {
        float x, y;
        float toX, toY;
        int switches;
    };
    for (const Case& c : {Case{5.5f, 0, -4.5f, 0, 1}, Case{-5.5f, 0, 4.5f, 0, 1}, Case{5, 0, 5, 0, 2},
                          Case{0, 3.5f, 0, -2.5f, 1}, Case{0, -3.5f, 0, 2.5f, 1}, Case{6, -4, -4, 2, 2}})
    {
        Object("Tile")->transform().SetPosition({c.x, c.y, 1});
        Calls().clear();
        Frames(1);
        EXPECT_NEAR(TileX(), c.toX, 1e-5) << c.x << ", " << c.y;
        EXPECT_NEAR(TileY(), c.toY, 1e-5) << c.x << ", " << c.y;
        EXPECT_EQ(Calls().size(), std::size_t(c.switches)) << c.x << ", " << c.y;
        EXPECT_EQ(Tile().prevPosition(), Object("Tile")->transform().position());
    }
    Object("Tile")->transform().SetPosition({0, 0, 1});
    Object("Main Camera")->transform().SetPosition({-20, 12, -10});
    Frames(3);
    EXPECT_NEAR(TileX(), -20, 1e-5);
    EXPECT_NEAR(TileY(), 12, 1e-5);
    EXPECT_EQ(Object("Tile")->transform().position().z, 1);
}

// The parents' scales are multiplied into the span, the tile's own left out, signs dropped; the delay keeps the tile
// put in the meantime.
TEST_F(ViewsTest, TheSpanIsInTheParentsUnits)
{
    EXPECT_EQ(Tile("Tiles/Scaled").widthInWorld, 2);
    EXPECT_EQ(Tile("Tiles/Scaled").heightInWorld, 3);
    EXPECT_GT(Tile("Tiles/Scaled").delay, 99);
}

// Bounds 1 and 4 over four decorations: three draws from 0 to 3 and the last decides, so exactly that one is hidden;
// with draws from 0 to 7 an index past the list hides none; bounds without a draw leave the decorations as they were.
TEST_F(ViewsTest, TheLastDrawOfTheShuffleDecidesWhichDecorationIsHidden)
{
    auto hiddenOnes = [&]
    {
        std::vector<int> hidden;
        for (int i = 0; i < 4; ++i)
            if (!Object("Tile/Deco" + std::to_string(i))->activeSelf())
                hidden.push_back(i);
        return hidden;
    };
    auto lastDraw = [](std::uint32_t seed, int draws, int below)
    {
        Engine::Random::InitState(seed);
        int r = -1;
        for (int i = 0; i < draws; ++i)
            r = Engine::Random::Range(0, below);
        Engine::Random::InitState(seed);
        return r;
    };
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
    {
        const int r = lastDraw(seed, 3, 4);
        Tile().randomActive();
        EXPECT_THAT(hiddenOnes(), ElementsAre(r)) << "seed " << seed;
    }
    Tile().minRandomCount = 6;
    Tile().maxRandomCount = 8;
    int beyond = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed)
    {
        const int r = lastDraw(seed, 2, 8);
        Tile().randomActive();
        if (r >= 4)
        {
            ++beyond;
            EXPECT_THAT(hiddenOnes(), IsEmpty()) << "seed " << seed;
        }
        else
            EXPECT_THAT(hiddenOnes(), ElementsAre(r)) << "seed " << seed;
    }
    EXPECT_GT(beyond, 0) << "some seed draws past the list";
    const std::vector<int> before = hiddenOnes();
    Tile().minRandomCount = 8;
    Tile().randomActive();
    EXPECT_EQ(hiddenOnes(), before);
}

} // namespace
