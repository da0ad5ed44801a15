/*
 * Turns a bump from below into a hit on the block. A collision passes the checks in
 * OnCollisionEnter2D, then Hit counts it down, creates the item and starts the hop. While the hop
 * runs, _animating makes the collision handler ignore further bumps.
 */
#include "bonus/BlockHit.h"
#include "bonus/GameManager.h"

#include "bonus/BonusMotion.h"
#include "bonus/Extensions.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

namespace Oskelle
{

void BlockHit::Bind(Engine::TypeBuilder<BlockHit>& t)
{
    t.Field("item", &BlockHit::item)
        .Field("emptyBlock", &BlockHit::emptyBlock)
        .Field("maxHits", &BlockHit::maxHits)
        .Method("Hit", &BlockHit::Hit);
}

void BlockHit::OnCollisionEnter2D(const Engine::Collision2D& collision)
{
    Engine::GameObject* other = collision.gameObject();
    // Only 0 counts as empty; a negative maxHits passes.
    if (_animating || maxHits == 0 || !other || !other->CompareTag("Player"))
        return;
    // Asks whether the block lies above the player: an offset of (0.5, 1) gives about 0.89 and
    // hits, one of (1, 0) gives 0 and does not.
    if (Extensions::DotTest(other->transform(), transform(), {0, 1}))
        Hit();
}

// Checks neither _animating nor maxHits itself; the collision handler does so before calling.
void BlockHit::Hit()
{
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    if (renderer)
        renderer->SetEnabled(true);
    // Counting down comes before the test, so a block with 1 hit left changes to emptyBlock on
    // this bump, while -1 becomes -2 and moves away from 0.
    maxHits--;
    if (maxHits == 0 && renderer)
        renderer->SetSprite(emptyBlock);
    if (item)
        Engine::Component::world().Instantiate(*item.asset, transform().position(), Engine::Quaternion::Identity());
    GameManager::Effect("Bump");
    StartRoutine(coAnimate());
}

Engine::Routine BlockHit::coAnimate()
{
    _animating = true;
    // A hop begun in mid-air would take a raised position for the resting one and leave the block
    // too high.
    Engine::Vector3 resting = transform().localPosition();
    Engine::Vector3 raised = resting + Engine::Vector3{0, 0.5f, 0};
    co_await coMoveLocal(transform(), resting, raised, 0.125);
    co_await coMoveLocal(transform(), raised, resting, 0.125);
    _animating = false;
}

ENGINE_REGISTER_TYPE(BlockHit);

} // namespace Oskelle
