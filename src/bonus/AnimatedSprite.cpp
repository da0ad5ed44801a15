/*
 * Cycles a sprite renderer through a list of pictures, with a routine that runs while the
 * component is enabled.
 */
#include "bonus/AnimatedSprite.h"

#include "engine/render/SpriteRenderer.h"

namespace Oskelle
{

void AnimatedSprite::Bind(Engine::TypeBuilder<AnimatedSprite>& t)
{
    t.Field("sprites", &AnimatedSprite::sprites)
        .Field("framerate", &AnimatedSprite::framerate)
        .Method("Animate", &AnimatedSprite::Animate);
}

void AnimatedSprite::Awake()
{
    _spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void AnimatedSprite::OnEnable()
{
    _animating = StartRoutine(coAnimate());
}

void AnimatedSprite::OnDisable()
{
    // `_frame` is kept, so enabling again continues from the same picture.
    StopRoutine(_animating);
}

void AnimatedSprite::Animate()
{
    if (sprites.empty())
        return;
    // Wraps at the end: with three sprites, 2 steps to 3 and becomes 0.
    if (++_frame >= static_cast<int>(sprites.size()))
        _frame = 0;
    if (Engine::SpriteRenderer* renderer = _spriteRenderer.Get())
        renderer->SetSprite(sprites[static_cast<std::size_t>(_frame)]);
}

Engine::Routine AnimatedSprite::coAnimate()
{
    // A framerate of 0 or less would change the picture at every routine step without end.
    const double seconds = framerate > 0 ? framerate : 1.0 / 60.0;
    // `framerate` serves as seconds per picture: 0.25 shows four a second. The wait comes first,
    // so the renderer's current sprite stays for one interval.
    for (;;)
    {
        co_await Engine::WaitForSeconds{seconds};
        Animate();
    }
}

ENGINE_REGISTER_TYPE(AnimatedSprite);

} // namespace Oskelle
