/*
 * Plays the inventory with injected mouse input and task triggers, and checks that its views of
 * the held items agree: the records in the level data, the icons in the slots, and the links
 * between scene items and slots. The sock takes slot 0 as the scene starts, and with two slots one
 * more pickup fills the panel. Picking up, using and rebuilding are then followed through those
 * views, the log and the calls the scene's events make.
 */
#include "engine/core/JsonRecord.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelTask.h"
#include "level/Task.h"
#include "motion/Connector.h"
#include "triggers/TouchEventTrigger.h"
#include "support/SceneTestSupport.h"
#include "ui/InventoryItem.h"
#include "ui/InventorySlot.h"
#include "ui/InventoryUI.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using Testing::Calls;
using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace
{

// Keeps the order of the records, so comparing with ElementsAre also checks the order in which
// items were picked up.
std::vector<std::string> Paths(const LevelData& data)
{
    std::vector<std::string> paths;
    for (const HoldItem& h : data.holdItems)
        paths.push_back(h.path);
    return paths;
}

/// The scene shed_1 of the level shed_task, one frame in: the sock is held from the start.
class InventoryTest : public Testing::SceneTest
{
protected:
    // The body runs after the members below are initialised, so this frame is the first one of the
    // scene that `loaded` brought in.
    InventoryTest() : SceneTest("inventory") { Frames(1); }

    // Must stay declared before `inventory`: members are initialised in this order, and the lookup
    // below needs the scene.
    Engine::Scene& loaded = Load("shed_1");
    InventoryUI& inventory = *Object("Hud/Inventory")->GetComponent<InventoryUI>();
    // Asked for on each call rather than kept, so checks made after another Load read the level's
    // current data.
    LevelData& data() { return *LevelTask::GetData(); }
    InventorySlot& Slot(int i) { return *Object("Hud/Inventory/Panel/Slot" + std::to_string(i))->GetComponent<InventorySlot>(); }
    // Null while the slot is empty.
    InventoryItem* Icon(int i) { return Slot(i).inventoryItem.Get(); }
    Task& TaskOf(const std::string& object) { return *Object(object)->GetComponent<Task>(); }

    // Press and release each get a frame of their own, so both have been handled when this
    // returns.
    void Tap(Engine::Vector2 at)
    {
        Engine::Input::InjectMouseButton(0, true, at);
        Frames(1);
        Engine::Input::InjectMouseButton(0, false, at);
        Frames(1);
    }
    /// Presses at `from`, slides to `to` over five frames and lets go there.
    void Drag(Engine::Vector2 from, Engine::Vector2 to)
    {
        Engine::Input::InjectMouseButton(0, true, from);
        Frames(1);
        for (int i = 1; i <= 5; ++i)
        {
            // From slot1 {60, 20} to door {40, 80} the first move lands on {56, 32}; the fifth is
            // exactly `to`, where the button is then let go.
            Engine::Input::InjectMouseMove(from + (to - from) * (static_cast<float>(i) / 5));
            Frames(1);
        }
        Engine::Input::InjectMouseButton(0, false, to);
        Frames(1);
    }
    // Screen points for the mouse. A drag from slot1 needs an item picked up first, and `nothing`
    // lies off the drop targets.
    static constexpr Engine::Vector2 slot0{20, 20}, slot1{60, 20}, key{80, 40}, door{40, 80}, box{120, 80},
        nothing{80, 105};
};

// The "_item" ending is dropped, the remaining underscores become slashes and the letters upper
// case. A name without that ending gives an empty path, the kind of name AddItem refuses further
// down.
TEST_F(InventoryTest, TheItemNameGivesTheTaskPath)
{
    struct Case
    {
        std::string name, path;
    } cases[] = {{"key_item", "KEY"}, {"box_red_key_item", "BOX/RED/KEY"}, {"Cup_item", "CUP"},
                 {"key", ""},         {"", ""},                          {"  ", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(InventoryUI::GetTaskPath(c.name), c.path) << c.name;
}

TEST_F(InventoryTest, PickingUpRecordsTheItemPairsItWithAFreeSlotAndShowsItsIcon)
{
    EXPECT_THAT(Paths(data()), ElementsAre("SOCK")) << "held from the start: its task is in \"hold\"";
    ASSERT_NE(Icon(0), nullptr);
    EXPECT_EQ(Icon(0)->iconFileName, "SOCK");

    // Leaves just the calls that the tap causes.
    Calls().clear();
    Tap(key);
    EXPECT_TRUE(log.Has(Log::Level::Info, "Add Holder: KEY"));
    EXPECT_THAT(Calls(), Contains("log:Say added"));
    EXPECT_THAT(Paths(data()), ElementsAre("SOCK", "KEY"));
    ASSERT_NE(Icon(1), nullptr);
    EXPECT_EQ(Icon(1)->iconFileName, "KEY");
    EXPECT_EQ(Icon(1)->gameObject().GetComponent<Engine::Image>()->color, (Engine::Color{1, 0.5f, 0.5f, 1}));
    EXPECT_NE(Icon(1)->gameObject().GetComponent<Engine::Image>()->sprite.asset, nullptr);
    // Once picked up, the item is found under Holder, and its connector is paired with that of the
    // slot showing its icon.
    EXPECT_EQ(Object("Holder/key_item")->GetComponent<Connector>()->other.Get(),
              Object("Hud/Inventory/Panel/Slot1")->GetComponent<Connector>());
    EXPECT_THAT(Testing::ReadFile(data().FilePath()), ::testing::HasSubstr("\"iconfileName\":\"KEY\""))
        << "saved at once";

    // Without clearing, the "Add Holder" line of the first pickup would still be there and fail
    // the last check.
    log.Clear();
    inventory.AddItem(Object("Holder/key_item")->GetComponent<Connector>());
    EXPECT_THAT(Paths(data()), ElementsAre("SOCK", "KEY")) << "a second pickup changes nothing";
    EXPECT_EQ(inventory.itemsInHolder.size(), 2u);
    EXPECT_FALSE(log.HasSubstring(Log::Level::Info, "Add Holder"));
}

TEST_F(InventoryTest, AFullInventoryRecordsTheItemWithoutASlotAndABadNameChangesNothing)
{
    Tap(key);
    // Setting the task to "hold" picks the item up without a tap. Sock and key fill both slots, so
    // the ball is recorded and held but paired with none.
    Object("ball_item")->GetComponent<Task>()->Trigger("hold");
    EXPECT_TRUE(log.Has(Log::Level::Error, "Slots is full "));
    EXPECT_THAT(Paths(data()), ElementsAre("SOCK", "KEY", "BALL"));
    EXPECT_EQ(Object("Holder/ball_item")->GetComponent<Connector>()->other.Get(), nullptr);

    // The object "key" has no "_item" ending: both lists stay at three entries.
    inventory.AddItem(Object("key")->GetComponent<Connector>());
    EXPECT_TRUE(log.Has(Log::Level::Error, "item name key should end with _item"));
    EXPECT_EQ(inventory.itemsInHolder.size(), 3u);
    EXPECT_EQ(data().holdItems.size(), 3u);
}

TEST_F(InventoryTest, DraggingTheKeyOntoTheDoorOpensItAndUsesTheKeyUp)
{
    Tap(key);
    Calls().clear();
    Drag(slot1, door);
    // The order counts: the door answers first, then the item leaves the inventory, and the key's
    // own use comes last.
    EXPECT_THAT(Calls(), ElementsAre("log:Say door open", "log:Say removed", "log:Say key used"));
    EXPECT_EQ(data().GetTaskDataFromPath("door")->currentStateID, "open");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Remove Holder: KEY"));
    EXPECT_THAT(Paths(data()), ElementsAre("SOCK"));
    EXPECT_EQ(Icon(1), nullptr);
    EXPECT_EQ(Object("Hud/Inventory/Panel/Slot1")->GetComponent<Connector>()->other.Get(), nullptr)
        << "the slot is free again";
}

TEST_F(InventoryTest, AnIconLetGoOffTargetsOrOnARefusingTargetGoesBackAndStaysHeld)
{
    Object("ball_item")->GetComponent<Task>()->Trigger("hold");
    // Taken before the drags. In the rounds that drag the sock from slot 0, it shows that the
    // ball's icon in slot 1 stayed put.
    const Engine::Vector2 home = Icon(1)->gameObject().GetComponent<Engine::RectTransform>()->anchoredPosition;
    // The box answers the ball and the sock differently, yet refuses both; letting go over no
    // target has a response of its own.
    struct Case
    {
        Engine::Vector2 from, to;
        std::vector<std::string> fired;
    } cases[] = {
        {slot0, nothing, {"log:Say shake head"}},
        {slot1, box, {"log:Say box tried"}},
        {slot0, box, {"log:Say box poked"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.to.x);
        Calls().clear();
        Drag(c.from, c.to);
        EXPECT_THAT(Calls(), ElementsAreArray(c.fired));
        EXPECT_THAT(Paths(data()), ElementsAre("SOCK", "BALL"));
        ASSERT_NE(Icon(1), nullptr);
        EXPECT_EQ(Icon(1)->gameObject().GetComponent<Engine::RectTransform>()->anchoredPosition, home);
    }
    EXPECT_EQ(data().GetTaskDataFromPath("box")->currentStateID, "shut");
}

TEST_F(InventoryTest, TheRebuildDropsItemsLeftOutOfHoldAndStopsAtAMissingTask)
{
    // The record is still there after the state changes; it is Flush that compares it with the
    // task and drops it.
    TaskOf("Holder/sock_item").Trigger("gone");
    inventory.Flush();
    EXPECT_THAT(Paths(data()), IsEmpty());
    Frames(1);
    EXPECT_EQ(Icon(0), nullptr);

    Tap(key);
    // Placed first, so the rebuild meets the record without a task before it gets to KEY. Stopping
    // there must not cost the player the records behind it.
    data().holdItems.insert(data().holdItems.begin(), HoldItem{.path = "GHOST"});
    log.Clear();
    inventory.Flush();
    EXPECT_TRUE(log.Has(Log::Level::Error, "Task pathGHOST is not exist for item code " +
                                               Engine::JsonRecord::ToJson(HoldItem{.path = "GHOST"})));
    EXPECT_THAT(Paths(data()), ElementsAre("GHOST", "KEY")) << "the stored records stay as they were";
}

TEST_F(InventoryTest, HeldItemsSurviveASceneLoadAndARestart)
{
    Tap(key);
    Load("shed_1");
    Frames(1);
    // `inventory` was bound at the first load, so the checks go through Icon, which finds the
    // slots by path again.
    ASSERT_NE(Icon(0), nullptr);
    ASSERT_NE(Icon(1), nullptr);
    EXPECT_EQ(Icon(0)->iconFileName, "SOCK");
    EXPECT_EQ(Icon(1)->iconFileName, "KEY");
    EXPECT_NE(Object("Holder/key_item")->GetComponent<Connector>()->other.Get(), nullptr)
        << "its task shows \"hold\" again and picks the scene item up";

    // A restart reads the level from its file over the packed asset.
    std::optional<LevelData> restarted = LevelData::LoadAssetFile(Testing::Fixture("inventory/Resources/SceneData/shed_task.json"));
    ASSERT_TRUE(restarted);
    restarted->Load(data().FilePath());
    EXPECT_THAT(Paths(*restarted), ElementsAre("SOCK", "KEY"));
}

TEST_F(InventoryTest, ThePanelShowsWhileShowRequestsOutnumberHideRequests)
{
    // The count goes 0, 1, 2, 1, 0 from this call on, and the last HideUI leaves it at 0. Below
    // zero, a single ShowUI would no longer be enough to bring the panel back.
    inventory.HideUI();
    EXPECT_FALSE(Object("Hud/Inventory/Panel")->activeSelf());
    inventory.ShowUI();
    inventory.ShowUI();
    inventory.HideUI();
    EXPECT_TRUE(Object("Hud/Inventory/Panel")->activeSelf());
    inventory.HideUI();
    EXPECT_FALSE(Object("Hud/Inventory/Panel")->activeSelf());
    inventory.HideUI();
    EXPECT_EQ(inventory.showCount(), 0);
}

} // namespace
