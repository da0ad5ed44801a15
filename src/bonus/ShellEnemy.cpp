/*
 * Takes an enemy from walking to resting in its shell and on to sliding after a kick, tracked by
 * the flags _shelled and _pushed, which are not cleared again. Solid contacts matter only before
 * it enters the shell. Trigger contacts handle the player afterwards, and before that they let a
 * kicked shell defeat the enemy.
 */
#include "bonus/ShellEnemy.h"
#include "bonus/GameManager.h"

#include "bonus/AnimatedSprite.h"
#include "bonus/EntityMovement.h"
#include "bonus/Extensions.h"
#include "bonus/Player.h"
#include "bonus/WalkingEnemy.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>

namespace Oskelle
{

void ShellEnemy::Bind(Engine::TypeBuilder<ShellEnemy>& t)
{
    t.Field("shellSprite", &ShellEnemy::shellSprite)
        .Field("shellSpeed", &ShellEnemy::shellSpeed)
        .Method("Hit", &ShellEnemy::Hit);
}

void ShellEnemy::OnCollisionEnter2D(const Engine::Collision2D& collision)
{
    if (!_shelled)
        OnPlayerTouch(
            collision, *this, [this] { Hit(); }, [this] { EnterShell(); });
}

void ShellEnemy::OnTriggerEnter2D(Engine::Collider2D& other)
{
    Engine::GameObject& object = other.gameObject();
    if (_shelled)
    {
        Player* player = object.CompareTag("Player") ? object.GetComponent<Player>() : nullptr;
        if (!player)
            return;
        if (_pushed)
        {
            if (player->starpower)
                Hit();
            else
                player->Hit();
            return;
        }
        // Points from the player to the shell: a shell at x 5 and a player at x 4 give 1, a push
        // to the right. PushShell normalizes it, so the distance does not affect the speed.
        float away = transform().position().x - object.transform().position().x;
        // Kicked from straight above: the shell goes the way the player faces.
        if (std::abs(away) < 1e-5f)
            away = object.transform().right().x;
        PushShell({away, 0});
    }
    else if (object.layer() == Extensions::ShellLayer)
        Hit();
}

void ShellEnemy::OnBecameInvisible()
{
    // A walking enemy or a resting shell stays when it goes out of view.
    if (_pushed)
        Engine::Destroy(&gameObject());
}

void ShellEnemy::EnterShell()
{
    _shelled = true;
    if (auto* renderer = GetComponent<Engine::SpriteRenderer>())
        renderer->SetSprite(shellSprite);
    if (auto* animation = GetComponent<AnimatedSprite>())
        animation->SetEnabled(false);
    if (auto* movement = GetComponent<EntityMovement>())
        movement->SetEnabled(false);
}

void ShellEnemy::PushShell(Engine::Vector2 direction)
{
    _pushed = true;
    if (auto* body = GetComponent<Engine::Rigidbody2D>())
        body->SetBodyType(Engine::BodyType::Dynamic);
    if (auto* movement = GetComponent<EntityMovement>())
    {
        // Direction and speed are set before the movement is enabled, so it starts with them.
        movement->direction = direction.Normalized();
        movement->speed = shellSpeed;
        movement->SetEnabled(true);
    }
    // Set only on the kick, so a resting shell does not defeat other shell enemies through the
    // layer test in OnTriggerEnter2D.
    gameObject().SetLayer(Extensions::ShellLayer);
    GameManager::Effect("Kick");
}

void ShellEnemy::Hit()
{
    DefeatEnemy(*this, 3);
}

ENGINE_REGISTER_TYPE(ShellEnemy);

} // namespace Oskelle
