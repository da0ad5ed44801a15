#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Engine
{
class SpriteRenderer;
class Transform;
} // namespace Engine

namespace Oskelle
{

class CollideEventTrigger;
class Connector;

/// Holds another object as a child, sized to fit it (or itself sized to the held object), and releases it or
/// passes it on: a hand holding an item, a hook carrying a bucket.
class HoldTarget : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<HoldTarget>
    {
    };

    /// The held object.
    Engine::Ref<Engine::Transform> target;
    /// Resize the held object to the holder (true) or the holder to the held object (false).
    bool fitHolderSize = false;
    TriggerEvent OnFollowBegan;
    TriggerEvent OnFollowEnded;

    static void Bind(Engine::TypeBuilder<HoldTarget>& t);

    /// Takes hold of `newTarget`; nothing for none. With fitHolderSize a held object without a sprite renderer
    /// is only recorded as `target`, with a warning.
    void StartFollowing(Engine::Transform* newTarget);
    /// The other object of the trigger's current contact: call it from the trigger's enter list.
    void StartFollowingOther(CollideEventTrigger* c);
    /// The object of the connector's partner.
    void StartFollowingOther(Connector* c);
    /// Gives the held object back to its parent and scale; nothing when nothing is held.
    void StopFollowing();
    void StopFollowing(Engine::Transform* t);
    /// Releases the held object here and has `holdTarget` take it.
    void TransferTo(HoldTarget* holdTarget);
    /// A sprite's world size: its bounds times the absolute world scale, per axis; zero for none.
    static Engine::Vector2 GetWorldSize(const Engine::SpriteRenderer* spriteRenderer);

    bool IsFollowing() const { return _isFollowing; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// Puts the held object back under the holder, after every update of the frame.
    void LateUpdate() override;

private:
    void SetHeldActive(bool active);

    bool _isFollowing = false;
    Engine::Vector3 _targetScale = Engine::Vector3::One();
    Engine::Vector3 _holderScale = Engine::Vector3::One();
    Engine::Vector3 _matchedScale = Engine::Vector3::One();
    Engine::Ref<Engine::Transform> _targetParent;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
};

} // namespace Oskelle
