#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace Engine
{
class SpriteRenderer;
}

namespace Oskelle
{

class AnimatedSprite;
class PlayerMovement;

/// One form of the bonus player (small or big): picks its picture after every frame's updates from how the
/// player moves (jumping, sliding against the motion, standing, or the run animation while running). Enabled,
/// the form is shown; disabled, it is hidden.
class PlayerSpriteRenderer : public Engine::Component
{
public:
    /// Found on the object or above it when not set.
    Engine::Ref<PlayerMovement> movement;
    /// The object's own SpriteRenderer unless the scene names another.
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    Engine::AssetRef<Engine::Sprite> idle;
    Engine::AssetRef<Engine::Sprite> jump;
    Engine::AssetRef<Engine::Sprite> slide;
    Engine::Ref<AnimatedSprite> run;

    static void Bind(Engine::TypeBuilder<PlayerSpriteRenderer>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

} // namespace Oskelle
