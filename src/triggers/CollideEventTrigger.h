#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine
{
class Collider2D;
class Transform;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// Turns the contacts of the 2D collider on its object into call lists, filtered by the other object's tag
/// (`colliderTag`, several separated by ";", matched exactly), by one `target` object, or, for trigger contacts,
/// by a `root` the other object must be or lie under.
///
/// Trigger contacts count as entered when they begin (Default), when the other collider's bounds cover this
/// object's position (Center), or when they cover this collider's bounds wholly (Whole); 2D bounds have no depth,
/// so coverage is judged in x and y. Solid contacts count when they begin, whatever the type. While OnEnterEvent's
/// calls run, `gameObjectOther` holds the other object, for ColliderSetParent and the other operations that act on
/// it; it is empty at every other time.
///
/// Code-side subscribers hear the raw contacts: the trigger callbacks before the call lists, the collision
/// callbacks after them.
class CollideEventTrigger : public PausableBehaviour, public Engine::TriggerListener2D,
                            public Engine::CollisionListener2D
{
public:
    enum class Type : std::int32_t
    {
        Default = 0,
        Center = 1,
        Whole = 2,
    };

    struct TriggerEvent : Engine::CallList<CollideEventTrigger>
    {
    };
    /// The other collider; null on an exit whose other collider was destroyed.
    using DelegateOnTrigger2D = Engine::Delegate<Engine::Collider2D*>;
    using DelegateOnCollision2D = Engine::Delegate<const Engine::Collision2D&>;

    /// A note for level designers; nothing reads it.
    std::string description;
    Type TriggerType = Type::Default;
    /// Kept with the scene; nothing reads it.
    bool tagContainString = false;
    /// With the tag filter: enter fires for the first of several contacts at once, exit when the last one ends.
    bool TriggerOnceForTheSameTag = false;
    std::string colliderTag;
    /// Moved to the other object's position on every contact begin, before any filter; its rotation stays.
    Engine::Ref<Engine::Transform> collidePos;
    /// When set, only contacts with exactly this object count, and the tag is not looked at.
    Engine::Ref<Engine::GameObject> target;
    /// When set, trigger contacts count only with this object or objects under it.
    Engine::Ref<Engine::Transform> root;
    /// The other object while OnEnterEvent's calls run.
    Engine::Ref<Engine::GameObject> gameObjectOther;

    DelegateOnTrigger2D delegateOnTriggerEnter2D;
    DelegateOnTrigger2D delegateOnTriggerExit2D;
    DelegateOnTrigger2D delegateOnTriggerStay2D;
    DelegateOnCollision2D delegateOnCollisionEnter2D;
    DelegateOnCollision2D delegateOnCollisionExit2D;
    DelegateOnCollision2D delegateOnCollisionStay2D;

    TriggerEvent OnEnterEvent;
    TriggerEvent OnExitEvent;
    /// Fired by CheckOnStay.
    TriggerEvent OnStayEvent;
    TriggerEvent OnNotStayEvent;

    static void Bind(Engine::TypeBuilder<CollideEventTrigger>& t);

    /// Whether the other object's tag passes the tag filter: `colliderTag` empty, or one of its ";" pieces equal
    /// to `tag`.
    bool TagMatches(const std::string& tag) const;

    /// With the other object known (from OnEnterEvent's calls) and this object active: the other object's
    /// GameObjectSetter SetParent(t), SetPosition(t) or SetParentAndCenter(t).
    void ColliderSetParent(Engine::Transform* t);
    void ColliderSetPosition(Engine::Transform* t);
    void ColliderSetParentAndCenter(Engine::Transform* t);
    /// With the other object known: assigns where the two colliders touch (x, y, and this object's z) to the
    /// Vector3 value `v`; for a trigger, the other collider's point nearest this object.
    void GetCollidePosition(GameObjectValue* v);
    /// Assigns `gameObjectOther` (empty outside OnEnterEvent's calls) to `gov`.
    void GetGameObjectOther(GameObjectValue* gov);
    /// OnStayEvent when `obj` is among (at most 5 of) the colliders touching this one now, else OnNotStayEvent.
    void CheckOnStay(Engine::GameObject* obj);
    /// Multiplies both sides of this object's BoxCollider2D.
    void ScaleBoxCollider2D(float scale);
    /// Live: switches the collider off for `delay` seconds of scaled, pause-aware time; what is still inside when
    /// it comes back on enters again.
    void DisableWithTime(float delay);
    /// Switches the collider off until the end of the frame, so that contacts that exist are reported anew.
    void ForceDetect();
    void SetRoot(Engine::Transform* t);
    /// `root` = the value's transformVar.
    void SetRoot(GameObjectValue* gov);
    /// Code-side: `listener` is called, after OnEnterEvent's calls, whenever they fire.
    void SetupEventListener(std::function<void(CollideEventTrigger*)> listener);

    void OnEnable() override;
    void OnDisable() override;

    void OnTriggerEnter2D(Engine::Collider2D& other) override;
    void OnTriggerStay2D(Engine::Collider2D& other) override;
    void OnTriggerExit2D(Engine::Collider2D* other) override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;
    void OnCollisionStay2D(const Engine::Collision2D& collision) override;
    void OnCollisionExit2D(const Engine::Collision2D& collision) override;

    /// Filtered trigger contacts now in progress (for the once-per-tag rule).
    int count() const { return _count; }

private:
    Engine::Collider2D* OwnCollider() const;
    bool UnderRoot(const Engine::GameObject& other) const;
    /// `target` set: the other object is it; else the tag filter.
    bool ObjectFilter(const Engine::GameObject* other) const;
    void PlaceMarker(const Engine::GameObject& other);
    void FireEnter();
    /// Counts the contact with `other` among those in progress; false when it was not counted.
    bool Uncount(Engine::Collider2D* other);
    template <typename F> void WithOther(F&& act);
    Engine::Routine coForceDetect();

    bool _hasWholeEnter = false;
    bool _hasCenterEnter = false;
    int _count = 0;
    Engine::Vector2 originalSize;
    /// The colliders counted in `_count`; one whose collider was destroyed reads as absent.
    std::vector<Engine::Ref<Engine::Collider2D>> _counted;
    Engine::Delegate<CollideEventTrigger*> _enterListeners;
};

} // namespace Oskelle
