#pragma once

#include "engine/assets/Assets.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/world/Behaviour.h"

#include <functional>

namespace Oskelle
{

/// An enemy that walks (its EntityMovement) and can be stomped flat. Touching a player from the side hits
/// the player; landing on it from above flattens it; a player with star power or a kicked shell defeats it.
class WalkingEnemy : public Engine::Behaviour, public Engine::CollisionListener2D, public Engine::TriggerListener2D
{
public:
    Engine::AssetRef<Engine::Sprite> flatSprite;

    static void Bind(Engine::TypeBuilder<WalkingEnemy>& t);

    /// Defeated: it falls out of the stage and is gone 3 seconds later.
    void Hit();

    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;

private:
    void Flatten();
};

/// What the touch of a player that begins a collision with an enemy does: with star power the player defeats
/// the enemy (`defeat`), landing on it from above stomps it (`stomp`), anything else hits the player. Nothing
/// when the other side is no player.
void OnPlayerTouch(const Engine::Collision2D& collision, const Engine::Component& enemy,
                   const std::function<void()>& defeat, const std::function<void()>& stomp);

/// The death of an enemy, shared by both kinds: its frame animation off, its death animation on, the object
/// destroyed `seconds` later.
void DefeatEnemy(Engine::Behaviour& enemy, double seconds);

} // namespace Oskelle
