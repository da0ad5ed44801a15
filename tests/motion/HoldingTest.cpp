#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/Connector.h"
#include "motion/GameObjectFollower.h"
#include "motion/HoldTarget.h"
#include "support/SceneTestSupport.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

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
    HoldingTest() : SceneTest("motion") { Frames(1); Calls().clear(); }

    Engine::Scene& loaded = Load("Holding");
    template <typename T> T& C(const std::string& path) { return *Object(path)->GetComponent<T>(); }
    Engine::Transform& bucket = Object("Shelf/Bucket")->transform();
};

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
    ExpectNear(bucket.localScale(), {0.5f, 0.5f, 1});
    ExpectNear(bucket.position(), {-2, 0, 0});

    bucket.SetLocalPosition({3, 3, 0});
    Frames(1);
    ExpectNear(bucket.localPosition(), {}); // put back after the frame's updates

    Calls().clear();
    hand.StopFollowing();
    EXPECT_THAT(Calls(), ElementsAre("log:Say hand ended"));
    EXPECT_EQ(bucket.parent(), &Object("Shelf")->transform());
    ExpectNear(bucket.localScale(), {-1, 1, 1});
    EXPECT_EQ(hand.target.Get(), nullptr);

    Calls().clear();
    hand.StopFollowing();
    hand.TransferTo(&C<HoldTarget>("Pan"));
    EXPECT_THAT(Calls(), IsEmpty()) << "nothing held: both do nothing";
}

TEST_F(HoldingTest, WithoutFittingTheHolderGrowsToTheHeldSpriteAndTransferPassesItOn)
{
    HoldTarget& pan = C<HoldTarget>("Pan");
    pan.StartFollowing(&bucket);
    ExpectNear(Object("Pan")->transform().localScale(), {2, 2, 1});
    ExpectNear(bucket.localScale(), {1, 1, 1}); // the mirrored x scale becomes its absolute value

    HoldTarget& hand = C<HoldTarget>("Hand");
    pan.TransferTo(&hand);
    ExpectNear(Object("Pan")->transform().localScale(), {1, 1, 1});
    EXPECT_EQ(bucket.parent(), &Object("Hand")->transform());
    EXPECT_TRUE(hand.IsFollowing());
    EXPECT_FALSE(pan.IsFollowing());

    Object("Hand")->SetActive(false);
    EXPECT_FALSE(bucket.gameObject().activeSelf()) << "the held object goes with its holder";
    Object("Hand")->SetActive(true);
    EXPECT_TRUE(bucket.gameObject().activeSelf());
}

TEST_F(HoldingTest, FittingANonSpriteIsOnlyRecordedWithAWarning)
{
    HoldTarget& hook = C<HoldTarget>("Hook");
    hook.StartFollowing(&Object("Leader")->transform());
    EXPECT_TRUE(log.Has(Engine::Log::Level::Warning, "Hook HoldTarget: the target Leader has no sprite renderer"));
    EXPECT_EQ(hook.target.Get(), &Object("Leader")->transform());
    EXPECT_FALSE(hook.IsFollowing());
    EXPECT_EQ(Object("Leader")->parent(), nullptr);
}

TEST_F(HoldingTest, AFollowerSticksToItsTargetAndItsRotationLagsBehind)
{
    Engine::Transform& tail = Object("Tail")->transform();
    ExpectNear(tail.position(), {1, 0, 0});
    Object("Leader")->transform().SetLocalEulerAngles({0, 0, 90});
    Object("Leader")->transform().SetLocalPosition({4, 4, 0});
    Frames(1);
    ExpectNear(tail.position(), {4, 3, 0});
    EXPECT_NEAR(tail.eulerAngles().z, 6.2832f, 1e-3) << "90 × π/180 × 4 degrees in one step";
    Frames(200);
    EXPECT_NEAR(tail.eulerAngles().z, 90, 0.01);
}

TEST_F(HoldingTest, ConnectorsPairSymmetricallyAndRefuseABusyPartner)
{
    Connector& a = C<Connector>("A");
    Connector& b = C<Connector>("B");
    Connector& c = C<Connector>("C");
    a.Connect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say a connect", "log:Say b connect"));
    EXPECT_EQ(b.other.Get(), &a);
    EXPECT_EQ(a.type, 2) << "takes the partner's kind";

    Calls().clear();
    a.Connect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say a connect", "log:Say b connect")) << "already paired: again";

    Calls().clear();
    c.Connect(&b);
    a.Connect(&a);
    EXPECT_THAT(Calls(), ElementsAre("log:Say c failed", "log:Say a failed")) << "only the caller hears";

    Calls().clear();
    c.ForceConnect(&b);
    EXPECT_THAT(Calls(), ElementsAre("log:Say b disconnect", "log:Say a disconnect", "log:Say c connect",
                                     "log:Say b connect"));
    EXPECT_EQ(a.other.Get(), nullptr);
    EXPECT_EQ(b.other.Get(), &c);

    Calls().clear();
    b.Reset();
    EXPECT_THAT(Calls(), IsEmpty());
    EXPECT_EQ(c.other.Get(), nullptr);
    EXPECT_EQ(b.other.Get(), nullptr);

    C<Connector>("D").Connect(&C<GameObjectValue>("BValue"));
    EXPECT_THAT(Calls(), ElementsAre("log:Say d connect", "log:Say b connect")) << "through a GameObject value";
    Calls().clear();
    b.Disconnect();
    EXPECT_THAT(Calls(), ElementsAre("log:Say b disconnect", "log:Say d disconnect"));
    EXPECT_EQ(C<Connector>("D").other.Get(), nullptr);
}

} // namespace
