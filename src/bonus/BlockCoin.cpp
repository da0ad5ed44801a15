/*
 * Plays the short scene that follows when something comes out of a block. Both components begin a
 * routine in Start and leave the movement to the shared routines of BonusMotion. The coin is
 * counted and sounded first, then hops and destroys its object. The item goes the other way round:
 * it switches off its physics and picture, waits, rises, and hands itself back to the physics
 * engine.
 */
#include "bonus/BlockCoin.h"

#include "bonus/BonusMotion.h"
#include "bonus/GameManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

void BlockCoin::Bind(Engine::TypeBuilder<BlockCoin>&) {}

void BlockCoin::Start()
{
    // Counted before the hop begins, so the coin is not lost if its object goes away in mid-air.
    if (GameManager* manager = GameManager::Instance())
        manager->AddCoin();
    GameManager::Effect("Coin");
    StartRoutine(coAnimate());
}

Engine::Routine BlockCoin::coAnimate()
{
    Engine::Vector3 resting = transform().localPosition();
    Engine::Vector3 popped = resting + Engine::Vector3{0, 2, 0};
    co_await coMoveLocal(transform(), resting, popped, 0.25);
    co_await coMoveLocal(transform(), popped, resting, 0.25);
    Engine::Destroy(&gameObject());
}

void BlockItem::Bind(Engine::TypeBuilder<BlockItem>&) {}

void BlockItem::Start()
{
    StartRoutine(coAnimate());
}

Engine::Routine BlockItem::coAnimate()
{
    auto* body = GetComponent<Engine::Rigidbody2D>();
    auto* physicsCollider = GetComponent<Engine::CircleCollider2D>();
    auto* triggerCollider = GetComponent<Engine::BoxCollider2D>();
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    // The routine sleeps twice below, and a component may be gone by the time it wakes, so it
    // keeps references and asks them again instead of using the raw pointers.
    Engine::Ref<Engine::Rigidbody2D> bodyRef = body;
    Engine::Ref<Engine::Collider2D> physicsRef = physicsCollider, triggerRef = triggerCollider;
    // A kinematic body also holds back EntityMovement, whose FixedUpdate returns early for one, so
    // the item does not walk off while it rises.
    if (body)
        body->SetBodyType(Engine::BodyType::Kinematic);
    if (physicsCollider)
        physicsCollider->SetEnabled(false);
    if (triggerCollider)
        triggerCollider->SetEnabled(false);
    if (renderer)
        renderer->SetEnabled(false);
    Engine::Ref<Engine::SpriteRenderer> rendererRef = renderer;

    co_await Engine::WaitForSeconds{0.25};
    if (Engine::SpriteRenderer* r = rendererRef.Get())
        r->SetEnabled(true);
    GameManager::Effect("Sprout");

    Engine::Vector3 start = transform().position();
    // The target scale is the present one, so only the position changes: an item at y 3 ends at y
    // 4.
    co_await coMoveAndScale(transform(), start + Engine::Vector3{0, 1, 0}, transform().localScale(), 0.5);

    if (Engine::Rigidbody2D* b = bodyRef.Get())
        b->SetBodyType(Engine::BodyType::Dynamic);
    if (Engine::Collider2D* c = physicsRef.Get())
        c->SetEnabled(true);
    if (Engine::Collider2D* c = triggerRef.Get())
        c->SetEnabled(true);
}

ENGINE_REGISTER_TYPE(BlockCoin);
ENGINE_REGISTER_TYPE(BlockItem);

} // namespace Oskelle
