/*
 * Decides how an enemy ends when something touches it. A collision goes through OnPlayerTouch,
 * which calls one of the two callbacks the enemy hands in or hits the player; a trigger contact
 * with the shell layer leads straight to Hit. Hit and Flatten both end by starting a routine that
 * destroys the object after a delay.
 */
#include "bonus/WalkingEnemy.h"
#include "bonus/GameManager.h"

#include "bonus/AnimatedSprite.h"
#include "bonus/BonusMotion.h"
#include "bonus/DeathAnimation.h"
#include "bonus/EntityMovement.h"
#include "bonus/Extensions.h"
#include "bonus/Player.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace Oskelle
{

void WalkingEnemy::Bind(Engine::TypeBuilder<WalkingEnemy>& t)
{
    t.Field("flatSprite", &WalkingEnemy::flatSprite).Method("Hit", &WalkingEnemy::Hit);
}

void DefeatEnemy(Engine::Behaviour& enemy, double seconds)
{
    // Both components are optional: an enemy without them still gets the timed removal and the
    // effect.
    if (auto* animation = enemy.GetComponent<AnimatedSprite>())
        animation->SetEnabled(false);
    if (auto* death = enemy.GetComponent<DeathAnimation>())
        death->SetEnabled(true);
    enemy.StartRoutine(coDestroyAfter(enemy, seconds));
    GameManager::Effect("Kick");
}

void OnPlayerTouch(const Engine::Collision2D& collision, const Engine::Component& enemy,
                   const std::function<void()>& defeat, const std::function<void()>& stomp)
{
    Engine::GameObject* other = collision.gameObject();
    Player* player = other && other->CompareTag("Player") ? other->GetComponent<Player>() : nullptr;
    if (!player)
        return;
    // Star power is tested first, so the side the touch comes from matters only without it.
    if (player->starpower)
        defeat();
    else if (Extensions::DotTest(other->transform(), enemy.transform(), {0, -1}))
        stomp();
    else
        player->Hit();
}

void WalkingEnemy::OnCollisionEnter2D(const Engine::Collision2D& collision)
{
    OnPlayerTouch(
        collision, *this, [this] { Hit(); }, [this] { Flatten(); });
}

void WalkingEnemy::OnTriggerEnter2D(Engine::Collider2D& other)
{
    if (other.gameObject().layer() == Extensions::ShellLayer)
        Hit();
}

void WalkingEnemy::Hit()
{
    DefeatEnemy(*this, 3);
}

void WalkingEnemy::Flatten()
{
    // The collider goes off at once, so the flat enemy takes no further touches during its last
    // half second. The frame animation is stopped before the flat sprite is set.
    if (auto* collider = GetComponent<Engine::Collider2D>())
        collider->SetEnabled(false);
    if (auto* movement = GetComponent<EntityMovement>())
        movement->SetEnabled(false);
    if (auto* animation = GetComponent<AnimatedSprite>())
        animation->SetEnabled(false);
    if (auto* renderer = GetComponent<Engine::SpriteRenderer>())
        renderer->SetSprite(flatSprite);
    StartRoutine(coDestroyAfter(*this, 0.5));
}

ENGINE_REGISTER_TYPE(WalkingEnemy);

} // namespace Oskelle
