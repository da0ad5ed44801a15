/*
 * Turns input into a velocity of its own and moves a physics body with it. Update sets the
 * horizontal speed, probes for ground, handles landing and jumping, then adds gravity; FixedUpdate
 * turns the resulting _velocity into a body position, and collisions correct its vertical part.
 * The order in Update matters: a jump needs the fresh ground probe, and its starting speed must be
 * set before gravity is added.
 */
#include "bonus/PlayerMovement.h"
#include "bonus/GameManager.h"

#include "bonus/Extensions.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Oskelle
{

namespace
{
float MoveTowards(float current, float target, float maxDelta)
{
    // Returning the target itself prevents overshooting: from 7.9 towards 8 with a step of 0.13
    // the result is 8, not 8.03.
    if (std::abs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
} // namespace

void PlayerMovement::Bind(Engine::TypeBuilder<PlayerMovement>& t)
{
    t.Field("moveSpeed", &PlayerMovement::moveSpeed)
        .Field("maxJumpHeight", &PlayerMovement::maxJumpHeight)
        .Field("maxJumpTime", &PlayerMovement::maxJumpTime)
        .Field("grounded", &PlayerMovement::grounded)
        .Field("jumping", &PlayerMovement::jumping);
}

bool PlayerMovement::running() const
{
    // The input counts too, so pushing against a wall, where the speed is reset to zero, still
    // reads as running.
    return std::abs(_velocity.x) > 0.25f || std::abs(_inputAxis) > 0.25f;
}

bool PlayerMovement::sliding() const
{
    return (_inputAxis > 0 && _velocity.x < 0) || (_inputAxis < 0 && _velocity.x > 0);
}

void PlayerMovement::Awake()
{
    _rb = GetComponent<Engine::Rigidbody2D>();
    _capsuleCollider = GetComponent<Engine::Collider2D>();
    _mainCamera = Engine::Camera::Main(world());
}

Engine::Camera* PlayerMovement::MainCamera()
{
    // The camera may become live after the player does.
    if (!_mainCamera)
        _mainCamera = Engine::Camera::Main(world());
    return _mainCamera.Get();
}

void PlayerMovement::OnEnable()
{
    if (Engine::Rigidbody2D* body = _rb.Get())
    {
        body->SetBodyType(Engine::BodyType::Dynamic);
        // Moved while off (through a tube), the object is where the body starts again: the steps move the body
        // from its own position.
        body->SetPosition(transform().position().xy());
    }
    if (Engine::Collider2D* collider = _capsuleCollider.Get())
        collider->SetEnabled(true);
    _velocity = {};
    jumping = false;
}

void PlayerMovement::OnDisable()
{
    if (Engine::Rigidbody2D* body = _rb.Get())
        body->SetBodyType(Engine::BodyType::Kinematic);
    if (Engine::Collider2D* collider = _capsuleCollider.Get())
        collider->SetEnabled(false);
    _velocity = {};
    jumping = false;
}

void PlayerMovement::Update()
{
    Engine::Rigidbody2D* body = _rb.Get();
    if (!body)
        return;
    const float dt = static_cast<float>(time().deltaTime());
    HorizontalMovement(dt);
    grounded = Extensions::Raycast(*body, {0, -1});
    if (grounded)
        GroundedMovement();
    ApplyGravity(dt);
}

void PlayerMovement::HorizontalMovement(float dt)
{
    _inputAxis = Engine::Input::GetAxis("Horizontal");
    // The step is moveSpeed per second, so with full input the player needs one second from
    // standing to top speed and two to reverse from 8 to -8.
    _velocity.x = MoveTowards(_velocity.x, _inputAxis * moveSpeed, moveSpeed * dt);
    // Zeroing the speed at an obstacle keeps it from building up. At zero speed neither turn below
    // applies, so the last facing stays.
    if (Extensions::Raycast(*_rb, {_velocity.x, 0}))
        _velocity.x = 0;
    else if (_velocity.x > 0)
        transform().SetEulerAngles({0, 0, 0});
    else if (_velocity.x < 0)
        transform().SetEulerAngles({0, 180, 0});
}

void PlayerMovement::GroundedMovement()
{
    // The probe can still find ground just after takeoff; the upward speed then keeps jumping set.
    // Downward speed that gravity added while standing is dropped on the next line.
    jumping = _velocity.y > 0;
    _velocity.y = std::max(_velocity.y, 0.0f);
    if (Engine::Input::GetButtonDown("Jump"))
    {
        _velocity.y = jumpForce();
        jumping = true;
        GameManager::Effect("Jump");
    }
}

void PlayerMovement::ApplyGravity(float dt)
{
    const bool holding = _velocity.y >= 0 && Engine::Input::GetButton("Jump");
    const float multiplier = holding ? 1.0f : 2.0f;
    // With the defaults and a step of 0.02 seconds, a rising speed of 20 becomes 19.2 with the
    // button held and 18.4 without.
    _velocity.y += multiplier * gravity() * dt;
    // Limits the falling speed, to -20 with the defaults.
    _velocity.y = std::max(_velocity.y, gravity() / 2);
}

void PlayerMovement::FixedUpdate()
{
    Engine::Rigidbody2D* body = _rb.Get();
    if (!body)
        return;
    Engine::Vector2 position = body->position() + _velocity * static_cast<float>(time().deltaTime());
    if (Engine::Camera* camera = MainCamera())
    {
        Engine::Vector3 left = camera->ScreenToWorldPoint({0, 0, 0});
        Engine::Vector3 right = camera->ScreenToWorldPoint(
            {static_cast<float>(camera->pixelWidth()), static_cast<float>(camera->pixelHeight()), 0});
        // The margin of half a unit turns view edges at -8 and 8 into limits of -7.5 and 7.5.
        // std::clamp needs its low bound not above the high one, which the max ensures when the
        // view is narrower than one unit.
        position.x = std::clamp(position.x, left.x + 0.5f, std::max(left.x + 0.5f, right.x - 0.5f));
    }
    body->MovePosition(position);
}

void PlayerMovement::OnCollisionEnter2D(const Engine::Collision2D& collision)
{
    Engine::GameObject* other = collision.gameObject();
    if (!other || !isActiveAndEnabled())
        return;
    if (other->layer() == Extensions::EnemyLayer)
    {
        if (Extensions::DotTest(transform(), other->transform(), {0, -1}))
        {
            _velocity.y = jumpForce() / 2;
            jumping = true;
            GameManager::Effect("Stomp");
        }
    }
    else if (other->layer() != Extensions::PowerUpLayer)
    {
        // Hitting something overhead ends the rise at once; the stored speed would otherwise keep
        // pushing the body upwards until gravity used it up. Power-ups are excepted, so touching
        // one does not cut a jump short.
        if (Extensions::DotTest(transform(), other->transform(), {0, 1}))
            _velocity.y = 0;
    }
}

ENGINE_REGISTER_TYPE(PlayerMovement);

} // namespace Oskelle
