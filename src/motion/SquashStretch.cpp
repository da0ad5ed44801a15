#include "motion/SquashStretch.h"

#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(SquashStretch);

namespace
{

constexpr float Pi = 3.14159265358979f;
/// Below this speed (metres a second) an axis counts as still.
constexpr float StillSpeed = 1e-3f;
/// The longest step of the spring's integration, so that stiff springs and long frames stay stable.
constexpr float SpringStep = 1.0f / 240;

/// How a change of velocity along one axis pulls the shape: positive when the object speeds up along it
/// (from rest, or further the way it went), negative when it slows down or turns back.
float AlongAxis(float before, float after)
{
    float change = after - before;
    if (std::abs(before) < StillSpeed)
        return std::abs(change);
    return before > 0 ? change : -change;
}

float Finite(float v, float fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

void SquashStretch::Bind(Engine::TypeBuilder<SquashStretch>& t)
{
    using S = SquashStretch;
    t.Base<PausableBehaviour>()
        .Field("strength", &S::strength)
        .Field("frequency", &S::frequency)
        .Field("damping", &S::damping)
        .Field("maxStretch", &S::maxStretch)
        .Field("useRigidbody", &S::useRigidbody)
        .Method<float>("Kick", &S::Kick)
        .Method("ResetShape", &S::ResetShape);
}

float SquashStretch::Stretch() const
{
    return std::exp(_strain);
}

void SquashStretch::Kick(float amount)
{
    _rate += Finite(amount, 0) * std::max(Finite(strength, 0), 0.0f);
}

void SquashStretch::ResetShape()
{
    _strain = 0;
    _rate = 0;
    if (isActiveAndEnabled())
        Apply();
}

void SquashStretch::OnEnable()
{
    _measured = false;
    _strain = 0;
    _rate = 0;
    _applied = false;
}

void SquashStretch::OnDisable()
{
    // Gives the object its own scale back, unless something else has set the scale since.
    Engine::Transform& t = transform();
    if (_applied && t.localScale() == _written)
        t.SetLocalScale(_base);
    _applied = false;
}

Engine::Vector2 SquashStretch::MeasureVelocity(float dt)
{
    Engine::Vector3 position = transform().position();
    Engine::Vector2 velocity = _lastVelocity;
    Engine::Rigidbody2D* body = useRigidbody ? gameObject().GetComponentInParent<Engine::Rigidbody2D>() : nullptr;
    if (body)
        velocity = body->velocity();
    else if (_measured && dt > 0)
        velocity = {(position.x - _lastPosition.x) / dt, (position.y - _lastPosition.y) / dt};
    _lastPosition = position;
    return velocity;
}

void SquashStretch::LateUpdate()
{
    float dt = float(time().deltaTime());
    if (paused || dt <= 0)
        return;
    Engine::Vector2 velocity = MeasureVelocity(dt);
    if (!_measured)
    {
        _measured = true;
        _lastVelocity = velocity;
        Apply();
        return;
    }
    // Stretched along y by speeding up vertically, along x (so squashed along y) by speeding up sideways.
    Kick(AlongAxis(_lastVelocity.y, velocity.y) - AlongAxis(_lastVelocity.x, velocity.x));
    _lastVelocity = velocity;

    float omega = 2 * Pi * std::max(Finite(frequency, 0), 0.0f);
    float zeta = std::clamp(Finite(damping, 0), 0.0f, 1.0f);
    float bound = std::log1p(std::clamp(Finite(maxStretch, 0), 0.0f, 2.0f));
    int steps = std::max(1, int(std::ceil(dt / SpringStep)));
    float h = dt / float(steps);
    for (int i = 0; i < steps; ++i)
    {
        _rate += (-omega * omega * _strain - 2 * zeta * omega * _rate) * h;
        _strain += _rate * h;
        if (std::abs(_strain) > bound)
        {
            // Held at the bound: the part of the swing pushing further out is spent.
            _strain = std::copysign(bound, _strain);
            if (_rate * _strain > 0)
                _rate = 0;
        }
    }
    Apply();
}

void SquashStretch::Apply()
{
    Engine::Transform& t = transform();
    Engine::Vector3 scale = t.localScale();
    if (!_applied || scale != _written)
        _base = scale;
    float y = std::exp(_strain);
    _written = {_base.x / y, _base.y * y, _base.z};
    t.SetLocalScale(_written);
    _applied = true;
}

} // namespace Oskelle
