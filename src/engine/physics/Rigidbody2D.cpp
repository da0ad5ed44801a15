/*
 * Connects a scene object to its body in the physics world. Awake registers the component with the
 * physics subsystem, OnEnable and OnDisable report whether it is live, and OnDestroy or the
 * destructor removes it. Most setters store the value in a field and pass it on if a body exists,
 * so settings made early are kept in the component. Getters for moving state, such as velocity and
 * position, ask the body first and fall back to a stored value or the transform. Forces, moves and
 * sleep requests are dropped while there is no body.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsSubsystem.h"
#include "engine/reflect/Priorities.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

void Rigidbody2D::Bind(TypeBuilder<Rigidbody2D>& t)
{
    Registry::Enum<BodyType>(
        "BodyType", {{"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}});
    // The flags can be combined, and the two "AndRotation" entries give such combinations a name
    // of their own.
    Registry::Enum<BodyConstraints>(
        "BodyConstraints",
        {{"None", BodyConstraints::None},
         {"FreezePositionX", BodyConstraints::FreezePositionX},
         {"FreezePositionY", BodyConstraints::FreezePositionY},
         {"FreezePosition", BodyConstraints::FreezePosition},
         {"FreezeRotation", BodyConstraints::FreezeRotation},
         {"FreezePositionXAndRotation", BodyConstraints::FreezePositionX | BodyConstraints::FreezeRotation},
         {"FreezePositionYAndRotation", BodyConstraints::FreezePositionY | BodyConstraints::FreezeRotation},
         {"FreezeAll", BodyConstraints::FreezeAll}});
    t.Field("bodyType", &Rigidbody2D::_bodyType)
        .Field("simulated", &Rigidbody2D::_simulated)
        .Field("useAutoMass", &Rigidbody2D::_useAutoMass)
        .Field("mass", &Rigidbody2D::_mass)
        .Field("linearDamping", &Rigidbody2D::_linearDamping)
        .Field("angularDamping", &Rigidbody2D::_angularDamping)
        .Field("gravityScale", &Rigidbody2D::_gravityScale)
        .Field("constraints", &Rigidbody2D::_constraints)
        .Field("sleepingAllowed", &Rigidbody2D::_sleepingAllowed)
        .Field("continuous", &Rigidbody2D::_continuous)
        .Method<bool>("SetSimulated", &Rigidbody2D::SetSimulated)
        .Method<float>("SetGravityScale", &Rigidbody2D::SetGravityScale)
        .Method<float>("SetMass", &Rigidbody2D::SetMass)
        .Method("WakeUp", &Rigidbody2D::WakeUp)
        .Method("Sleep", &Rigidbody2D::Sleep)
        .Priority(Priorities::Rigidbody2D);
}

Rigidbody2D::~Rigidbody2D()
{
    // Normally gone at OnDestroy already; this covers objects freed without it.
    if (_physics && _userId)
        _physics->RemoveBody(*this);
}

// Guards each use of the physics world in this class. _physics is null until Awake, and the handle
// can be invalid even after that, for instance on a second Rigidbody2D of the same object, which
// makes no body.
bool Rigidbody2D::HasBody() const
{
    return _physics && _physics->physicsWorld().IsValid(_body);
}

void Rigidbody2D::Awake()
{
    _physics = &PhysicsSubsystem::Of(world());
    _physics->AddBody(*this);
}

void Rigidbody2D::OnEnable()
{
    // Still null if the component is enabled before Awake has run; there is nothing to report to
    // then.
    if (_physics)
        _physics->BodyLive(*this, true);
}

void Rigidbody2D::OnDisable()
{
    if (_physics)
        _physics->BodyLive(*this, false);
}

void Rigidbody2D::OnDestroy()
{
    if (_physics && _userId)
        _physics->RemoveBody(*this);
}

void Rigidbody2D::ApplySimulated()
{
    // Both conditions must hold: the user's switch and a live component, which a _liveIndex of 0
    // or more marks. Setting `simulated` on a disabled component therefore only stores the wish.
    if (HasBody())
        _physics->physicsWorld().SetSimulated(_body, _simulated && _liveIndex >= 0);
}

void Rigidbody2D::SetBodyType(BodyType type)
{
    _bodyType = type;
    if (HasBody())
        _physics->physicsWorld().SetBodyType(_body, type);
}

// Once the body exists its own velocity is the one that counts; _velocity only holds what was set
// before that.
Vector2 Rigidbody2D::velocity() const
{
    return HasBody() ? _physics->physicsWorld().GetVelocity(_body) : _velocity;
}

void Rigidbody2D::SetVelocity(Vector2 velocity)
{
    if (HasBody())
        _physics->physicsWorld().SetVelocity(_body, velocity);
    else if (std::isfinite(velocity.x) && std::isfinite(velocity.y))
        _velocity = velocity;
}

float Rigidbody2D::angularVelocity() const
{
    return HasBody() ? _physics->physicsWorld().GetAngularVelocity(_body) : _angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (HasBody())
        _physics->physicsWorld().SetAngularVelocity(_body, degreesPerSecond);
    else if (std::isfinite(degreesPerSecond))
        _angularVelocity = degreesPerSecond;
}

void Rigidbody2D::SetGravityScale(float scale)
{
    if (!std::isfinite(scale))
        return;
    _gravityScale = scale;
    if (HasBody())
        _physics->physicsWorld().SetGravityScale(_body, scale);
}

void Rigidbody2D::SetLinearDamping(float damping)
{
    if (!std::isfinite(damping))
        return;
    // Negative damping becomes 0, so -0.5 is stored and passed on as 0.
    _linearDamping = std::max(damping, 0.0f);
    if (HasBody())
        _physics->physicsWorld().SetLinearDamping(_body, _linearDamping);
}

void Rigidbody2D::SetAngularDamping(float damping)
{
    if (!std::isfinite(damping))
        return;
    _angularDamping = std::max(damping, 0.0f);
    if (HasBody())
        _physics->physicsWorld().SetAngularDamping(_body, _angularDamping);
}

void Rigidbody2D::SetConstraints(BodyConstraints constraints)
{
    // Drops bits that are not part of FreezeAll, so that the field and the body hold known flags
    // only.
    _constraints = constraints & BodyConstraints::FreezeAll;
    if (HasBody())
        _physics->physicsWorld().SetConstraints(_body, _constraints);
}

float Rigidbody2D::mass() const
{
    if (HasBody())
        return _physics->physicsWorld().GetMass(_body);
    // Automatic mass comes from the colliders on the body, so without a body there is no value yet
    // and 0 is returned.
    return _useAutoMass ? 0.0f : _mass;
}

void Rigidbody2D::SetMass(float mass)
{
    // Written as a negated comparison so that NaN is refused too; a refused mass leaves
    // useAutoMass as it was.
    if (!(mass > 0) || !std::isfinite(mass))
    {
        Log::Warning("Rigidbody2D of \"{}\": a mass of {} is refused; masses are above 0", gameObject().Path(), mass);
        return;
    }
    _mass = mass;
    _useAutoMass = false;
    if (HasBody())
        _physics->physicsWorld().SetMass(_body, mass);
}

void Rigidbody2D::SetUseAutoMass(bool automatic)
{
    _useAutoMass = automatic;
    // A mass of 0 asks the world for automatic mass; it cannot clash with a real one, since
    // SetMass refuses 0. Switching back restores the stored _mass.
    if (HasBody())
        _physics->physicsWorld().SetMass(_body, automatic ? 0.0f : _mass);
}

Vector2 Rigidbody2D::worldCenterOfMass() const
{
    return HasBody() ? _physics->physicsWorld().GetWorldCenterOfMass(_body) : position();
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    _simulated = simulated;
    ApplySimulated();
}

Vector2 Rigidbody2D::position() const
{
    return HasBody() ? _physics->physicsWorld().GetBodyPosition(_body) : Pose2D::Of(transform()).position;
}

void Rigidbody2D::SetPosition(Vector2 position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y))
    {
        Log::Warning("Rigidbody2D of \"{}\": a position that is not finite is ignored", gameObject().Path());
        return;
    }
    Transform& t = transform();
    // The physics knows only x and y, so the object keeps its depth.
    t.SetPosition({position.x, position.y, t.position().z});
    if (!HasBody())
        return;
    _physics->physicsWorld().SetBodyPosition(_body, position);
    // Records body and transform as they are now, after the transform was written. Otherwise this
    // move would look like one made by something else, which teleports the body at the next step.
    _bodyPosition = position;
    _pose = Pose2D::Of(t);
}

float Rigidbody2D::rotation() const
{
    return HasBody() ? _physics->physicsWorld().GetBodyRotation(_body) : Pose2D::Of(transform()).angle;
}

void Rigidbody2D::SetRotation(float degrees)
{
    if (!std::isfinite(degrees))
    {
        Log::Warning("Rigidbody2D of \"{}\": a rotation that is not finite is ignored", gameObject().Path());
        return;
    }
    Transform& t = transform();
    // The shortest turn from the present angle: from 170 to -170 degrees the difference is -340,
    // which wraps to 20.
    float turn = WrapDegrees(degrees - Pose2D::Of(t).angle);
    // Multiplied from the left, the turn is about the world's z axis and goes on top of the
    // present rotation. An object turned about its vertical axis to face the other way stays
    // mirrored, which setting a plain z rotation would undo.
    t.SetRotation(Quaternion::AngleAxis(turn, Vector3::Forward()) * t.rotation());
    if (!HasBody())
        return;
    _physics->physicsWorld().SetBodyRotation(_body, degrees);
    _bodyAngle = degrees;
    _pose = Pose2D::Of(t);
}

// Leaves the transform alone, unlike SetPosition; it is written back after the physics step.
void Rigidbody2D::MovePosition(Vector2 position)
{
    if (HasBody())
        _physics->physicsWorld().MoveBodyPosition(_body, position);
}

void Rigidbody2D::MoveRotation(float degrees)
{
    if (HasBody())
        _physics->physicsWorld().MoveBodyRotation(_body, degrees);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode mode)
{
    if (HasBody())
        _physics->physicsWorld().AddForce(_body, force, mode);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode)
{
    if (HasBody())
        _physics->physicsWorld().AddForceAtPosition(_body, force, worldPoint, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode)
{
    if (HasBody())
        _physics->physicsWorld().AddTorque(_body, torque, mode);
}

bool Rigidbody2D::IsAwake() const
{
    // Without a body the answer is false, so IsSleeping is true then.
    return HasBody() && _physics->physicsWorld().IsAwake(_body);
}

void Rigidbody2D::WakeUp()
{
    if (HasBody())
        _physics->physicsWorld().WakeUp(_body);
}

void Rigidbody2D::Sleep()
{
    if (HasBody())
        _physics->physicsWorld().Sleep(_body);
}

void Rigidbody2D::SetSleepingAllowed(bool allowed)
{
    _sleepingAllowed = allowed;
    if (HasBody())
        _physics->physicsWorld().SetSleepingAllowed(_body, allowed);
}

std::vector<Collider2D*> Rigidbody2D::GetAttachedColliders() const
{
    std::vector<Collider2D*> out;
    if (!HasBody())
        return out;
    // A handle may have no component behind it, and disabled colliders are left out, so the list
    // can be shorter than the body's own.
    for (ColliderHandle h : _physics->physicsWorld().GetBodyColliders(_body))
        if (Collider2D* c = _physics->ColliderOf(h); c && c->isActiveAndEnabled())
            out.push_back(c);
    return out;
}

} // namespace Engine
