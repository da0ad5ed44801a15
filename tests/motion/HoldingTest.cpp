/*
 * Checks how objects are held, followed and paired in a loaded scene. Holding and connecting act
 * within the call: parents, scales and partners change at once and the events land in Calls() in
 * the order they fire. Following works through the frame updates, so those tests run Frames before
 * they look. Calls() keeps growing, so it is cleared before each step whose events are compared.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/Connector.h"
#include "motion/GameObjectFollower.h"
#include "motion/HoldTarget.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The scene Holding, one frame in.
class HoldingTest : public Testing::SceneTest
{
protected:
    // The members below are set up before this body runs, so the frame already has its scene.
    // Clearing afterwards drops whatever the start of the scene reported.
    HoldingTest() : SceneTest("motion") { Frames(1); Calls().clear(); }

    Engine::Scene& loaded = Load("Holding");
    template <typename T> T& C(const std::string& path) { return *Object(path)->GetComponent<T>(); }
    // Must stay declared below loaded: members are initialized in order of declaration, and the
    // bucket is looked up in the loaded scene.
    Engine::Transform& bucket = Object("Shelf/Bucket")->transform();
};

// Compares each component with a small tolerance for float rounding. A failure is reported at
// these lines, not at the caller's.
void ExpectNear(Engine::Vector3 a, Engine::Vector3 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(HoldingTest, FittingToTheHolderHalvesATwiceAsLargeSpriteAndReleasingRestoresIt)
{
    HoldTarget& hand = C<HoldTarget>("Hand");
    hand.StartFollowing(&bucket);
    EXPECT_THAT(Calls(), ElementsAre("log:Say hand began"));
    EXPECT_EQ(bucket.parent(), &Object("Hand")->transform());
    // The x scale was -1 on the shelf, so fitting drops the mirroring as well as halving the size.
    ExpectNear(bucket.localScale(), {0.5f, 0.5f, 1});
    ExpectNear(bucket.position(), {-2, 0, 0});

    // Pushes the bucket away while it is held, to show that the holder corrects it on every update
    // and not just when it takes hold.
    bucket.SetLocalPosition({3, 3, 0});
    Frames(1);
    ExpectNear(bucket.localPosition(), {}); // put back after the frame's updates

    Calls().clear();
    hand.StopFollowing();
    EXPECT_THAT(Calls(), ElementsAre("log:Say hand ended"));
    EXPECT_EQ(bucket.parent(), &Object("Shelf")->transform());
    // The minus sign is back, so release restores the scale from before the hold; doubling the
    // fitted 0.5 would give +1.
    ExpectNear(bucket.localScale(), {-1, 1, 1});
    EXPECT_EQ(hand.target.Get(), nullptr);

    Calls().clear();
    // The hand has already let go, so neither call may fire an event, and the pan must not start
    // to hold anything.
    hand.StopFollowing();
    hand.TransferTo(&C<HoldTarget>("Pan"));
    EXPECT_THAT(Calls(), IsEmpty()) << "nothing held: both do nothing";
}

TEST_F(HoldingTest, WithoutFittingTheHolderGrowsToTheHeldSpriteAndTransferPassesItOn)
{
    HoldTarget& pan = C<HoldTarget>("Pan");
    pan.StartFollowing(&bucket);
    // Here the holder adapts instead of the held object: the pan goes from 1 to 2, and back to 1
    // when it passes the bucket on.
    ExpectNear(Object("Pan")->transform().localScale(), {2, 2, 1});
    ExpectNear(bucket.localScale(), {1, 1, 1}); // the mirrored x scale becomes its absolute value

    HoldTarget& hand = C<HoldTarget>("Hand");
    // Passing on ends the pan's hold and starts the hand's in one call, so the bucket ends up
    // under the hand and not back on the shelf.
    pan.TransferTo(&hand);
    ExpectNear(Object("Pan")->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(bucket.parent(), &Object("Hand")->transform());
    EXPECT_TRUE(hand.IsFollowing());
    EXPECT_FALSE(pan.IsFollowing());

    Object("Hand")->SetActive(false);
    // Looks at the bucket's own active flag, so the holder has to switch it off and on again
    // itself.
    EXPECT_FALSE(bucket.gameObject().activeSelf()) << "the held object goes with its holder";
    Object("Hand")->SetActive(true);
    EXPECT_TRUE(bucket.gameObject().activeSelf());
}

TEST_F(HoldingTest, FittingANonSpriteIsOnlyRecordedWithAWarning)
{
    HoldTarget& hook = C<HoldTarget>("Hook");
    hook.StartFollowing(&Object("Leader")->transform());
    EXPECT_TRUE(log.Has(Engine::Log::Level::Warning, "Hook HoldTarget: the target Leader has no sprite renderer"));
    // The target is set although nothing is held. IsFollowing, not a target that is set, tells
    // whether a hold is in place.
    EXPECT_EQ(hook.target.Get(), &Object("Leader")->transform());
    EXPECT_FALSE(hook.IsFollowing());
    // The refused object is not taken under the hook either.
    EXPECT_EQ(Object("Leader")->parent(), nullptr);
}

TEST_F(HoldingTest, AFollowerSticksToItsTargetAndItsRotationLagsBehind)
{
    Engine::Transform& tail = Object("Tail")->transform();
    ExpectNear(tail.position(), {1, 0, 0});
    Object("Leader")->transform().SetLocalEulerAngles({0, 0, 90});
    Object("Leader")->transform().SetLocalPosition({4, 4, 0});
    Frames(1);
    // The position follows in full within one frame; only the rotation takes its time.
    ExpectNear(tail.position(), {4, 3, 0});
    EXPECT_NEAR(tail.eulerAngles().z, 6.2832f, 1e-3) << "90 × π/180 × 4 degrees in one step";
    // After many more steps the tail has closed the gap to 90 degrees without running past it.
    Frames(200);
    EXPECT_NEAR(tail.eulerAngles().z, 90, 0.01);
}

// Every 0.1 s the stretching follower faces the way it moved and takes the x scale 2 × min(k², 1), with
// k = |movement|² / 0.1 / 0.2: a jump of 0.1 gives k = 0.5 (a quarter of the scale), a jump of 1 the whole scale,
// standing still none, facing as it was. Between the windows its rotation lags back toward its target's.
TEST_F(HoldingTest, AStretchingFollowerFacesItsMovementAndStretchesWithItsSpeed)
{
    Engine::Transform& runner = Object("Runner")->transform();
    Engine::Transform& trail = Object("Trail")->transform();
    struct Seen
    {
        float scale, angle;
    };
    // The frames after `jump`, made three frames on, inside a window: the x scale and the z angle at the end of each.
    auto after = [&](Engine::Vector3 jump)
    {
        // Moves off the edge of a window first, so that the jump falls inside one and is measured
        // whole.
        Frames(3);
        runner.SetPosition(runner.position() + jump);
        std::vector<Seen> seen;
        // Sixteen frames have to reach past the window with the jump into the next one at rest,
        // because both are looked for in the same list.
        for (int i = 0; i < 16; ++i)
        {
            Frames(1);
            seen.push_back({trail.localScale().x, trail.eulerAngles().z});
        }
        return seen;
    };
    // Gives the first frame that passes the test. The frame on which a window ends is searched for
    // and not assumed.
    auto first = [](const std::vector<Seen>& seen, auto test) { return std::find_if(seen.begin(), seen.end(), test); };
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-3f; };
    Frames(9);
    // A movement of 3 gives k = 9 / 0.1 / 0.2 = 450, and min(k², 1) limits the scale to 2 × 1.
    EXPECT_NEAR(trail.localScale().x, 2, 1e-6) << "its first step, 3 onto the runner, is a whole stretch";

    std::vector<Seen> seen = after({0, 0.1f, 0});
    // A movement of 0.1 gives 0.01 / 0.1 = 0.1, and 0.1 / 0.2 = 0.5 for k.
    auto quarter = first(seen, [&](const Seen& s) { return near(s.scale, 0.5f); });
    ASSERT_NE(quarter, seen.end()) << "k = 0.5 gives 2 × 0.25";
    EXPECT_NEAR(quarter->angle, 90, 1e-3) << "facing up, the way it moved";
    // Starts at the quarter stretch, since frames before the jump may have scale 0 too. The end is
    // cend() because quarter is a const iterator and both arguments must have the same type.
    // Comparing with exactly 0 works because no movement gives k = 0 without rounding.
    auto still = std::find_if(quarter, seen.cend(), [&](const Seen& s) { return s.scale == 0; });
    ASSERT_NE(still, seen.end());
    EXPECT_GT(still->angle, 45) << "still facing up, only lagging back toward the runner's rotation";
    EXPECT_LT(still->angle, 90);

    // Replaces the list, so quarter and still must not be used from here on.
    seen = after({-1, 0, 0});
    auto whole = first(seen, [&](const Seen& s) { return near(s.scale, 2); });
    ASSERT_NE(whole, seen.end()) << "k = 50, the stretch is capped at the scale it had";
    // Left can come out as 180 or -180 degrees, hence the absolute value.
    EXPECT_NEAR(std::abs(whole->angle), 180, 1e-3) << "facing left";
    ExpectNear(trail.position(), runner.position());
}

TEST_F(HoldingTest, ConnectorsPairSymmetricallyAndRefuseABusyPartner)
{
    Connector& a = C<Connector>("A");
    Connector& b = C<Connector>("B");
    Connector& c = C<Connector>("C");
    // One call sets both ends, and the caller's event comes before the partner's.
    a.Connect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say a connect", "log:Say b connect"));
    EXPECT_EQ(b.other.Get(), &a);
    EXPECT_EQ(a.type, 2) << "takes the partner's kind";

    Calls().clear();
    // Connecting an existing pair is no failure but fires both events again, so listeners have to
    // cope with repeats.
    a.Connect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say a connect", "log:Say b connect")) << "already paired: again";

    Calls().clear();
    // b is taken by a, so c is turned down and the old pair stays as it is. A connector cannot be
    // its own partner either.
    c.Connect(&b);
    a.Connect(&a);
    EXPECT_THAT(Calls(), ElementsAre("log:Say c failed", "log:Say a failed")) << "only the caller hears";

    Calls().clear();
    // The old pair is undone first, b before its partner a, and only then is the new one made.
    // Listeners therefore hear of the loss before the new connection.
    c.ForceConnect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say b disconnect", "log:Say a disconnect", "log:Say c connect",
                                     "log:Say b connect"));
    EXPECT_EQ(a.other.Get(), nullptr);
    EXPECT_EQ(b.other.Get(), &c);

    Calls().clear();
    // Reset frees both ends without any event, unlike Disconnect below. It also leaves b free for
    // D.
    b.Reset();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(c.other.Get(), nullptr);
    EXPECT_EQ(b.other.Get(), nullptr);

    C<Connector>("D").Connect(&C<GameObjectValue>("BValue"));
    EXPECT_THAT(Calls(), ElementsAre("log:Say d connect", "log:Say b connect")) << "through a GameObject value";
    Calls().clear();
    // Either end can break the pair. b did not start this connection, yet it reports first because
    // the call was made on it.
    b.Disconnect();
    EXPECT_THAT(Calls(), ElementsAre("log:Say b disconnect", "log:Say d disconnect"));
    EXPECT_EQ(C<Connector>("D").other.Get(), nullptr);
}

} // namespace
