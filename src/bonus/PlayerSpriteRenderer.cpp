/*
 * Shows one form of the player by switching its SpriteRenderer on and off together with itself,
 * and chooses the picture in LateUpdate, from the state that PlayerMovement::Update has set
 * earlier in the frame.
 */
#include "bonus/PlayerSpriteRenderer.h"

#include "bonus/AnimatedSprite.h"
#include "bonus/PlayerMovement.h"
#include "engine/render/SpriteRenderer.h"

namespace Oskelle
{

void PlayerSpriteRenderer::Bind(Engine::TypeBuilder<PlayerSpriteRenderer>& t)
{
    t.Field("movement", &PlayerSpriteRenderer::movement)
        .Field("spriteRenderer", &PlayerSpriteRenderer::spriteRenderer)
        .Field("idle", &PlayerSpriteRenderer::idle)
        .Field("jump", &PlayerSpriteRenderer::jump)
        .Field("slide", &PlayerSpriteRenderer::slide)
        .Field("run", &PlayerSpriteRenderer::run);
}

void PlayerSpriteRenderer::Awake()
{
    if (!spriteRenderer)
        spriteRenderer = GetComponent<Engine::SpriteRenderer>();
    if (!movement)
        movement = gameObject().GetComponentInParent<PlayerMovement>(true);
}

void PlayerSpriteRenderer::OnEnable()
{
    if (Engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetEnabled(true);
}

void PlayerSpriteRenderer::OnDisable()
{
    if (Engine::SpriteRenderer* renderer = spriteRenderer.Get())
        renderer->SetEnabled(false);
    // LateUpdate stops with the component, so the run animation has to be switched off here.
    if (AnimatedSprite* animation = run.Get())
        animation->SetEnabled(false);
}

void PlayerSpriteRenderer::LateUpdate()
{
    PlayerMovement* moving = movement.Get();
    Engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!moving || !renderer)
        return;
    if (AnimatedSprite* animation = run.Get())
        animation->SetEnabled(moving->running());
    // Jumping wins over sliding, and sliding over running. While the player simply runs, no
    // picture is set, which leaves the sprite to the run animation.
    if (moving->jumping)
        renderer->SetSprite(jump);
    else if (moving->sliding())
        renderer->SetSprite(slide);
    else if (!moving->running())
        renderer->SetSprite(idle);
}

ENGINE_REGISTER_TYPE(PlayerSpriteRenderer);

} // namespace Oskelle
