#pragma once

#include "engine/physics/ContactListeners.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Pose2D.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Engine
{

class Collider2D;
class PhysicsSubsystem;
template <typename T> class TypeBuilder;

/// A body of the 2D physics for its object: the colliders on the object and on its children (down to the next
/// Rigidbody2D) move with it. Simulated bodies write their position and turn back to the transform after each
/// physics step; a transform moved by anything else teleports the body at the next step. One per object.
///
/// Awoken before colliders (a lower priority), so a scene's colliders find their bodies. The body is simulated
/// while the component is live and `simulated` is set. Angles in degrees, counter-clockwise.
class Rigidbody2D final : public Component
{
public:
    static void Bind(TypeBuilder<Rigidbody2D>& t);
    ~Rigidbody2D() override;

    BodyType bodyType() const { return _bodyType; }
    void SetBodyType(BodyType type);
    bool isKinematic() const { return _bodyType == BodyType::Kinematic; }

    /// World units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 velocity);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    float linearDamping() const { return _linearDamping; }
    void SetLinearDamping(float damping);
    float angularDamping() const { return _angularDamping; }
    void SetAngularDamping(float damping);
    BodyConstraints constraints() const { return _constraints; }
    void SetConstraints(BodyConstraints constraints);

    /// The body's mass: `mass` unless useAutoMass, in which case the colliders' densities and areas decide.
    float mass() const;
    /// Above 0; turns useAutoMass off.
    void SetMass(float mass);
    bool useAutoMass() const { return _useAutoMass; }
    void SetUseAutoMass(bool automatic);
    Vector2 worldCenterOfMass() const;

    /// Off: the body neither moves nor touches anything nor is found by queries.
    bool simulated() const { return _simulated; }
    void SetSimulated(bool simulated);

    /// The body's world position (the transform's until the body exists).
    Vector2 position() const;
    /// Moves body and transform at once (no sweep through what lies between).
    void SetPosition(Vector2 position);
    float rotation() const;
    void SetRotation(float degrees);
    /// Moves the body there during the next physics step, pushing what it meets (for kinematic bodies).
    void MovePosition(Vector2 position);
    void MoveRotation(float degrees);

    /// At the centre of mass; forces act over the next step, impulses at once.
    void AddForce(Vector2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    void WakeUp();
    /// Puts the body to sleep; its velocity becomes zero.
    void Sleep();
    bool sleepingAllowed() const { return _sleepingAllowed; }
    void SetSleepingAllowed(bool allowed);

    /// The enabled colliders that move with this body.
    std::vector<Collider2D*> GetAttachedColliders() const;
    /// The physics handle; null before the component was first awoken.
    BodyHandle handle() const { return _body; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSubsystem;
    void ApplySimulated();
    bool HasBody() const;

    BodyType _bodyType = BodyType::Dynamic;
    bool _simulated = true;
    bool _useAutoMass = false;
    float _mass = 1;
    float _linearDamping = 0;
    float _angularDamping = 0.05f;
    float _gravityScale = 1;
    BodyConstraints _constraints = BodyConstraints::None;
    bool _sleepingAllowed = true;
    bool _continuous = false;
    /// Velocities given before the body exists.
    Vector2 _velocity;
    float _angularVelocity = 0;

    // Kept by the physics subsystem.
    PhysicsSubsystem* _physics = nullptr;
    BodyHandle _body;
    std::uint64_t _userId = 0;
    int _liveIndex = -1;
    /// The pose last read from or written to the transform, and the body's pose then.
    Pose2D _pose;
    /// The transform's local values behind _pose, while it is a root (then nothing else can move it).
    LocalStamp _stamp;
    Vector2 _bodyPosition;
    float _bodyAngle = 0;
    bool _ignored = false; ///< A second Rigidbody2D on an object: it makes no body.
    Detail::ContactListeners _listeners;
};

} // namespace Engine
