/*
 * Steers a Rigidbody2D with up to three endless routines, one slot each for velocity, force and
 * friction. The Add methods go through Restart, which ends the slot's routine before starting the
 * new one, and the Remove methods go through End. Each routine acts on the body once a frame until
 * it is ended. Update reads the velocity and force slots to decide whether to hold the body still,
 * while the remaining setters act on the body at once.
 */
#include "motion/RigidBody2DMotion.h"

#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "values/GameObjectValue.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(RigidBody2DMotion);

void RigidBody2DMotion::Bind(Engine::TypeBuilder<RigidBody2DMotion>& t)
{
    using R = RigidBody2DMotion;
    t.Base<PausableBehaviour>()
        .Field("OnStart", &R::OnStart)
        .Field("freezeZ", &R::freezeZ)
        .Field("keepFreezeAfterStop", &R::keepFreezeAfterStop)
        .Method<Engine::Transform*>("AddVelocity_TS", &R::AddVelocity_TS)
        .Method<float>("AddVelocityX", &R::AddVelocityX)
        .Method<float>("AddVelocityY", &R::AddVelocityY)
        .Method("RemoveVelocity", &R::RemoveVelocity)
        .Method("RemoveVelocityAndStop", &R::RemoveVelocityAndStop)
        .Method("RemoveVelocityAndStopX", &R::RemoveVelocityAndStopX)
        .Method<Engine::Transform*>("AddForce_TS", &R::AddForce_TS)
        .Method("RemoveForce", &R::RemoveForce)
        .Method<float>("AddFriction", &R::AddFriction)
        .Method("RemoveFriction", &R::RemoveFriction)
        .Method<float>("SetGravityScale", &R::SetGravityScale)
        .Method<int>("SetRigidBodyType2D", &R::SetRigidBodyType2D)
        .Method<bool>("FreezePosition", &R::FreezePosition)
        .Method<float>("Test", &R::Test);
}

// Looked up at each use, so a routine keeps looping without a body and acts again once there is
// one.
Engine::Rigidbody2D* RigidBody2DMotion::Body() const { return GetComponent<Engine::Rigidbody2D>(); }

Engine::Vector2 RigidBody2DMotion::Direction(const Engine::Transform& ts) { return ts.up().xy().Normalized(); }

void RigidBody2DMotion::End(Engine::RoutineRef& slot)
{
    if (slot.IsRunning())
        StopRoutine(slot);
    // Reset even when the routine has already finished, so an empty slot can be ended again
    // without effect.
    slot.Reset();
}

void RigidBody2DMotion::Restart(Engine::RoutineRef& slot, Engine::Routine routine)
{
    End(slot);
    if (isActiveAndEnabled())
        slot = StartRoutine(std::move(routine));
}

// Direction and size are read anew each frame, so turning the object or changing floatVar steers a
// running push: up (0, 1) with 3 gives (0, 3). If the object is destroyed, the velocity is no
// longer written but the routine still counts as running.
Engine::Routine RigidBody2DMotion::coVelocity(Engine::Ref<Engine::Transform> ts)
{
    for (;;)
    {
        const Engine::Transform* dir = ts.Get();
        const GameObjectValue* size = dir ? dir->gameObject().GetComponent<GameObjectValue>() : nullptr;
        if (Engine::Rigidbody2D* body = Body(); body && size)
            body->SetVelocity(Direction(*dir) * size->floatVar);
        co_await Engine::WaitForEndOfFrame{};
    }
}

// Overwrites one component and keeps the other, so a horizontal push leaves falling alone. Both
// axes share velocityRoutine, so AddVelocityY replaces an AddVelocityX push instead of joining it.
Engine::Routine RigidBody2DMotion::coVelocityAxis(float s, bool horizontal)
{
    for (;;)
    {
        if (Engine::Rigidbody2D* body = Body())
        {
            Engine::Vector2 v = body->velocity();
            (horizontal ? v.x : v.y) = s;
            body->SetVelocity(v);
        }
        co_await Engine::WaitForEndOfFrame{};
    }
}

// The direction is followed each frame, but the magnitude stays as it was when the push started,
// unlike in coVelocity.
Engine::Routine RigidBody2DMotion::coForce(Engine::Ref<Engine::Transform> ts, float magnitude)
{
    for (;;)
    {
        if (Engine::Rigidbody2D* body = Body(); body && ts.Get())
            body->AddForce(Direction(*ts.Get()) * magnitude, Engine::ForceMode::Force);
        co_await Engine::WaitForEndOfFrame{};
    }
}

Engine::Routine RigidBody2DMotion::coFriction(float c)
{
    for (;;)
    {
        // Compares the squared length: 1e-10 stands for a speed of 0.00001, below which there is
        // no usable direction to oppose.
        if (Engine::Rigidbody2D* body = Body(); body && body->velocity().SqrLength() >= 1e-10f)
        {
            const Engine::Vector2 v = body->velocity();
            // The force has size c whatever the speed. As it does not fade near rest, it could
            // push the body backwards, so speeds under 0.1 are set to zero.
            body->AddForce(v.Normalized() * -c, Engine::ForceMode::Force);
            if (body->velocity().Length() < 0.1f)
                body->SetVelocity({});
        }
        co_await Engine::WaitForEndOfFrame{};
    }
}

void RigidBody2DMotion::AddVelocity_TS(Engine::Transform* ts)
{
    if (!isActiveAndEnabled() || !ts)
        return;
    Restart(velocityRoutine, coVelocity(Engine::Ref<Engine::Transform>(ts)));
}

void RigidBody2DMotion::AddVelocityX(float s)
{
    if (isActiveAndEnabled())
        Restart(velocityRoutine, coVelocityAxis(s, true));
}

void RigidBody2DMotion::AddVelocityY(float s)
{
    if (isActiveAndEnabled())
        Restart(velocityRoutine, coVelocityAxis(s, false));
}

// Ends the push but leaves the body its last velocity; RemoveVelocityAndStop clears that as well.
void RigidBody2DMotion::RemoveVelocity()
{
    if (isActiveAndEnabled())
        End(velocityRoutine);
}

void RigidBody2DMotion::RemoveVelocityAndStop()
{
    if (!isActiveAndEnabled())
        return;
    // Ended first, or the routine would write its velocity again on the next frame.
    RemoveVelocity();
    if (Engine::Rigidbody2D* body = Body())
        body->SetVelocity({});
}

void RigidBody2DMotion::RemoveVelocityAndStopX()
{
    if (!isActiveAndEnabled())
        return;
    RemoveVelocity();
    // Keeps y, so a falling or jumping body goes on doing so.
    if (Engine::Rigidbody2D* body = Body())
        body->SetVelocity({0, body->velocity().y});
}

void RigidBody2DMotion::AddForce_TS(Engine::Transform* ts)
{
    if (!isActiveAndEnabled() || !ts)
        return;
    // Checked before Restart, so an object without a size leaves a running force push in place.
    const GameObjectValue* size = ts->gameObject().GetComponent<GameObjectValue>();
    if (!size)
        return; // nothing gives the push a size
    Restart(forceRoutine, coForce(Engine::Ref<Engine::Transform>(ts), size->floatVar));
}

void RigidBody2DMotion::RemoveForce()
{
    if (isActiveAndEnabled())
        End(forceRoutine);
}

void RigidBody2DMotion::AddFriction(float coefficient)
{
    if (isActiveAndEnabled())
        Restart(frictionRoutine, coFriction(coefficient));
}

void RigidBody2DMotion::RemoveFriction()
{
    if (isActiveAndEnabled())
        End(frictionRoutine);
}

void RigidBody2DMotion::SetGravityScale(float g)
{
    if (Engine::Rigidbody2D* body = Body(); body && isActiveAndEnabled())
        body->SetGravityScale(g);
}

void RigidBody2DMotion::SetRigidBodyType2D(int type)
{
    // Numbers outside the three body types are ignored, because the cast below would accept them
    // unchecked.
    if (type < 0 || type > 2)
        return;
    if (Engine::Rigidbody2D* body = Body(); body && isActiveAndEnabled())
        body->SetBodyType(static_cast<Engine::BodyType>(type));
}

void RigidBody2DMotion::FreezePosition(bool freeze)
{
    Engine::Rigidbody2D* body = Body();
    if (!body)
        return;
    // Masking drops the position bits and keeps rotation as it was, so thawing also clears a
    // single frozen axis.
    const Engine::BodyConstraints rotation = body->constraints() & Engine::BodyConstraints::FreezeRotation;
    body->SetConstraints(freeze ? rotation | Engine::BodyConstraints::FreezePosition : rotation);
}

void RigidBody2DMotion::Test(float f)
{
    if (Engine::Rigidbody2D* body = Body())
        body->AddForceAtPosition({f, 0}, {0, -1});
}

void RigidBody2DMotion::Start() { OnStart.Invoke(this); }

void RigidBody2DMotion::Update()
{
    // Friction does not count as a push: with keepFreezeAfterStop set and friction alone running,
    // the body is still held. The hold also wipes speed gained from gravity or given by other
    // code.
    if (!keepFreezeAfterStop || velocityRoutine.IsRunning() || forceRoutine.IsRunning())
        return;
    if (Engine::Rigidbody2D* body = Body())
        body->SetVelocity({});
}

} // namespace Oskelle
