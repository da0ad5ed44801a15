#pragma once

#include "engine/math/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Engine
{
class Camera;
class Collider2D;
class Rigidbody2D;
} // namespace Engine

namespace Oskelle
{

/// The bonus player's run and jump: the axis "Horizontal" runs, the button "Jump" jumps (higher while held),
/// gravity pulls twice as hard when falling or once the button is let go. The body is moved by position every
/// physics step, never past the screen's edges. While off, the body is kinematic and its collider off.
class PlayerMovement : public Engine::Component, public Engine::CollisionListener2D
{
public:
    /// Top running speed, units per second.
    float moveSpeed = 8;
    /// Height of a full jump, units.
    float maxJumpHeight = 5;
    /// Seconds of a full jump, up and down.
    float maxJumpTime = 1;
    bool grounded = false;
    bool jumping = false;

    static void Bind(Engine::TypeBuilder<PlayerMovement>& t);

    /// Upward speed at the start of a jump (20 with the defaults).
    float jumpForce() const { return 2 * maxJumpHeight / (maxJumpTime / 2); }
    /// Vertical acceleration while rising with the button held (-40 with the defaults).
    float gravity() const { return -2 * maxJumpHeight / ((maxJumpTime / 2) * (maxJumpTime / 2)); }
    bool running() const;
    /// The input points against the motion.
    bool sliding() const;
    bool falling() const { return _velocity.y < 0 && !grounded; }
    Engine::Vector2 velocity() const { return _velocity; }
    float inputAxis() const { return _inputAxis; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const Engine::Collision2D& collision) override;

private:
    void HorizontalMovement(float dt);
    void GroundedMovement();
    void ApplyGravity(float dt);
    Engine::Camera* MainCamera();

    Engine::Ref<Engine::Camera> _mainCamera;
    Engine::Ref<Engine::Rigidbody2D> _rb;
    Engine::Ref<Engine::Collider2D> _capsuleCollider;
    Engine::Vector2 _velocity;
    float _inputAxis = 0;
};

} // namespace Oskelle
