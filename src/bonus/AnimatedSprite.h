#pragma once

#include "engine/assets/Assets.h"
#include "engine/reflect/AssetRef.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/world/Behaviour.h"

#include <vector>

namespace Engine
{
class SpriteRenderer;
}

namespace Oskelle
{

/// Cycles the sprite of the SpriteRenderer on its object through `sprites`, one picture every `framerate`
/// seconds of game time while it is enabled (the first change `framerate` seconds after it is enabled).
class AnimatedSprite : public Engine::Behaviour
{
public:
    std::vector<Engine::AssetRef<Engine::Sprite>> sprites;
    /// Seconds per picture.
    float framerate = 1.0f / 6.0f;

    static void Bind(Engine::TypeBuilder<AnimatedSprite>& t);

    /// Shows the next picture, after the last one the first.
    void Animate();
    /// The picture shown, 0 until the first change.
    int frame() const { return _frame; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine coAnimate();
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::RoutineRef _animating;
    int _frame = 0;
};

} // namespace Oskelle
