#include "BonusTestSupport.h"

#include "bonus/DeathAnimation.h"
#include "bonus/EntityMovement.h"
#include "bonus/PlayerSpriteRenderer.h"
#include "bonus/ShellEnemy.h"
#include "bonus/SideScrollingCamera.h"
#include "bonus/WalkingEnemy.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;
using Oskelle::Player;

namespace
{

class Characters : public Testing::BonusTest
{
protected:
    Characters() { LoadPlayground(); }

    bool Flattened(const Ref<GameObject>& enemy)
    {
        auto* renderer = enemy->GetComponent<SpriteRenderer>();
        return !enemy->GetComponent<Collider2D>()->enabled() && renderer->sprite.path == "Bonus/Sprites/DustBunnyFlat";
    }
    static bool Defeated(const Ref<GameObject>& enemy)
    {
        return !enemy || enemy->GetComponent<Oskelle::DeathAnimation>()->enabled();
    }
};

TEST_F(Characters, JumpSpeedGravityAndTheScreenEdge)
{
    // On the ground the first frame of a jump rises at the full jump speed; holding the button halves gravity
    // while rising, so a held jump goes higher than a tapped one.
    auto apex = [&](bool hold)
    {
        PutPlayer({5, 2.5f, 0});
        Frames(10);
        EXPECT_TRUE(Movement().grounded);
        Press(KeyCode::Space);
        Frames(1);
        EXPECT_FLOAT_EQ(Movement().velocity().y + 40 * 0.02f, 20) << "the frame's gravity comes after the jump";
        if (!hold)
            Release(KeyCode::Space);
        float top = 0;
        RunUntil(
            [&]
            {
                top = std::max(top, PlayerPosition().y);
                return Movement().velocity().y < 0;
            },
            200);
        Release(KeyCode::Space);
        Frames(60);
        return top;
    };
    float tapped = apex(false), held = apex(true);
    EXPECT_GT(held, tapped + 1.5f);
    EXPECT_NEAR(held - 2.5f, 5, 0.4f);

    // Falling from high up never gets faster than 20 units a second.
    PutPlayer({5, 60, 0});
    float fastest = 0;
    for (int i = 0; i < 120; ++i)
    {
        Frames(1);
        fastest = std::min(fastest, Movement().velocity().y);
    }
    EXPECT_FLOAT_EQ(fastest, -20);

    // Running left stops half a unit inside the screen's left edge, although the camera stands still.
    Press(KeyCode::LeftArrow);
    Frames(120);
    const float left = Camera::main()->ViewportToWorldPoint({0, 0, 10}).x;
    EXPECT_NEAR(PlayerPosition().x, left + 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(Camera::main()->transform().position().x, 12.5f);
}

TEST_F(Characters, LandingOnAWalkerFlattensItAndBouncesTouchingItFromTheSideHurts)
{
    Manager();
    // From above: flattened, the player bounces at half the jump speed, the enemy is gone half a second later.
    Ref<GameObject> below = Place("Bonus/Templates/DustBunny", {10, 2.5f, 0});
    PutPlayer({10, 5, 0});
    ASSERT_TRUE(RunUntil([&] { return Flattened(below); }, 100));
    EXPECT_GT(Movement().velocity().y, 8);
    EXPECT_TRUE(Movement().jumping);
    EXPECT_FALSE(ThePlayer().dead());
    Frames(26);
    EXPECT_FALSE(below);

    // From the side a big player shrinks and plays on; the next touch, after the moment in which it cannot be
    // hit, takes the small one.
    ThePlayer().Grow();
    Frames(30);
    PutPlayer({6, 2.5f, 0});
    Ref<GameObject> side = Place("Bonus/Templates/DustBunny", {9, 2.5f, 0});
    // Walkers turn before they reach a player who stands still: the player runs into it.
    Press(KeyCode::RightArrow);
    ASSERT_TRUE(RunUntil([&] { return ThePlayer().small(); }, 200));
    Release(KeyCode::RightArrow);
    EXPECT_FALSE(ThePlayer().dead());
    EXPECT_FALSE(Defeated(side));
    ThePlayer().Hit();
    EXPECT_FALSE(ThePlayer().dead()) << "a hit at once after a shrink does nothing";
    Frames(55);
    ThePlayer().Hit();
    EXPECT_TRUE(ThePlayer().dead());
    EXPECT_FALSE(PlayerObject()->GetComponent<Collider2D>()->enabled());
    EXPECT_FALSE(Movement().enabled());
}

TEST_F(Characters, AKickedShellDefeatsAnotherEnemyAndHurtsThePlayerWhenItComesBack)
{
    Manager();
    Ref<GameObject> snail = Place("Bonus/Templates/Snail", {10, 2.5f, 0});
    Ref<GameObject> walker = Place("Bonus/Templates/DustBunny", {17, 2.5f, 0});
    auto* shell = snail->GetComponent<Oskelle::ShellEnemy>();
    PutPlayer({10, 5, 0});
    ASSERT_TRUE(RunUntil([&] { return shell->shelled(); }, 100));
    EXPECT_FALSE(shell->pushed());
    // The shell stays: its walking is off.
    const float rest = snail->transform().position().x;
    Frames(10);
    EXPECT_NEAR(snail->transform().position().x, rest, 0.01f);
    // Touching it from the left kicks it right at shell speed.
    PutPlayer({rest - 3, 2.5f, 0});
    Frames(5);
    Press(KeyCode::RightArrow);
    ASSERT_TRUE(RunUntil([&] { return shell->pushed(); }, 120));
    Release(KeyCode::RightArrow);
    EXPECT_EQ(snail->layerName(), "Shell");
    EXPECT_FLOAT_EQ(snail->GetComponent<Oskelle::EntityMovement>()->direction.x, 1);
    EXPECT_FLOAT_EQ(snail->GetComponent<Oskelle::EntityMovement>()->speed, 12);
    ASSERT_TRUE(RunUntil([&] { return Defeated(walker); }, 100));
    EXPECT_FALSE(ThePlayer().dead());
    // It turns at the tube and comes back: a moving shell hurts the small player.
    ASSERT_TRUE(RunUntil([&] { return ThePlayer().dead(); }, 200));
    EXPECT_TRUE(snail);
}

TEST_F(Characters, StarPowerDefeatsWhatItTouchesAndCannotBeHit)
{
    Manager();
    ThePlayer().Starpower();
    EXPECT_TRUE(ThePlayer().starpower);
    Ref<GameObject> walker = Place("Bonus/Templates/DustBunny", {9, 2.5f, 0});
    Ref<GameObject> snail = Place("Bonus/Templates/Snail", {12, 2.5f, 0});
    PutPlayer({6, 2.5f, 0});
    Press(KeyCode::RightArrow);
    ASSERT_TRUE(RunUntil([&] { return Defeated(walker) && Defeated(snail); }, 200));
    ThePlayer().Hit();
    EXPECT_FALSE(ThePlayer().dead());
    Release(KeyCode::RightArrow);
    // Ten seconds later it is over and the colours are back.
    Frames(500);
    EXPECT_FALSE(ThePlayer().starpower);
    EXPECT_EQ(ThePlayer().activeRenderer()->spriteRenderer->color, Color::White());
}

TEST_F(Characters, GrowingAndShrinkingResizeTheColliderAndFlickerTheForms)
{
    auto* collider = PlayerObject()->GetComponent<CapsuleCollider2D>();
    ThePlayer().Grow();
    EXPECT_TRUE(ThePlayer().big());
    EXPECT_EQ(collider->size(), (Vector2{1, 2}));
    EXPECT_EQ(collider->offset(), (Vector2{0, 0.5f}));
    bool smallSeen = false;
    for (int i = 0; i < 24; ++i)
    {
        Frames(1);
        smallSeen = smallSeen || ThePlayer().smallRenderer->enabled();
    }
    EXPECT_TRUE(smallSeen) << "the forms take turns while it changes";
    Frames(10);
    EXPECT_TRUE(ThePlayer().big());
    EXPECT_FALSE(ThePlayer().smallRenderer->enabled());
    ThePlayer().Shrink();
    Frames(30);
    EXPECT_TRUE(ThePlayer().small());
    EXPECT_EQ(collider->size(), (Vector2{1, 1}));
    EXPECT_EQ(collider->offset(), (Vector2{0, 0}));
}

TEST_F(Characters, GrowingUnderALowBlockKeepsThePlayerOnTheFloorAndFreeToWalkOut)
{
    Place("Bonus/Templates/Brick", {8, 4, 0}); // its bottom 1.5 above the floor: room for the small form only
    PutPlayer({8, 2.5f, 0});
    Frames(10);
    ThePlayer().Grow();
    Frames(50);
    // Squeezed between block and floor it sinks a little, but never through the floor.
    EXPECT_TRUE(ThePlayer().big());
    EXPECT_GT(PlayerPosition().y, 2.2f);
    EXPECT_LT(PlayerPosition().y, 2.6f);
    EXPECT_FALSE(ThePlayer().dead());
    Press(KeyCode::RightArrow);
    Frames(60);
    EXPECT_GT(PlayerPosition().x, 10);
    EXPECT_NEAR(PlayerPosition().y, 2.5f, 0.1f);
}

TEST_F(Characters, EnemiesOutOfViewWaitUntilACameraSeesThem)
{
    Ref<GameObject> far = Place("Bonus/Templates/DustBunny", {27, 2.5f, 0});
    Frames(50);
    EXPECT_FLOAT_EQ(far->transform().position().x, 27);
    EXPECT_FALSE(far->GetComponent<Oskelle::EntityMovement>()->enabled());
    // The camera follows the player right and the enemy comes into view.
    PutPlayer({18, 2.5f, 0});
    ASSERT_TRUE(RunUntil([&] { return far->GetComponent<Oskelle::EntityMovement>()->enabled(); }, 10));
    Frames(10);
    EXPECT_LT(far->transform().position().x, 27);
    // Walking enemies face where they go: left at rotation 0.
    EXPECT_NEAR(far->transform().eulerAngles().y, 0, 0.01f);
}

TEST_F(Characters, TheCameraFollowsForwardOnlyAndGoesUnderground)
{
    auto* camera = Camera::main()->GetComponent<Oskelle::SideScrollingCamera>();
    PutPlayer({18, 2.5f, 0});
    Frames(2);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 18);
    PutPlayer({15, 2.5f, 0});
    Frames(2);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 18);
    camera->SetUnderground(true);
    EXPECT_FLOAT_EQ(camera->transform().position().y, -9.5f);
    camera->SetUnderground(false);
    EXPECT_EQ(camera->transform().position(), (Vector3{18, 6.5f, -10}));
}

} // namespace
