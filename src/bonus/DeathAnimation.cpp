/*
 * Takes a character out of play when the component is enabled. OnEnable changes the picture, then
 * switches off what could disturb the flight, then starts the routine that moves the transform by
 * hand. OnDisable stops that routine. The object is not destroyed here; it stays where the flight
 * ended.
 */
#include "bonus/DeathAnimation.h"

#include "bonus/EntityMovement.h"
#include "bonus/PlayerMovement.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

namespace Oskelle
{

void DeathAnimation::Bind(Engine::TypeBuilder<DeathAnimation>& t)
{
    t.Field("spriteRenderer", &DeathAnimation::spriteRenderer).Field("deadSprite", &DeathAnimation::deadSprite);
}

void DeathAnimation::Awake()
{
    // A renderer set in the scene wins over the object's own.
    if (!spriteRenderer)
        spriteRenderer = GetComponent<Engine::SpriteRenderer>();
}

void DeathAnimation::OnEnable()
{
    UpdateSprite();
    DisablePhysics();
    _flying = StartRoutine(coAnimate());
}

void DeathAnimation::OnDisable()
{
    StopRoutine(_flying);
}

void DeathAnimation::UpdateSprite()
{
    Engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer)
        return;
    // The renderer may have been switched off, and the dead picture has to be seen.
    renderer->SetEnabled(true);
    renderer->sortingOrder = 10;
    if (deadSprite)
        renderer->SetSprite(deadSprite);
}

void DeathAnimation::DisablePhysics()
{
    for (Engine::Collider2D* collider : GetComponents<Engine::Collider2D>())
        collider->SetEnabled(false);
    // EntityMovement can be enabled again by OnBecameVisible, but it leaves a kinematic body where
    // it is, so this keeps the flight undisturbed.
    if (auto* body = GetComponent<Engine::Rigidbody2D>())
        body->SetBodyType(Engine::BodyType::Kinematic);
    if (auto* movement = GetComponent<PlayerMovement>())
        movement->SetEnabled(false);
    if (auto* movement = GetComponent<EntityMovement>())
        movement->SetEnabled(false);
}

Engine::Routine DeathAnimation::coAnimate()
{
    constexpr double duration = 3;
    constexpr float jumpVelocity = 10, gravity = -36;
    // Starting at 10 units per second with a pull of 36, the character peaks about 1.4 units up
    // after roughly 0.28 seconds. By 3 seconds it is some 130 units below its start.
    Engine::Vector3 velocity{0, jumpVelocity, 0};
    double elapsed = 0;
    while (elapsed < duration)
    {
        const float dt = static_cast<float>(time().deltaTime());
        transform().SetPosition(transform().position() + velocity * dt);
        velocity.y += gravity * dt;
        elapsed += dt;
        co_await Engine::WaitForNextFrame{};
    }
}

ENGINE_REGISTER_TYPE(DeathAnimation);

} // namespace Oskelle
