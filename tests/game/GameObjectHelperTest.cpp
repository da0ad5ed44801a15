/*
 * Calls the helper's commands directly and checks where each one takes effect: in a value object,
 * the stored preferences, the game's clock, the URL opener, or the level's controller, inventory
 * and hint. MakeHelper and Value add their objects to the scene that is active at the call, so a
 * test that needs a level loads it first. Level commands are checked both outside a level, where
 * they may only report, and inside one.
 */
#include "engine/core/PrefsStore.h"
#include "engine/media/Device.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/world/SceneManager.h"
#include "game/GameObjectHelper.h"
#include "level/LevelTask.h"
#include "services/GlobalObject.h"
#include "support/SceneTestSupport.h"
#include "triggers/TouchEventTrigger.h"
#include "ui/Hint.h"
#include "ui/InventoryUI.h"
#include "values/GameObjectValue.h"

#include <gmock/gmock.h>

using namespace Oskelle;
using Engine::Log;
using ::testing::ElementsAre;

namespace
{

/// A helper on a new object of the active scene, whose values are made beside it.
class GameObjectHelperTest : public Testing::SceneTest
{
protected:
    // This start scene is not a level, which OutsideALevelTheLevelCommandsReportAndDoNothing
    // relies on; the level test loads its own scene.
    GameObjectHelperTest() : SceneTest("inventory") {}

    GameObjectHelper& MakeHelper()
    {
        Engine::GameObject& o = world.scenes().activeScene()->CreateObject("Helper");
        return o.AddComponent<GameObjectHelper>();
    }
    // The type and name are set before another frame runs. For stored values the name is also the
    // preference key, as with "Apples".
    GameObjectValue& Value(GameObjectValue::Type type, const std::string& name = "Default")
    {
        Engine::GameObject& o = world.scenes().activeScene()->CreateObject("Value");
        auto& v = o.AddComponent<GameObjectValue>();
        v.type = type;
        v.variableName = name;
        return v;
    }
};

TEST_F(GameObjectHelperTest, ValueCommandsFillTheValueFromTheirService)
{
    Frames(1);
    GameObjectHelper& helper = MakeHelper();
    Frames(1);
    GameObjectValue& text = Value(GameObjectValue::Type::String);
    GameObjectValue& flag = Value(GameObjectValue::Type::Boolean);
    GameObjectValue& stored = Value(GameObjectValue::Type::Integer, "Apples");
    Frames(1);
    helper.GetMacroPlatform(&text);
    EXPECT_EQ(text.strVar, "Desktop");
    // The same value object is used again, so the text must change from "Desktop" to "UNDEFINED",
    // which shows that the command really writes.
    helper.GetMacroString(&text);
    EXPECT_EQ(text.strVar, "UNDEFINED");
    helper.GetIsMobile(&flag);
    // True although the platform text above is "Desktop": the flag cannot be worked out from that
    // name.
    EXPECT_TRUE(flag.boolVar);

    // The command works in two directions. With no stored key the value's 4 is written to the
    // store; once the store holds 9, the value is overwritten with it.
    stored.IntVar = 4;
    helper.GetIntegerForKey(&stored);
    EXPECT_EQ(Engine::PrefsStore::GetInt("Apples"), 4) << "stored from the value when missing";
    Engine::PrefsStore::SetInt("Apples", 9);
    helper.GetIntegerForKey(&stored);
    EXPECT_EQ(stored.IntVar, 9);

    // The stored setting is the upper limit: 3 is cut to 1, while 0.5 passes unchanged. The call
    // logs an error as outdated but still takes effect.
    Engine::PrefsStore::SetFloat("TimeScale", 1);
    helper.SetTimeScale(3);
    EXPECT_TRUE(log.Has(Log::Level::Error, "SetTimeScale has been depricated, please use AddFreeze instead!"));
    EXPECT_EQ(world.time().timeScale(), 1) << "never above the stored setting";
    helper.SetTimeScale(0.5f);
    EXPECT_EQ(world.time().timeScale(), 0.5);
}

TEST_F(GameObjectHelperTest, OpenURLOpensOnlyWebAndMailAddresses)
{
    std::vector<std::string> opened;
    // Takes the place of the real opener, so no browser starts and the addresses that pass the
    // check are collected.
    Engine::Device::SetURLOpener([&](std::string_view url) {
        opened.emplace_back(url);
        return true;
    });
    GameObjectHelper& helper = MakeHelper();
    // Seven addresses go in, three are opened and four are refused with one error each. The scheme
    // is matched without regard to case, and the last address is refused for its line break
    // although its scheme is allowed.
    for (const char* url : {"https://example.org/oskelle", "HTTP://example.org", "mailto:hello@example.org",
                            "file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "https://a\nb"})
        helper.OpenURL(url);
    // The opener holds a reference to the local list, so it must be removed before the test ends.
    Engine::Device::SetURLOpener({});
    EXPECT_THAT(opened, ElementsAre("https://example.org/oskelle", "HTTP://example.org", "mailto:hello@example.org"));
    EXPECT_TRUE(log.Has(Log::Level::Error,
                        "OpenURL refused \"file:///etc/passwd\": only http, https and mailto addresses are opened"));
    EXPECT_EQ(log.Count(Log::Level::Error), 4u);
}

TEST_F(GameObjectHelperTest, OutsideALevelTheLevelCommandsReportAndDoNothing)
{
    Frames(1);
    GameObjectHelper& helper = MakeHelper();
    Frames(1);
    helper.HideHint();
    helper.AddFinished("door.open");
    helper.AddFocus();
    helper.ShowInventoryUI();
    helper.HideInventoryUI();
    EXPECT_THAT(log.Texts(Log::Level::Error),
                ElementsAre("GameObjectHelper.HideHint needs a level scene", "GameObjectHelper.AddFinished needs a level scene",
                            "GameObjectHelper.AddFocus needs a level scene"))
        << "the inventory commands stay silent";
}

TEST_F(GameObjectHelperTest, InALevelTheCommandsReachTheControllerTheInterfaceAndTheHint)
{
    Load("shed_1");
    Frames(1);
    GameObjectHelper& helper = MakeHelper();
    LevelTask& level = *LevelTask::GetInstance();
    TouchEventTrigger* door = Object("Door")->GetComponent<TouchEventTrigger>();
    // The door starts as one of two active targets: removing it leaves 1, and adding it twice
    // brings back 2, not 3.
    helper.RemoveActiveTouch(door);
    EXPECT_EQ(level.currentActiveTouchs.size(), 1u);
    helper.AddActiveTouch(door);
    helper.AddActiveTouch(door);
    EXPECT_EQ(level.currentActiveTouchs.size(), 2u) << "each target once";

    InventoryUI& inventory = *Object("Hud/Inventory")->GetComponent<InventoryUI>();
    helper.ShowInventoryUI();
    EXPECT_EQ(inventory.showCount(), 1);
    helper.HideInventoryUI();
    EXPECT_EQ(inventory.showCount(), 0);

    helper.AddFinished("door.open");
    EXPECT_TRUE(log.Has(Log::Level::Info, "Add Score: door.open"));

    Hint& hint = *Object("HintDisplay")->GetComponent<Hint>();
    // Shown without a target, just so that HideHint has something to hide.
    hint.Show(nullptr);
    helper.HideHint();
    EXPECT_FALSE(hint.IsShowing());
    EXPECT_TRUE(log.Texts(Log::Level::Error).empty()) << ::testing::PrintToString(log.Texts(Log::Level::Error));
}

} // namespace
