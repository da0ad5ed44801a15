#pragma once

#include "engine/assets/Assets.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"
#include "engine/world/Behaviour.h"

namespace Oskelle
{

class Player;

/// An enemy that hides in its shell when stomped. A player touching the resting shell kicks it away at
/// `shellSpeed`; the kicked shell (on the layer "Shell") defeats the enemies it meets and hits a player it
/// touches, and is gone once no camera sees it. Its object carries a solid collider and a slightly larger
/// trigger collider, which hears the kicks.
class ShellEnemy : public Engine::Behaviour,
                   public Engine::CollisionListener2D,
                   public Engine::TriggerListener2D,
                   public Engine::VisibilityListener
{
public:
    Engine::AssetRef<Engine::Sprite> shellSprite;
    /// Units per second of a kicked shell.
    float shellSpeed = 12;

    static void Bind(Engine::TypeBuilder<ShellEnemy>& t);

    bool shelled() const { return _shelled; }
    bool pushed() const { return _pushed; }
    /// Defeated: it falls out of the stage and is gone 3 seconds later.
    void Hit();

    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnBecameInvisible() override;

private:
    void EnterShell();
    void PushShell(Engine::Vector2 direction);

    bool _shelled = false;
    bool _pushed = false;
};

} // namespace Oskelle
