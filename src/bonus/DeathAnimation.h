#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/world/Behaviour.h"

namespace Engine
{
class SpriteRenderer;
}

namespace Oskelle
{

/// How a character leaves the stage: enabled, it shows `deadSprite` above everything, switches off the
/// object's colliders and movement, makes its body kinematic and flies it up and down out of view for 3 seconds.
class DeathAnimation : public Engine::Behaviour
{
public:
    /// The object's own SpriteRenderer unless the scene names another.
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    /// May be none: the renderer keeps its picture.
    Engine::AssetRef<Engine::Sprite> deadSprite;

    static void Bind(Engine::TypeBuilder<DeathAnimation>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateSprite();
    void DisablePhysics();
    Engine::Routine coAnimate();
    Engine::RoutineRef _flying;
};

} // namespace Oskelle
