/*
 * Drives the hint and the thought bubble through the scene shed_1 and reads the results from the
 * scene's objects and the tracking file. The fixture installs the desktop native layer, loads the
 * scene, runs a frame and sets up the hint, so a test starts with a hint that is ready but not
 * shown. GameMenu and Hint share the hint button's count: showing takes it from 0 to -1 and hides
 * the button, hiding gives the step back. The bubble tests reuse the fixture under an alias, which
 * gives them a suite name of their own.
 */
#include "engine/assets/Assets.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "level/LevelTask.h"
#include "motion/Connector.h"
#include "native/DesktopNativeLayer.h"
#include "native/NativeBridge.h"
#include "saving/PropertiesSaver.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"
#include "ui/Canvas.h"
#include "ui/GameMenu.h"
#include "ui/Hint.h"
#include "ui/InventoryUI.h"
#include "ui/ItemBubble.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using ::testing::ElementsAre;

namespace
{

/// The scene shed_1 with a hint set up for the key's sprite, one frame in.
class HintTest : public Testing::SceneTest
{
protected:
    // The native layer goes in before the scene loads, so that requests made from the first frame
    // on reach it.
    HintTest() : SceneTest("inventory")
    {
        NativeBridge::Main().Install<DesktopNativeLayer>();
        Load("shed_1");
        Frames(1);
        menu().SetupHint(Engine::AssetRef<Engine::Sprite>{"KEY", Engine::Assets::Load<Engine::Sprite>("KEY")});
    }
    // The bridge outlives the test, so the layer is taken out again for whichever test runs next.
    ~HintTest() override { NativeBridge::Main().Reset(); }

    GameMenu& menu() { return *Object("Hud")->GetComponent<GameMenu>(); }
    Hint& hint() { return *Object("HintDisplay")->GetComponent<Hint>(); }
    bool ButtonShown() { return Object("Hud/HintButton")->activeSelf(); }
};

TEST_F(HintTest, ShowingPutsTheIconOnItsSpotRecordsItAndHidingGivesTheButtonBack)
{
    ASSERT_TRUE(ButtonShown());
    menu().ShowHint();
    EXPECT_TRUE(hint().IsShowing());
    EXPECT_TRUE(Object("HintDisplay/Glow")->activeSelf()) << "the snapshot \"show\"";
    EXPECT_EQ(menu().hintButtonCount(), -1);
    EXPECT_FALSE(ButtonShown());
    Engine::GameObject& spot = *Object("HintSpot");
    EXPECT_TRUE(spot.activeSelf());
    ASSERT_EQ(spot.childCount(), 1u) << "the spawner's copy called AddIconToItem";
    EXPECT_EQ(spot.GetChild(0)->GetComponent<Engine::SpriteRenderer>()->sprite.asset->Name(), "KEY");
    // Reads the file anew on each call, so the second check sees what the second showing wrote.
    const auto recorded = [] { return Testing::ReadFile(LevelTracker::TrackingFilePath()); };
    // "[^}]*" cannot run past a closing brace, so the count that matches belongs to the same JSON
    // object as the name KEY.
    EXPECT_THAT(recorded(), ::testing::ContainsRegex("\"hintName\": \"KEY\",[^}]*\"count\": 1"));

    // A second step down would leave the count at -1 after the single Hide below, and the button
    // would not return.
    menu().ShowHint();
    EXPECT_EQ(menu().hintButtonCount(), -1) << "asked twice: one step";
    EXPECT_THAT(recorded(), ::testing::ContainsRegex("\"hintName\": \"KEY\",[^}]*\"count\": 2"))
        << "each showing is recorded";

    hint().Hide();
    EXPECT_EQ(menu().hintButtonCount(), 0);
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(Object("HintDisplay/Glow")->activeSelf());
    EXPECT_FALSE(spot.activeSelf());
    // Were the count to rise to 1 here, the next ShowHint would bring it down to 0, the value at
    // which the button shows.
    hint().Hide();
    EXPECT_EQ(menu().hintButtonCount(), 0) << "a second Hide gives nothing back";
}

// The cut scene starts first and ends while the hint is up, so neither ending alone may bring the
// button back.
TEST_F(HintTest, AHintDuringACutSceneKeepsTheButtonAwayUntilBothAreOver)
{
    Canvas& hud = *Canvas::GetInstance();
    hud.AddPlaying();
    EXPECT_FALSE(ButtonShown());
    menu().ShowHint();
    hud.RemovePlaying();
    EXPECT_FALSE(ButtonShown()) << "the hint still shows";
    hint().Hide();
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(menu().hintButtonCount(), 0);
}

TEST_F(HintTest, ARewardedHintFromTheDesktopNativeLayerShowsTheHint)
{
    // ShowHint is not called here: the layer's answer alone has to bring the hint up.
    GlobalObject::Instance()->nAskForUseCoin("kRewardHint", 1, "hint", 0);
    // At the 0.02 s a frame of the dialogue tests, 40 frames are 0.8 s and 60 are 1.2 s, one check
    // on either side of the answer.
    Frames(40);
    EXPECT_FALSE(hint().IsShowing()) << "the answer comes after a second of real time";
    Frames(20);
    EXPECT_TRUE(hint().IsShowing());
}

using ItemBubbleTest = HintTest;

TEST_F(ItemBubbleTest, TheBubbleShowsACopyOfAnIconOrAPictureAndHidingClearsIt)
{
    ItemBubble& bubble = *Object("Bubble")->GetComponent<ItemBubble>();
    EXPECT_FALSE(Object("Bubble/Body")->activeSelf()) << "hidden when it starts";

    bubble.ThinkItem(nullptr);
    EXPECT_TRUE(Object("Bubble/Body")->activeSelf());
    EXPECT_EQ(Object("Bubble/Item")->childCount(), 0u) << "no icon: an empty bubble";
    EXPECT_FALSE(Object("Bubble/Item")->activeSelf());

    bubble.ThinkItem(Object("key_item")->GetComponent<Engine::SpriteRenderer>());
    EXPECT_TRUE(Object("Bubble/Item")->activeSelf());
    ASSERT_EQ(Object("Bubble/Item")->childCount(), 1u);
    bubble.Hide();
    EXPECT_EQ(Object("Bubble/Item")->childCount(), 0u);
    EXPECT_FALSE(Object("Bubble/Body")->activeSelf());

    PropertiesSaver& picture = *Object("Bubble/Picture")->GetComponent<PropertiesSaver>();
    // A picture takes two steps: this call shows just the bulb, and BulbTrigger swaps the bulb for
    // the body with the picture in it.
    bubble.BulbThinkRT(&picture);
    EXPECT_TRUE(Object("Bubble/Bulb")->activeSelf());
    EXPECT_FALSE(Object("Bubble/Body")->activeSelf());
    EXPECT_FALSE(Object("Bubble/Picture/Frame")->activeSelf());
    bubble.BulbTrigger();
    EXPECT_TRUE(Object("Bubble/Body")->activeSelf());
    EXPECT_TRUE(Object("Bubble/RT")->activeSelf());
    EXPECT_TRUE(Object("Bubble/Picture/Frame")->activeSelf());
    EXPECT_FALSE(Object("Bubble/Bulb")->activeSelf());
    bubble.Hide();
    EXPECT_FALSE(Object("Bubble/Picture/Frame")->activeSelf()) << "the picture's \"_init\"";
}

TEST_F(ItemBubbleTest, AHeldItemGoesIntoTheBubbleAndBackToTheInventoryWhenItHides)
{
    ItemBubble& bubble = *Object("Bubble")->GetComponent<ItemBubble>();
    Connector& sock = *Object("Holder/sock_item")->GetComponent<Connector>();
    Connector& bubbleItem = *Object("Bubble/Item")->GetComponent<Connector>();
    // An item that is not held is refused without an error: the body opens all the same, but no
    // link is made.
    bubble.ThinkHolder(Object("key")->GetComponent<Connector>());
    EXPECT_TRUE(Object("Bubble/Body")->activeSelf());
    EXPECT_EQ(bubbleItem.other.Get(), nullptr) << "not held: an empty bubble";

    // The bubble is still open from the call before; a held item is taken in without a Hide
    // between.
    bubble.ThinkHolder(&sock);
    EXPECT_EQ(sock.other.Get(), &bubbleItem);
    bubble.Hide();
    // The sock comes back to the connector on the inventory object itself, not to that of a slot.
    EXPECT_EQ(sock.other.Get(), Object("Hud/Inventory")->GetComponent<Connector>());
    EXPECT_EQ(bubbleItem.other.Get(), nullptr);
}

} // namespace
