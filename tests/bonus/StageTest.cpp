/*
 * Drives the bonus game's rules frame by frame in a test world and checks coins, lives, blocks,
 * items, tubes, the flag pole, stage maps and the on-screen counts. A typical test loads a scene,
 * fetches the game manager, places objects or the player, holds a key for some frames and then
 * reads positions, counters or the log. Nothing moves between calls to Frames or RunUntil, so the
 * frame numbers are the timing under test. The manager survives scene loads while objects of the
 * old scene do not, which is why tests hold on to it and look the others up again.
 */
#include "BonusTestSupport.h"

#include "bonus/BlockHit.h"
#include "bonus/BonusHud.h"
#include "bonus/Pipe.h"
#include "bonus/SideScrollingCamera.h"
#include "bonus/StageMap.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

using namespace Engine;
using Oskelle::GameManager;

namespace
{

class Stage : public Testing::BonusTest
{
protected:
    /// Jumps from where the player stands and waits until it stands again.
    void JumpAndLand()
    {
        // The key is held for three frames so that the press is seen by the game before it is let
        // go.
        Press(KeyCode::Space);
        Frames(3);
        Release(KeyCode::Space);
        // Being grounded alone is not enough, since the player may still count as grounded while
        // already moving up; the speed check keeps the wait from ending at take-off. The result is
        // not checked here, so a jump that never lands shows up in the caller's expectations after
        // 200 frames.
        RunUntil([&] { return Movement().grounded && Movement().velocity().y <= 0; }, 200);
        Frames(5);
    }
};

TEST_F(Stage, GameManagerCountsCoinsAndLivesAndStaysAlone)
{
    GameManager& manager = Manager();
    EXPECT_EQ(manager.lives, 3);
    // Starting at 98 covers both sides of the limit: the first coin gives 99 with no extra life,
    // the second wraps the count to 0 and raises the lives from 3 to 4.
    manager.coins = 98;
    manager.AddCoin();
    EXPECT_EQ(manager.coins, 99);
    manager.AddCoin(); // the hundredth
    EXPECT_EQ(manager.coins, 0);
    EXPECT_EQ(manager.lives, 4);
    manager.AddLife();
    EXPECT_EQ(manager.lives, 5);

    // Kept across loads; the one a later scene holds removes itself, the first keeps counting.
    ASSERT_TRUE(world.scenes().LoadScene("Playground"));
    Frames(1);
    GameObject& second = world.scenes().activeScene()->CreateObject("Second");
    // The second manager is even switched off, yet it still has to remove its whole object within
    // the next frame.
    second.AddComponent<GameManager>().SetEnabled(false);
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), &manager);
    EXPECT_EQ(world.Find("Second"), nullptr);
    // The count goes from 0 to 1, which proves that the surviving manager kept its state through
    // the load.
    manager.AddCoin();
    EXPECT_EQ(manager.coins, 1);

    manager.LoadLevel("nonsense");
    EXPECT_TRUE(log.Has(Log::Level::Warning, "Bonus: \"nonsense\" is no stage name of the form \"<world>-<stage>\""));
}

TEST_F(Stage, LosingTheLastLifeLoadsTheFirstStageWithThreeLivesAndNoCoins)
{
    LoadPlayground();
    GameManager& manager = Manager();
    // With one life left this hit is the last one. The 42 coins and stage 3 differ from the values
    // of a new game, so the checks below can tell a reset from values left alone.
    manager.lives = 1;
    manager.coins = 42;
    manager.world = 1;
    manager.stage = 3;
    ThePlayer().Hit();
    EXPECT_TRUE(ThePlayer().dead());
    // The two waits bracket the delay: after 145 frames the old scene is still there, after 155
    // the new one is. Three seconds between them fit a step of 0.02 s, 2.9 s against 3.1 s.
    Frames(145);
    EXPECT_EQ(world.scenes().activeScene()->name(), "Playground") << "the stage restarts 3 seconds after a death";
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "1-1");
    EXPECT_EQ(manager.lives, 3);
    EXPECT_EQ(manager.coins, 0);
    EXPECT_EQ(manager.stage, 1);
    // "1-1" holds a manager of its own, which gave way.
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), &manager);
}

TEST_F(Stage, FallingBelowTheStageRestartsItAndRemovesWhatFalls)
{
    LoadPlayground();
    GameManager& manager = Manager();
    manager.lives = 3;
    // A Ref turns empty once its object is destroyed, so the check after the fall needs no lookup.
    // The walker is destroyed, whereas the player is only switched off and is therefore no longer
    // found.
    Ref<GameObject> walker = Place("Bonus/Templates/DustBunny", {10, -2, 0});
    PutPlayer({5, -2, 0});
    Frames(3);
    EXPECT_FALSE(walker);
    EXPECT_EQ(PlayerObject(), nullptr) << "the player is switched off";
    // Together with the three frames before, this passes the three-second delay, after which one
    // life of the three is gone and the stage has been loaded.
    Frames(160);
    EXPECT_EQ(manager.lives, 2);
    EXPECT_EQ(world.scenes().activeScene()->name(), "1-1");
}

TEST_F(Stage, BlocksGiveFromBelowOnlyAndEmptyAfterTheirHits)
{
    LoadPlayground();
    GameManager& manager = Manager();
    manager.coins = 0;
    // A coin block right above the player's head reach: one coin, then empty and still.
    Ref<GameObject> coinBlock = Place("Bonus/Templates/CoinBlock", {8, 5.5f, 0});
    auto* coinHit = coinBlock->GetComponent<Oskelle::BlockHit>();
    PutPlayer({8, 2.5f, 0});
    Frames(5);
    JumpAndLand();
    EXPECT_EQ(manager.coins, 1);
    // One hit takes the count from 1 to 0, and at 0 the block swaps its sprite and gives nothing
    // more; the second jump below leaves the coins at 1.
    EXPECT_EQ(coinHit->maxHits, 0);
    EXPECT_EQ(coinBlock->GetComponent<SpriteRenderer>()->sprite.path, "Bonus/Sprites/EmptyBlock");
    Frames(30);
    EXPECT_NEAR(coinBlock->transform().position().y, 5.5f, 1e-4f) << "back where it was after its hop";
    JumpAndLand();
    EXPECT_EQ(manager.coins, 1);

    // A brick never empties.
    Ref<GameObject> brick = Place("Bonus/Templates/Brick", {14, 5.5f, 0});
    auto* brickHit = brick->GetComponent<Oskelle::BlockHit>();
    PutPlayer({14, 2.5f, 0});
    Frames(5);
    for (int i = 0; i < 3; ++i)
        JumpAndLand();
    // A count of -4 after three hits fits a start of -1 lowered by one each time. Moving away from
    // 0 it never reaches the value at which the coin block emptied, so the brick keeps its sprite.
    EXPECT_EQ(brickHit->maxHits, -4);
    EXPECT_EQ(brick->GetComponent<SpriteRenderer>()->sprite.path, "Bonus/Sprites/Brick");

    // From the side and from above nothing happens.
    Ref<GameObject> side = Place("Bonus/Templates/CoinBlock", {4, 2.5f, 0});
    // The player first walks right from x 2 against the block at x 4, then is dropped on it from y
    // 5. The untouched count of 1 covers both contacts, and the single coin is still the one from
    // the first block.
    PutPlayer({2, 2.5f, 0});
    Press(KeyCode::RightArrow);
    Frames(40);
    Release(KeyCode::RightArrow);
    PutPlayer({4, 5, 0});
    Frames(40);
    EXPECT_EQ(side->GetComponent<Oskelle::BlockHit>()->maxHits, 1);
    EXPECT_EQ(manager.coins, 1);

    // A hidden block shows itself when bumped.
    Ref<GameObject> hidden = Place("Bonus/Templates/HiddenLifeBlock", {17, 5.5f, 0});
    // Only the sprite is off before the bump; the block must still be hit by the player's head,
    // and then the sprite turns on and the item appears.
    EXPECT_FALSE(hidden->GetComponent<SpriteRenderer>()->enabled());
    PutPlayer({17, 2.5f, 0});
    Frames(5);
    JumpAndLand();
    EXPECT_TRUE(hidden->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_NE(world.Find("TeddyItem(Clone)"), nullptr);
}

TEST_F(Stage, AnItemRisesOutOfItsBlockAndMakesThePlayerGrow)
{
    LoadPlayground();
    Manager();
    Place("Bonus/Templates/GrowthBlock", {8, 5.5f, 0});
    PutPlayer({8, 2.5f, 0});
    Frames(5);
    JumpAndLand();
    GameObject* cocoa = world.Find("CocoaItem(Clone)");
    ASSERT_NE(cocoa, nullptr);
    // Hidden a quarter second, then rising one unit in half a second with its colliders off.
    EXPECT_FALSE(cocoa->GetComponent<SpriteRenderer>()->enabled() && cocoa->transform().position().y < 5.6f);
    Ref<GameObject> item = cocoa;
    // The item rises from 5.5 to 6.5; waiting for 6.49 leaves room for rounding. The Ref is tested
    // first because the item could be destroyed during the wait.
    ASSERT_TRUE(RunUntil([&] { return item && item->transform().position().y > 6.49f; }, 60));
    EXPECT_TRUE(item->GetComponent<SpriteRenderer>()->enabled());
    // It slides off the block to the right and falls; the player walks into it.
    Frames(60);
    ASSERT_TRUE(item);
    Press(KeyCode::RightArrow);
    // The emptied Ref is the sign that the item was taken, as taking it destroys the object.
    ASSERT_TRUE(RunUntil([&] { return !item; }, 300));
    Release(KeyCode::RightArrow);
    EXPECT_TRUE(ThePlayer().big());
}

TEST_F(Stage, ATubeTakesEvenABigPlayerBelowAndTheCameraFollows)
{
    LoadPlayground();
    ThePlayer().Grow();
    Frames(30);
    auto* tube = world.Find("Tube")->GetComponent<Oskelle::Pipe>();
    // The top of the tube lies at y 4, because row 3 of the map is solid at column 21 and row 4 is
    // not. The player starts a little above it and settles during the next frames.
    PutPlayer({21, 4.6f, 0});
    Frames(20);
    EXPECT_FALSE(tube->IsEntering()) << "nothing happens without the key";
    Press(KeyCode::S);
    Frames(2);
    Release(KeyCode::S);
    EXPECT_TRUE(tube->IsEntering());
    // Movement is off during the whole trip, so neither keys nor gravity disturb the tube's own
    // positioning of the player.
    EXPECT_FALSE(Movement().enabled());
    Frames(50); // the move into the tube
    EXPECT_NEAR(PlayerPosition().x, 21, 1e-3f);
    EXPECT_NEAR(PlayerPosition().y, 3, 1e-3f);
    // The player shrinks to half size at the inner end of the move; the full scale checked after
    // the trip shows that this is undone, and being big is kept.
    EXPECT_NEAR(PlayerObject()->transform().localScale().x, 0.5f, 1e-3f);
    ASSERT_TRUE(RunUntil([&] { return !tube->IsEntering(); }, 60)); // the wait, then the way out
    EXPECT_TRUE(Movement().enabled());
    EXPECT_TRUE(ThePlayer().big());
    EXPECT_EQ(PlayerObject()->transform().localScale(), Vector3::One());
    EXPECT_NEAR(PlayerPosition().x, 32, 0.05f);
    EXPECT_FLOAT_EQ(Camera::main()->transform().position().y, -9.5f);
    // It lands on the floor below and plays on.
    Frames(60);
    EXPECT_TRUE(Movement().grounded);
    EXPECT_NEAR(PlayerPosition().y, -6.5f, 0.1f);
}

TEST_F(Stage, TheTubesOfStageOneOneLeadToTheRoomUnderTheBedAndOutFurtherOn)
{
    Manager(); // the stage's own manager gives way and does not begin the stage anew
    ASSERT_TRUE(world.scenes().LoadScene("1-1"));
    Frames(2);
    auto* camera = Camera::main();
    // Starts a trip from the given tube top and returns when the player has come to rest. If the
    // tube does not react, movement is still on, the wait ends at once and the position checks
    // after the call fail.
    auto travel = [&](Vector3 onTube)
    {
        PutPlayer(onTube);
        Frames(10);
        Press(KeyCode::S);
        Frames(3);
        Release(KeyCode::S);
        RunUntil([&] { return Movement().enabled(); }, 200);
        Frames(60);
    };
    travel({59, 5.5f, 0});
    EXPECT_NEAR(PlayerPosition().x, 72.5f, 0.05f);
    EXPECT_NEAR(PlayerPosition().y, -13.5f, 0.05f) << "standing on the floor under the bed";
    EXPECT_FLOAT_EQ(camera->transform().position().y, -9.5f);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 72.5f);
    travel({81, -11.5f, 0});
    EXPECT_NEAR(PlayerPosition().x, 101, 0.05f);
    EXPECT_NEAR(PlayerPosition().y, 4.5f, 0.05f) << "standing on the tube it came out of";
    // The camera height has to switch both ways: -9.5 in the room below, 6.5 again after coming
    // up, with x equal to the player's each time.
    EXPECT_FLOAT_EQ(camera->transform().position().y, 6.5f);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 101);
    EXPECT_FALSE(ThePlayer().dead());
}

TEST_F(Stage, TheFlagPoleEndsTheStageAndTheNextBeginsWithLivesAndCoinsKept)
{
    LoadPlayground();
    GameManager& manager = Manager();
    manager.lives = 2;
    manager.coins = 17;
    PutPlayer({25, 2.5f, 0});
    Press(KeyCode::RightArrow);
    // Movement being switched off is how the test notices that the pole was reached, since the
    // walk to the castle then runs without keys.
    ASSERT_TRUE(RunUntil([&] { return !Movement().enabled(); }, 100));
    Release(KeyCode::RightArrow);
    // The text stops after the first digit, so any x from 20 to 29 matches and the exact frame of
    // contact does not matter.
    EXPECT_TRUE(log.HasSubstring(Log::Level::Info, "Bonus: the player reached the flag pole at x 2"));
    GameObject* flag = world.Find("FlagPole/Flag");
    ASSERT_TRUE(RunUntil([&] { return PlayerObject() == nullptr; }, 300)) << "the player goes into the castle";
    Frames(95);
    // The flag belongs to the old scene, so its position must be read before the next load
    // destroys it, ten frames further on.
    EXPECT_EQ(flag->transform().position(), (Vector3{27.5f, 3.5f, 0})) << "the flag slid down the pole";
    EXPECT_EQ(world.scenes().activeScene()->name(), "Playground");
    Frames(10);
    EXPECT_EQ(world.scenes().activeScene()->name(), "1-1");
    EXPECT_EQ(manager.lives, 2);
    EXPECT_EQ(manager.coins, 17);
    EXPECT_EQ(manager.world, 1);
    EXPECT_EQ(manager.stage, 1);
}

TEST_F(Stage, StageMapsBuildFewCollidersAndReportWhatTheyCannotRead)
{
    LoadPlayground();
    auto* map = world.Find("Floor")->GetComponent<Oskelle::StageMap>();
    EXPECT_EQ(map->width(), 30);
    EXPECT_EQ(map->height(), 8);
    EXPECT_TRUE(map->IsSolid(0, 0));
    EXPECT_TRUE(map->IsSolid(21, 3));
    EXPECT_FALSE(map->IsSolid(21, 4));
    // Cells outside the map count as empty instead of being an error.
    EXPECT_FALSE(map->IsSolid(-1, 0));
    // The floor in boxes of three columns and two rows, the tube in one box, the wall in one.
    std::vector<Vector2> sizes;
    // Children without a box are skipped. The floor of 30 by 2 cells splits into ten boxes of 3 by
    // 2, which with the tube and the wall makes the twelve expected.
    for (std::size_t i = 0; i < map->gameObject().childCount(); ++i)
        if (auto* box = map->gameObject().GetChild(i)->GetComponent<BoxCollider2D>())
            sizes.push_back(box->size());
    EXPECT_EQ(sizes.size(), 12u);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), Vector2{3, 2}), 10);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), Vector2{2, 2}), 1);
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), Vector2{1, 6}), 1);

    GameObject& broken = world.scenes().activeScene()->CreateObject("Broken");
    auto& brokenMap = broken.AddComponent<Oskelle::StageMap>();
    brokenMap.map = {"BonusTest/Broken", Assets::Load<TextAsset>("BonusTest/Broken")};
    brokenMap.legend = {"Bonus/Stages/Legend", Assets::Load<TextAsset>("Bonus/Stages/Legend")};
    // Adding the component already ran Awake with no map set, as the "Missing" object below shows
    // through its error, so it is run again once map and legend are in place.
    brokenMap.Awake();
    EXPECT_TRUE(log.Has(Log::Level::Warning,
                        "Bonus: stage map \"BonusTest/Broken\", line 3, column 2: no symbol \"Z\" in the legend"));
    // An unknown symbol costs only a warning; the rest of the map is still read.
    EXPECT_EQ(brokenMap.width(), 4);

    GameObject& missing = world.scenes().activeScene()->CreateObject("Missing");
    missing.AddComponent<Oskelle::StageMap>();
    EXPECT_TRUE(
        log.Has(Log::Level::Error, "Bonus: stage map \"\" of \"Missing\" cannot be read; the stage stays empty"));
}

TEST_F(Stage, TheInterfaceShowsTheCountsAndTouchButtonsOnlyOnTouchScreens)
{
    GameManager& manager = Manager();
    manager.world = 1;
    manager.stage = 2;
    manager.lives = 4;
    manager.coins = 12;
    GameObject& hudObject = world.scenes().activeScene()->CreateObject("Hud");
    auto& hud = hudObject.AddComponent<Oskelle::BonusHud>();
    GameObject& stageLabel = hudObject.CreateChild("Stage");
    GameObject& livesLabel = hudObject.CreateChild("Lives");
    GameObject& coinsLabel = hudObject.CreateChild("Coins");
    hud.worldText = &stageLabel.AddComponent<Text>();
    hud.livesText = &livesLabel.AddComponent<Text>();
    hud.coinsText = &coinsLabel.AddComponent<Text>();
    GameObject& controls = hudObject.CreateChild("TouchControls");
    GameObject& hint = hudObject.CreateChild("KeyboardHint");
    hud.touchControls = &controls;
    hud.keyboardHint = &hint;
    auto& jump = controls.CreateChild("Jump").AddComponent<Oskelle::TouchButton>();
    jump.key = KeyCode::Space;
    Frames(1);
    EXPECT_EQ(hud.worldText->text, "1-2");
    EXPECT_EQ(hud.livesText->text, "4");
    EXPECT_EQ(hud.coinsText->text, "12");
    EXPECT_FALSE(controls.activeSelf());
    EXPECT_TRUE(hint.activeSelf());
    manager.AddCoin();
    Frames(1);
    EXPECT_EQ(hud.coinsText->text, "13");

    // A finger on the screen: the buttons show, the keys' hint goes; a button holds its key while pressed.
    Input::InjectTouch(1, TouchPhase::Began, {10, 10});
    Frames(1);
    // The finger is lifted again before the check, so the buttons must stay visible after the
    // touch has ended.
    Input::InjectTouch(1, TouchPhase::Ended, {10, 10});
    Frames(1);
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_FALSE(hint.activeSelf());
    PointerEvent press;
    // Calling the handler directly leaves out the search for the button under the pointer and
    // tests only the link from button to key.
    jump.OnPointerDown(press);
    Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // A second frame tells the held state from the one-frame press checked before it.
    Frames(1);
    EXPECT_TRUE(Input::GetButton("Jump"));
    jump.OnPointerUp(press);
    Frames(1);
    EXPECT_FALSE(Input::GetButton("Jump"));
}

} // namespace
