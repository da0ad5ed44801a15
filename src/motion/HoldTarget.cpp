/*
 * Makes another transform a child of this object, matches the two sizes through their sprites, and
 * undoes both on release. StartFollowing records the parent and both scales before it changes
 * anything, and StopFollowing restores from those records. In between, LateUpdate writes the held
 * pose again and OnEnable and OnDisable pass the holder's state on. `target` alone does not mean
 * something is held; _isFollowing does.
 */
#include "motion/HoldTarget.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/Connector.h"
#include "services/Helper.h"
#include "triggers/CollideEventTrigger.h"

#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(HoldTarget);

void HoldTarget::Bind(Engine::TypeBuilder<HoldTarget>& t)
{
    using H = HoldTarget;
    t.Field("target", &H::target)
        .Field("fitHolderSize", &H::fitHolderSize)
        .Field("OnFollowBegan", &H::OnFollowBegan)
        .Field("OnFollowEnded", &H::OnFollowEnded)
        .Method<Engine::Transform*>("StartFollowing", &H::StartFollowing)
        .Method<CollideEventTrigger*>("StartFollowingOther", &H::StartFollowingOther)
        .Method<Connector*>("StartFollowingOther", &H::StartFollowingOther)
        .Method("StopFollowing", &H::StopFollowing)
        .Method<Engine::Transform*>("StopFollowing", &H::StopFollowing)
        .Method<HoldTarget*>("TransferTo", &H::TransferTo);
}

// Without a sprite here the holder's size counts as zero, and StartFollowing then resizes neither
// side.
void HoldTarget::Awake() { _spriteRenderer = gameObject().GetComponent<Engine::SpriteRenderer>(); }

Engine::Vector2 HoldTarget::GetWorldSize(const Engine::SpriteRenderer* spriteRenderer)
{
    if (!spriteRenderer)
        return {};
    const Engine::Rect bounds = spriteRenderer->localBounds();
    const Engine::Vector3 scale = spriteRenderer->transform().lossyScale();
    // The absolute value keeps a mirrored sprite's size positive: bounds 2 by 1 at scale (-3, 0.5)
    // give 6 by 0.5.
    return {bounds.width * std::abs(scale.x), bounds.height * std::abs(scale.y)};
}

void HoldTarget::StartFollowing(Engine::Transform* newTarget)
{
    if (!newTarget)
        return;
    // These records must come before the resizing and reparenting below, because StopFollowing
    // writes them back.
    target = newTarget;
    _targetScale = newTarget->localScale();
    _holderScale = transform().localScale();
    _targetParent = newTarget->parent();

    const Engine::SpriteRenderer* held = newTarget->GetComponent<Engine::SpriteRenderer>();
    const Engine::Vector2 holderSize = GetWorldSize(_spriteRenderer.Get());
    const Engine::Vector2 heldSize = GetWorldSize(held);
    if (fitHolderSize)
    {
        if (!held)
        {
            Engine::Log::Warning("{} HoldTarget: the target {} has no sprite renderer",
                                 Helper::GetFullPath(&gameObject()), Helper::GetFullPath(&newTarget->gameObject()));
            return;
        }
        // A zero size on either side leaves the scale as it is rather than collapsing it.
        if (heldSize.x > 0 && heldSize.y > 0 && holderSize.x > 0 && holderSize.y > 0)
        {
            // Multiplying by the ratio of sizes keeps the existing scale in the result: a held
            // size of 2 by 4 against a holder of 1 by 1 turns scale (1, 1) into (0.5, 0.25).
            Engine::Vector3 s = newTarget->localScale();
            newTarget->SetLocalScale({s.x * holderSize.x / heldSize.x, s.y * holderSize.y / heldSize.y, s.z});
        }
    }
    else if (heldSize.x > 0 && heldSize.y > 0 && holderSize.x > 0 && holderSize.y > 0)
    {
        Engine::Vector3 s = transform().localScale();
        transform().SetLocalScale({s.x * heldSize.x / holderSize.x, s.y * heldSize.y / holderSize.y, s.z});
    }

    newTarget->SetParent(&transform(), false);
    newTarget->SetLocalPosition({});
    newTarget->SetLocalRotation(Engine::Quaternion::Identity());
    // Signs are dropped and z becomes 1, so (-0.5, 0.25, 2) is held as (0.5, 0.25, 1). LateUpdate
    // reapplies this value; the original stays in _targetScale.
    const Engine::Vector3 s = newTarget->localScale();
    _matchedScale = {std::abs(s.x), std::abs(s.y), 1};
    newTarget->SetLocalScale(_matchedScale);

    newTarget->gameObject().SetActive(gameObject().activeSelf());
    // Set before the event, so a listener can already release or transfer the object.
    _isFollowing = true;
    OnFollowBegan.Invoke(this);
}

void HoldTarget::StartFollowingOther(CollideEventTrigger* c)
{
    if (c && c->gameObjectOther)
        StartFollowing(&c->gameObjectOther.Get()->transform());
}

void HoldTarget::StartFollowingOther(Connector* c)
{
    if (c && c->other)
        StartFollowing(&c->other.Get()->transform());
}

void HoldTarget::StopFollowing()
{
    if (!_isFollowing)
        return;
    _isFollowing = false;
    // If the held object no longer resolves, the holder's scale is still restored and the end
    // event still fires.
    if (Engine::Transform* held = target.Get())
    {
        held->SetParent(_targetParent.Get(), true);
        // Written after the parent change, so that the recorded local scale is the final one.
        held->SetLocalScale(_targetScale);
    }
    // Runs in both fitting modes, so a scale given to the holder while it was holding is lost
    // here.
    transform().SetLocalScale(_holderScale);
    // Cleared before the event: listeners find the holder empty and may start a new hold.
    target = nullptr;
    OnFollowEnded.Invoke(this);
}

void HoldTarget::StopFollowing(Engine::Transform* t)
{
    if (t && t == target.Get())
        StopFollowing();
}

void HoldTarget::TransferTo(HoldTarget* holdTarget)
{
    // Read first because StopFollowing clears `target`. Releasing before the handover also lets
    // the next holder record the original parent and scale, not this holder's.
    Engine::Transform* held = target.Get();
    if (!holdTarget || !held || !_isFollowing)
        return;
    StopFollowing();
    holdTarget->StartFollowing(held);
}

void HoldTarget::SetHeldActive(bool active)
{
    // `target` can be set without a hold, as a field or by the early return in StartFollowing;
    // such an object is left alone.
    if (Engine::Transform* held = target.Get(); held && _isFollowing)
        held->gameObject().SetActive(active);
}

void HoldTarget::OnEnable() { SetHeldActive(true); }

void HoldTarget::OnDisable() { SetHeldActive(false); }

void HoldTarget::LateUpdate()
{
    Engine::Transform* held = target.Get();
    if (!_isFollowing || !held)
        return;
    // Something else may have reparented the held object during the frame; it is taken back until
    // StopFollowing is called.
    if (held->parent() != &transform())
        held->SetParent(&transform(), false);
    held->SetLocalPosition({});
    held->SetLocalRotation(Engine::Quaternion::Identity());
    held->SetLocalScale(_matchedScale);
}

} // namespace Oskelle
