/*
 * Checks the components that fire or hold groups of scene objects: lists stepped through by index,
 * a fan-out over children, random picks, delayed triggers, and queues that pass items between
 * holders. Members leave a line in the shared recorder when fired, so the order of lines is the
 * order of firing. Stepping state lives in the components and carries over between calls, so the
 * table-driven tests reset it for each case.
 */
#include "triggers/GameObjectList.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "support/SceneTestSupport.h"
#include "triggers/GameObjectQueue.h"
#include "triggers/GameObjectQueueHolder.h"
#include "triggers/GameObjectTrigger.h"
#include "triggers/TriggerChildren.h"

#include <gmock/gmock.h>

#include <set>

using namespace Oskelle;
using Testing::Calls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace
{

/// The scene ObjectLists.
class GameObjectListTest : public Testing::SceneTest
{
protected:
    GameObjectListTest() : SceneTest("triggers") { Frames(1); }

    GameObjectList& List(const std::string& path) { return *Object(path)->GetComponent<GameObjectList>(); }

    Engine::Scene& loaded = Load("ObjectLists");
};

TEST_F(GameObjectListTest, SteppingPastTheEndRepeatsTheLastOrWraps)
{
    // Four steps over three entries go one past the end: without loop the last entry m2 fires
    // again, with loop the index returns to m0.
    struct Case
    {
        bool loop;
        std::vector<std::string> fired;
    } cases[] = {{false, {"log:Say m0", "log:Say m1", "log:Say m2", "log:Say m2"}},
                 {true, {"log:Say m0", "log:Say m1", "log:Say m2", "log:Say m0"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loop);
        Calls().clear();
        GameObjectList& three = List("Three");
        three.loop = c.loop;
        // The previous case leaves the index moved on, so it must go back to the start before the
        // lists can be compared.
        three.currentId = 0;
        for (int i = 0; i < 4; ++i)
            three.TriggerAndIncreaseIndex();
        EXPECT_THAT(Calls(), ElementsAreArray(c.fired));
    }
    Calls().clear();
    List("Empty").TriggerAndIncreaseIndex();
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(GameObjectListTest, AFanOutAppendsItsChildrenTriggersAndStepsOrFiresThemAll)
{
    TriggerChildren& fan = *Object("Fan")->GetComponent<TriggerChildren>();
    // The children's triggers have been appended by the time the fixture's first frame is over.
    // The counts below rely on these three entries, so the test stops here if they differ.
    ASSERT_EQ(fan.listTriggers.size(), 3u) << "its own entry, then the two children with a trigger";

    struct Case
    {
        bool loop;
        std::vector<std::string> fired;
    } cases[] = {{false, {"log:Say m4", "log:Say c0", "log:Say c1"}},
                 {true, {"log:Say m4", "log:Say c0", "log:Say c1", "log:Say m4"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.loop);
        Calls().clear();
        fan.loop = c.loop;
        fan.currentId = 0;
        for (int i = 0; i < 4; ++i)
            fan.TriggerAndIncreaseIndex();
        EXPECT_THAT(Calls(), ElementsAreArray(c.fired)) << "without loop, stepping past the end fires nothing";
    }

    Calls().clear();
    // Firing all starts from the first entry, wherever the steps above left the index.
    fan.TriggerAll();
    EXPECT_THAT(Calls(), ElementsAre("log:Say m4", "log:Say c0", "log:Say c1"));
}

TEST_F(GameObjectListTest, TriggerRandomFiresDifferentMembers)
{
    Calls().clear();
    List("Five").TriggerRandom(2);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_NE(Calls()[0], Calls()[1]);
    Calls().clear();
    // Asking for 9 of 5 members must still reach all five; a set is used because their order is
    // random.
    List("Five").TriggerRandom(9);
    EXPECT_EQ(std::set<std::string>(Calls().begin(), Calls().end()).size(), 5u) << "all, once each";
}

TEST_F(GameObjectListTest, ADelayedTriggerFiresAfterItsDelayUnlessItsObjectIsDeactivated)
{
    Calls().clear();
    Object("Later")->GetComponent<GameObjectTrigger>()->Trigger();
    // 49 frames are 0.98 s and two more make 1.02 s, which brackets a delay of one second.
    Frames(49);
    EXPECT_THAT(Calls(), IsEmpty());
    Frames(2);
    EXPECT_THAT(Calls(), ElementsAre("log:Say later"));

    Calls().clear();
    Object("Later")->GetComponent<GameObjectTrigger>()->Trigger();
    Frames(10);
    // Deactivating drops the pending call and activating again does not restore it: the 70 frames
    // in total, 1.4 s, go well past the delay.
    Object("Later")->SetActive(false);
    Object("Later")->SetActive(true);
    Frames(60);
    EXPECT_THAT(Calls(), IsEmpty());
}

TEST_F(GameObjectListTest, AddingAnItemHeldByAnotherQueueMovesItWithoutThatQueuesRemoveCalls)
{
    // The references are taken before the move, since the cup's path stops being valid once it
    // leaves the slot.
    GameObjectQueue& cup = *Object("Shelf/Slot/Cup")->GetComponent<GameObjectQueue>();
    GameObjectQueue& tray = *Object("Tray")->GetComponent<GameObjectQueue>();
    GameObjectQueue& shelf = *Object("Shelf")->GetComponent<GameObjectQueue>();
    Calls().clear();
    tray.Add(&cup);
    // The tray's calls come before the cup's own, and no line from the shelf appears although its
    // slot is freed.
    EXPECT_THAT(Calls(), ElementsAre("log:Say tray add", "log:Say cup added"));
    EXPECT_EQ(shelf.GetEmptyHolder(), Object("Shelf/Slot")->GetComponent<GameObjectQueueHolder>());
    EXPECT_EQ(cup.transform().parent(), nullptr) << "released to the top level";
    EXPECT_NE(tray.FindHolder(&cup), nullptr);

    Calls().clear();
    tray.Add(&cup);
    EXPECT_THAT(Calls(), IsEmpty()) << "already there";
    tray.RemoveFirst();
    EXPECT_THAT(Calls(), ElementsAre("log:Say cup removed")) << "the tray has no remove calls, the cup has";
    EXPECT_EQ(tray.FindHolder(&cup), nullptr);
}

} // namespace
