#pragma once

#include "engine/reflect/Registry.h"
#include "engine/world/Behaviour.h"

namespace Engine
{
class CapsuleCollider2D;
}

namespace Oskelle
{

class DeathAnimation;
class PlayerMovement;
class PlayerSpriteRenderer;

/// The bonus player's forms and fate: small or big, star power, hits, death.
///
/// A hit shrinks a big player and kills a small one. After a hit that shrinks it, and while its form changes,
/// the player cannot be hit again for a moment (`invulnerability` seconds), so that the enemy it still touches
/// cannot take its last form at once. A death restarts the stage 3 seconds later.
class Player : public Engine::Behaviour
{
public:
    /// Found on the object when not set.
    Engine::Ref<Engine::CapsuleCollider2D> capsuleCollider;
    Engine::Ref<PlayerMovement> movement;
    Engine::Ref<DeathAnimation> deathAnimation;
    Engine::Ref<PlayerSpriteRenderer> smallRenderer;
    Engine::Ref<PlayerSpriteRenderer> bigRenderer;
    /// Invulnerable, and enemies touched are defeated.
    bool starpower = false;
    /// Seconds after a hit in which the player cannot be hit again.
    float invulnerability = 1;

    static void Bind(Engine::TypeBuilder<Player>& t);

    /// Whether the big form is shown.
    bool big() const;
    bool dead() const;
    bool small() const { return !big(); }
    PlayerSpriteRenderer* activeRenderer() const;

    void Hit();
    void Death();
    void Grow();
    void Shrink();
    /// Star power for 10 seconds.
    void Starpower();
    void Starpower(float duration);

    void Awake() override;

private:
    void ChangeForm(bool toBig);
    Engine::Routine coScaleAnimation();
    Engine::Routine coStarpowerAnimation(float duration);

    Engine::Ref<PlayerSpriteRenderer> _activeRenderer;
    Engine::RoutineRef _formChange, _starpowerAnimation;
    double _invulnerableUntil = -1;
};

} // namespace Oskelle
