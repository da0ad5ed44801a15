#pragma once

#include "base/PausableBehaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

namespace Engine
{
class Transform;
} // namespace Engine

namespace Oskelle
{

class GameObjectValue;

/// Makes its object touchable: a press of the finger or the mouse on the object fires OnTouchBeganEvent, and the
/// end of that press, wherever the finger is lifted, fires OnReleaseBeganEvent, so the two always come in pairs.
///
/// What counts as on the object: with a 2D collider, the point under the press (through the main camera) must
/// find this object's collider first among the colliders of the object's layer; else with a 3D collider
/// (BoxCollider, SphereCollider), the camera's ray through the press must enter this object's collider first
/// within 5000 units on the object's layer; an object with neither takes every press. Presses over interface
/// widgets never reach it, and a rise of the level's playing count releases a press in progress at once.
///
/// Presses are sampled once a frame (Helper::GetTouchPosInScreen), so a tap is never missed on a frame without a
/// physics step. A trigger that stops being live while pressed releases at once.
class TouchEventTrigger : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<TouchEventTrigger>
    {
    };
    using DelegateOnTouchBegan = Engine::Delegate<TouchEventTrigger*>;
    using DelegateOnReleaseBegan = Engine::Delegate<TouchEventTrigger*>;

    /// Fire the touch and release on the next frame (NextFrameActionCall) instead of at once.
    bool triggerNextFrame = false;
    /// Moved to the press's world point (at this object's z), or with a 3D collider to the point the ray entered.
    Engine::Ref<Engine::GameObject> touchPosTarget;
    /// While a finger slides, moving onto the object touches it and moving off releases it.
    bool triggerOnMoving = false;
    TriggerEvent OnTouchBeganEvent;
    TriggerEvent OnReleaseBeganEvent;
    /// Told before the call lists, with this trigger.
    DelegateOnTouchBegan delegateOnTouchBegan;
    DelegateOnReleaseBegan delegateOnReleaseBegan;

    static void Bind(Engine::TypeBuilder<TouchEventTrigger>& t);

    /// Live, with the object's 2D collider absent or enabled: a press beginning at the screen point of `t`'s
    /// world position.
    void OnVirtualTouched(Engine::Transform* t);
    /// Ends a press in progress, with its release calls.
    void ForceReleased();
    /// Fires OnTouchBeganEvent only: no state, no code-side callback (the level's controller presses by index).
    void TouchBeganDirectly();
    /// Fires OnReleaseBeganEvent only.
    void TouchReleaseDirectly();
    /// Assigns this trigger's object to `gov`.
    void GetTarget(GameObjectValue* gov);

    /// Whether a press on the object is in progress.
    bool isTouching() const { return _isTouchingInSide; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class Hit
    {
        Nothing, ///< the cast found nothing
        This,    ///< it found this object first (or the object takes every press)
        Other,   ///< it found another object first
    };

    /// Casts the press at `_touchPos0`; a hit of a 3D collider moves touchPosTarget when `markHit` is set.
    Hit Cast(bool markHit);
    void TouchBegins();
    void TouchMoves();
    void TouchEnds();
    void Touch();
    void Release();
    /// The world point of `_touchPos0` through the main camera, at this object's z.
    void MoveMarker();
    void OnPlayingRaised();

    /// The last press: screen x and y, and this object's world z - 0.01.
    Engine::Vector3 _touchPos0;
    bool _isTouchingInSide = false;
};

} // namespace Oskelle
