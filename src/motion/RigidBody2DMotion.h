#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/world/Routine.h"

namespace Engine
{
class Rigidbody2D;
class Transform;
} // namespace Engine

namespace Oskelle
{

/// Drives the Rigidbody2D on its object from call lists: continuous pushes (a velocity or a force every frame along
/// a direction object's up axis, its GameObjectValue's floatVar giving the size, or a fixed horizontal or vertical
/// speed), a continuous friction, gravity, body type and position constraints. At most one velocity push, one force
/// push and one friction run at a time; starting one replaces the running one of its kind.
///
/// Pushes run as routines that wait for the end of each frame, so they go on while the component is paused; they
/// end with the object's deactivation.
class RigidBody2DMotion : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<RigidBody2DMotion>
    {
    };

    TriggerEvent OnStart;
    /// Kept with the scene; nothing reads it.
    bool freezeZ = false;
    /// While no velocity and no force push runs, the body is held still every frame.
    bool keepFreezeAfterStop = false;

    static void Bind(Engine::TypeBuilder<RigidBody2DMotion>& t);

    void AddVelocity_TS(Engine::Transform* ts);
    /// Units per second.
    void AddVelocityX(float s);
    void AddVelocityY(float s);
    void RemoveVelocity();
    void RemoveVelocityAndStop();
    void RemoveVelocityAndStopX();
    void AddForce_TS(Engine::Transform* ts);
    void RemoveForce();
    void AddFriction(float coefficient);
    void RemoveFriction();
    void SetGravityScale(float g);
    /// 0 dynamic, 1 kinematic, 2 static.
    void SetRigidBodyType2D(int type);
    /// Even when not live: sets or clears both position constraints, keeping the rotation constraint.
    void FreezePosition(bool freeze);
    /// Even when not live: a force of (f, 0) once, at the world point (0, -1).
    void Test(float f);

    void Start() override;
    void Update() override;

private:
    Engine::Rigidbody2D* Body() const;
    /// The x and y of the up axis, normalized; zero when 0.00001 long or less.
    static Engine::Vector2 Direction(const Engine::Transform& ts);
    /// Stops the push in `slot`, if any, and forgets it.
    void End(Engine::RoutineRef& slot);
    void Restart(Engine::RoutineRef& slot, Engine::Routine routine);
    Engine::Routine coVelocity(Engine::Ref<Engine::Transform> ts);
    Engine::Routine coVelocityAxis(float s, bool horizontal);
    Engine::Routine coForce(Engine::Ref<Engine::Transform> ts, float magnitude);
    Engine::Routine coFriction(float c);

    Engine::RoutineRef frictionRoutine;
    Engine::RoutineRef forceRoutine;
    Engine::RoutineRef velocityRoutine;
};

} // namespace Oskelle
