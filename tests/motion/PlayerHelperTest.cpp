/*
 * Drives named helper actions on a child character and checks the order in which messages and
 * playing-count changes happen. The fixture installs its own playing count and level players as
 * the global instances, and count changes are written into the same call log as the scene's
 * messages, so that one list shows how they interleave. Tests start an action by name, run frames
 * until a message appears and then look at what was taken from the child or given back. The log
 * grows until a test clears it, so later expectations repeat the earlier entries.
 */
#include "motion/PlayerHelper.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/GameObjectMotion.h"
#include "motion/PlayerMove.h"
#include "services/LevelPlayers.h"
#include "services/PlayingCount.h"
#include "support/SceneTestSupport.h"
#include "triggers/CollideEventTrigger.h"
#include "triggers/PDEventTrigger.h"

#include <gmock/gmock.h>

#include <algorithm>

using namespace Oskelle;
using Engine::Vector3;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{

/// The running level as the helper actions see it: the scene's child is player A.
class Players : public LevelPlayers
{
public:
    Engine::Transform* a = nullptr;
    int saves = 0;
    Engine::Transform* GetPlayerA() const override { return a; }
    void SavePlayerPosition(Engine::Transform*) override { ++saves; }
};

/// The scene Helper, with a level playing count and the child as player A. Records the playing count after every
/// rise and after it fell to 0.
class PlayerHelperTest : public Testing::SceneTest
{
protected:
    // The scene is already loaded when this body runs, since `loaded` is initialised before it.
    // One frame then passes, and whatever it logged is dropped, so each test begins with an empty
    // list.
    PlayerHelperTest() : SceneTest("motion")
    {
        PlayingCount::SetInstance(&count);
        players.a = &Object("Child")->transform();
        LevelPlayers::SetInstance(&players);
        count.delegateOnAddPlaying.Add(this, [](PlayingCount& c)
                                       { Calls().push_back("count " + std::to_string(c.playingCount())); });
        // Writes a fixed text rather than reading the count, so balance has to be checked through
        // `playingCount()` itself.
        count.delegateOnRemovePlaying.Add(this, [](PlayingCount&) { Calls().push_back("count 0"); });
        Frames(1);
        Calls().clear();
    }
    // Both global instances point at members of this fixture, which are destroyed right after this
    // body; left in place they would dangle.
    ~PlayerHelperTest() override
    {
        LevelPlayers::SetInstance(nullptr);
        PlayingCount::SetInstance(nullptr);
    }

    PlayerHelper& Helper() { return *Object("Helper")->GetComponent<PlayerHelper>(); }
    PlayerMove& Player() { return *Object("Child")->GetComponent<PlayerMove>(); }
    Engine::Transform& Child() { return Object("Child")->transform(); }
    /// Runs frames until the log hears `what`, at most `limit` frames; whether it did.
    bool RunUntil(const std::string& what, int limit = 200)
    {
        for (int i = 0; i < limit; ++i)
        {
            // Looks before running a frame, so a message already in the log succeeds at once. An
            // old entry counts too, which is why tests clear the log before waiting for a repeat.
            if (std::find(Calls().begin(), Calls().end(), what) != Calls().end())
                return true;
            Frames(1);
        }
        return false;
    }

    PlayingCount count;
    Players players;
    Engine::Scene& loaded = Load("Helper");
};

// The whole hand-over: the child stops and freezes, walks to the start by the marker's call list, turns along the
// start, the range lifts it while its physics and contacts are off, and at the end everything is given back.
TEST_F(PlayerHelperTest, AnActionWithAStartPositionWalksThereTurnsAndPlaysItsRange)
{
    Engine::Rigidbody2D& body = *Object("Child")->GetComponent<Engine::Rigidbody2D>();
    // A value other than 0, so that the end of the test can tell a restored gravity from one that
    // was left switched off.
    body.SetGravityScale(0.25f);
    // Runs up to the start of the walk within the call: the stop, the rise and the prepare message
    // come without a frame in between.
    Helper().PrepareExecute("climb");
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop", "count 1", "log:Say prepare"));
    EXPECT_TRUE(Player().freezed());
    EXPECT_FALSE(Object("Child")->GetComponent<CollideEventTrigger>()->enabled());

    Calls().clear();
    Object("Touch")->transform().SetPosition({3, 0, 0});
    Player().Move(); // a new touch while the action runs
    EXPECT_THAT(Calls(), IsEmpty()) << "a frozen character does not walk";

    ASSERT_TRUE(RunUntil("log:Say arrived"));
    // Arriving lowers the count that preparing had raised. The range raises it again for itself,
    // so walk and range each hold the count for their own duration.
    EXPECT_THAT(Calls(), ElementsAre("log:Say arrived", "count 0"));
    EXPECT_NEAR(Child().position().x, -2, 1e-3f);
    EXPECT_LT(Child().localScale().x, 0) << "turned along the start, which faces left";
    EXPECT_FALSE(Object("Child")->GetComponent<GameObjectMotion>()->enabled());

    ASSERT_TRUE(RunUntil("log:Say begin climb", 3));
    EXPECT_THAT(Calls(), ElementsAre("log:Say arrived", "count 0", "count 1", "log:Say begin climb"));
    EXPECT_FLOAT_EQ(body.gravityScale(), 0) << "no gravity while the timeline moves the child";
    Frames(25);
    EXPECT_GT(Child().position().y, 0.3f) << "the range lifts the child";
    // The height changes while x stays at the start position.
    EXPECT_NEAR(Child().position().x, -2, 1e-3f);

    ASSERT_TRUE(RunUntil("log:Say end climb", 40));
    EXPECT_THAT(Calls(), ElementsAre("log:Say arrived", "count 0", "count 1", "log:Say begin climb", "count 0",
                                     "log:Say end climb"));
    // What was taken at two moments comes back together: the freeze and the contacts went when
    // preparing, the motion component by the time of arrival and gravity by the start of the
    // range.
    EXPECT_FALSE(Player().freezed());
    EXPECT_FLOAT_EQ(body.gravityScale(), 0.25f);
    EXPECT_TRUE(Object("Child")->GetComponent<CollideEventTrigger>()->enabled());
    EXPECT_TRUE(Object("Child")->GetComponent<GameObjectMotion>()->enabled());
    // When two actions share a name, the earlier list entry is used.
    EXPECT_EQ(Helper().GetAction(), &Helper().actionList[0]) << "the first of the two climbs, kept after its end";
    EXPECT_EQ(count.playingCount(), 0);
}

TEST_F(PlayerHelperTest, WithoutAStartPositionTheCountRisesAndFallsAtOnceAndTheRangeStartsANewOne)
{
    Helper().PrepareExecute("hop");
    // With no walk to wait for, the first rise and fall happen within the call. The child stays
    // frozen although the count is back at 0, until the range has ended.
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop", "count 1", "count 0"));
    EXPECT_TRUE(Player().freezed());
    ASSERT_TRUE(RunUntil("log:Say end hop", 60));
    EXPECT_THAT(Calls(), ElementsAre("log:Say stop", "count 1", "count 0", "count 1", "log:Say begin hop", "count 0",
                                     "log:Say end hop"));
    EXPECT_FALSE(Player().freezed());
}

TEST_F(PlayerHelperTest, ADirectActionNeverFreezesThePlayerAndCancellingOneStillPlayingKeepsTheCountBalanced)
{
    Helper().PrepareExecute("wave");
    EXPECT_THAT(Calls(), IsEmpty()) << "the range starts on the next frame";
    Frames(1);
    EXPECT_THAT(Calls(), ElementsAre("count 1", "log:Say stop", "log:Say begin wave")) << "the rise stops the child";
    EXPECT_FALSE(Player().freezed());

    // Another action while the direct one plays: it is cancelled in full, once, and its listeners go.
    Calls().clear();
    Helper().PrepareExecute("hop");
    // The running action is wound up before the new one begins: its count falls and its cancel
    // message comes first, then the usual start of a hop.
    EXPECT_THAT(Calls(), ElementsAre("count 0", "log:Say cancel wave", "log:Say stop", "count 1", "count 0"));
    ASSERT_TRUE(RunUntil("log:Say end hop", 60));
    // A cancelled action must not report its end as well, even after the hop has run its full
    // length.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say end wave"), 0);
    EXPECT_EQ(count.playingCount(), 0);
}

TEST_F(PlayerHelperTest, PauseThenCancelLowersTheCountOnceAndAnUnknownNameLeavesNoAction)
{
    Helper().PrepareExecute("hop");
    // Two frames are enough for the range to start and raise the count a second time; the rise
    // inside the call was already taken back.
    Frames(2);
    ASSERT_EQ(count.playingCount(), 1);
    Helper().PausePlaying();
    EXPECT_EQ(count.playingCount(), 0);
    // The pause has already given up this action's share of the count, so cancelling must not
    // lower it again to -1.
    Helper().CancelPlaying();
    EXPECT_EQ(count.playingCount(), 0);
    EXPECT_FALSE(Player().freezed()) << "given back on cancel";
    Frames(40);
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "log:Say end hop"), 0);

    log.Clear();
    Helper().PrepareExecute("dance");
    EXPECT_THAT(log.Texts(Engine::Log::Level::Error),
                ElementsAre("Helper PlayerHelper do not have action named: dance"));
    // The failed lookup replaces the earlier action with none, whereas an action that ran to its
    // end stays available.
    EXPECT_EQ(Helper().GetAction(), nullptr);
}

} // namespace
