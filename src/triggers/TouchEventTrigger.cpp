/*
 * Turns sampled presses into touch and release calls for one object. Update stores each position
 * in _touchPos0 and hands it to TouchBegins, TouchMoves or TouchEnds; the first two ask Cast
 * whether the press is on the object, and Touch and Release then fire the delegate followed by the
 * call list. _isTouchingInSide is the state they share: Touch works only while it is false and
 * Release only while it is true, so repeated requests are dropped. TouchBeganDirectly and
 * TouchReleaseDirectly go around that state.
 */
#include "triggers/TouchEventTrigger.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/Collider3D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics3D.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "services/Helper.h"
#include "services/PlayingCount.h"
#include "values/GameObjectValue.h"

#include <vector>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(TouchEventTrigger);

namespace
{
/// How far casts of a press reach, world units.
constexpr float kCastLength = 5000;
} // namespace

void TouchEventTrigger::Bind(Engine::TypeBuilder<TouchEventTrigger>& t)
{
    using T = TouchEventTrigger;
    t.Base<PausableBehaviour>()
        .Field("triggerNextFrame", &T::triggerNextFrame)
        .Field("touchPosTarget", &T::touchPosTarget)
        .Field("triggerOnMoving", &T::triggerOnMoving)
        .Field("OnTouchBeganEvent", &T::OnTouchBeganEvent)
        .Field("OnReleaseBeganEvent", &T::OnReleaseBeganEvent)
        .Method<Engine::Transform*>("OnVirtualTouched", &T::OnVirtualTouched)
        .Method("ForceReleased", &T::ForceReleased)
        .Method("TouchBeganDirectly", &T::TouchBeganDirectly)
        .Method("TouchReleaseDirectly", &T::TouchReleaseDirectly)
        .Method<GameObjectValue*>("GetTarget", &T::GetTarget);
}

void TouchEventTrigger::OnEnable()
{
    if (auto* collider = GetComponent<Engine::Collider2D>())
        collider->SetEnabled(true);
    // The handler is registered with this as its key, which OnDisable needs to remove it; it must
    // not stay behind, since it calls into this object.
    if (PlayingCount* count = PlayingCount::Instance())
        count->delegateOnAddPlaying.Add(this, [this](PlayingCount&) { OnPlayingRaised(); });
}

void TouchEventTrigger::OnDisable()
{
    if (auto* collider = GetComponent<Engine::Collider2D>())
        collider->SetEnabled(false);
    // Remove is repeated until it reports nothing left, so that no registration under this key
    // survives.
    if (PlayingCount* count = PlayingCount::Instance())
        while (count->delegateOnAddPlaying.Remove(this))
        {
        }
    // A press in progress ends with the trigger's life, so every touch still gets its release.
    if (_isTouchingInSide && !gameObject().IsDestroyPending())
        Release();
}

void TouchEventTrigger::Update()
{
    std::vector<Engine::Vector3> positions;
    int code = Helper::GetTouchPosInScreen(positions);
    if (code == Helper::None)
        return;
    const float z = transform().position().z - 0.01f;
    for (const Engine::Vector3& p : positions)
    {
        _touchPos0 = Engine::Vector3{p.x, p.y, z};
        if (code == Helper::Began)
            TouchBegins();
        else if (code == Helper::Held)
        {
            // For a press already on the object this comes before TouchMoves, so with a 3D
            // collider the ray's entry point found there replaces the flat position set here.
            if (_isTouchingInSide && touchPosTarget)
                MoveMarker();
            TouchMoves();
        }
        else
            TouchEnds();
    }
}

TouchEventTrigger::Hit TouchEventTrigger::Cast(bool markHit)
{
    Engine::Camera* camera = Engine::Camera::main();
    // Only the object's own layer is searched: layer 3 gives mask 8. Objects on other layers can
    // neither be hit nor block the press.
    const std::uint32_t layer = 1u << gameObject().layer();
    if (GetComponent<Engine::Collider2D>())
    {
        if (!camera)
            return Hit::Nothing;
        Engine::Vector3 world = camera->ScreenToWorldPoint(_touchPos0);
        Engine::RaycastHit2D hit =
            Engine::Physics2D::Raycast(world.xy(), Engine::Vector2{0, 0}, kCastLength, layer);
        if (!hit)
            return Hit::Nothing;
        return hit.gameObject() == &gameObject() ? Hit::This : Hit::Other;
    }
    if (GetComponent<Engine::Collider3D>())
    {
        if (!camera)
            return Hit::Nothing;
        Engine::RaycastHit hit =
            Engine::Physics3D::Raycast(camera->ScreenPointToRay(_touchPos0.xy()), kCastLength, layer);
        if (!hit)
            return Hit::Nothing;
        if (hit.gameObject() != &gameObject())
            return Hit::Other;
        if (markHit)
            if (Engine::GameObject* marker = touchPosTarget.Get())
                marker->transform().SetPosition(hit.point);
        return Hit::This;
    }
    return Hit::This;
}

void TouchEventTrigger::TouchBegins()
{
    if (Cast(true) != Hit::This)
        return;
    if (triggerNextFrame)
        NextFrameActionCall([this] { Touch(); });
    else
        Touch();
}

void TouchEventTrigger::TouchMoves()
{
    const bool solid = GetComponent<Engine::Collider2D>() == nullptr && GetComponent<Engine::Collider3D>() != nullptr;
    // The cast is made even without triggerOnMoving, because on a 3D collider it also moves the
    // marker; only the touch and release below depend on that flag.
    switch (Cast(true))
    {
    case Hit::Nothing:
        // A ray that finds nothing at all says nothing about a solid object's edge.
        if (!solid && triggerOnMoving && _isTouchingInSide)
            Release();
        break;
    case Hit::This:
        if (triggerOnMoving && !_isTouchingInSide)
            Touch();
        break;
    case Hit::Other:
        if (triggerOnMoving && _isTouchingInSide)
            Release();
        break;
    }
}

void TouchEventTrigger::TouchEnds()
{
    // The result is not used: a release counts wherever the finger is, and Release ignores a press
    // that never touched this object. The cast runs for its effect on the marker.
    if (GetComponent<Engine::Collider2D>() == nullptr && GetComponent<Engine::Collider3D>() != nullptr)
        Cast(true);
    // Held back like the touch in TouchBegins. Released at once, a tap could end before its
    // postponed Touch had run, and Touch would then leave the press open.
    if (triggerNextFrame)
        NextFrameActionCall([this] { Release(); });
    else
        Release();
}

void TouchEventTrigger::Touch()
{
    if (_isTouchingInSide)
        return;
    // The state changes before any handler runs, so a handler that calls ForceReleased gets a real
    // release and a nested Touch is ignored.
    _isTouchingInSide = true;
    if (touchPosTarget)
        MoveMarker();
    // A handler of the delegate may destroy this trigger, so the Ref is tested before the member
    // list is used.
    const Engine::Ref<TouchEventTrigger> self(this);
    delegateOnTouchBegan.Invoke(this);
    if (self)
        OnTouchBeganEvent.Invoke(this);
}

void TouchEventTrigger::Release()
{
    if (!_isTouchingInSide)
        return;
    _isTouchingInSide = false;
    if (touchPosTarget)
        MoveMarker();
    const Engine::Ref<TouchEventTrigger> self(this);
    delegateOnReleaseBegan.Invoke(this);
    if (self)
        OnReleaseBeganEvent.Invoke(this);
}

void TouchEventTrigger::MoveMarker()
{
    Engine::GameObject* marker = touchPosTarget.Get();
    Engine::Camera* camera = Engine::Camera::main();
    if (!marker || !camera)
        return;
    Engine::Vector3 world = camera->ScreenToWorldPoint(_touchPos0);
    marker->transform().SetPosition(Engine::Vector3{world.x, world.y, transform().position().z});
}

void TouchEventTrigger::OnPlayingRaised()
{
    if (isActiveAndEnabled())
        Release();
}

// The point goes through TouchBegins and its cast, so another collider of the same layer found
// first still takes the press. Nothing here ends the press: that is left to Update, ForceReleased
// and the other callers of Release.
void TouchEventTrigger::OnVirtualTouched(Engine::Transform* t)
{
    if (!isActiveAndEnabled() || !t)
        return;
    if (auto* collider = GetComponent<Engine::Collider2D>(); collider && !collider->enabled())
        return;
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera)
        return;
    Engine::Vector3 screen = camera->WorldToScreenPoint(t->position());
    _touchPos0 = Engine::Vector3{screen.x, screen.y, 0};
    TouchBegins();
}

void TouchEventTrigger::ForceReleased() { Release(); }

void TouchEventTrigger::TouchBeganDirectly() { OnTouchBeganEvent.Invoke(this); }

void TouchEventTrigger::TouchReleaseDirectly() { OnReleaseBeganEvent.Invoke(this); }

void TouchEventTrigger::GetTarget(GameObjectValue* gov)
{
    if (gov)
        gov->AssignGameObject(&gameObject());
}

} // namespace Oskelle
