#pragma once

#include "base/PausableBehaviour.h"
#include "engine/math/Math.h"

namespace Oskelle
{

/// Squashes and stretches its object as it speeds up, slows down and turns: each frame the change of its
/// velocity (its acceleration over the frame) kicks a damped spring, whose strain stretches the object along
/// y and squashes it along x (or the other way), so the area, x scale times y scale, stays what it was.
/// Speeding up along an axis stretches the object along it; slowing down (a stop, a landing, a bounce)
/// squashes it. The strain never goes past `maxStretch` and settles back to the object's own scale.
///
/// The velocity is the body's, when the object or a parent has a Rigidbody2D, otherwise the change of its
/// world position. Whatever else sets the object's scale (facing, depth scaling) is kept: the squash is laid
/// on top of the scale it finds. Put it on the picture's object, not on the body's, so colliders keep their
/// size. Stands still while paused or while the game is frozen.
class SquashStretch : public PausableBehaviour
{
public:
    /// Strain per metre a second of velocity change; 0 turns the effect off.
    float strength = 0.5f;
    /// Hz: how fast the shape swings back.
    float frequency = 3;
    /// 0..1: how quickly the swing dies out (1: no overshoot).
    float damping = 0.35f;
    /// The largest stretch along an axis, as a fraction (0.25: from 0.8 to 1.25 times the scale).
    float maxStretch = 0.25f;
    /// Read the velocity of a Rigidbody2D on the object or a parent, when there is one.
    bool useRigidbody = true;

    static void Bind(Engine::TypeBuilder<SquashStretch>& t);

    /// Kicks the spring as a change of velocity would: positive stretches the object up, negative squashes it.
    void Kick(float amount);
    /// Back to the object's own scale at once, the spring at rest.
    void ResetShape();
    /// The factor on the y scale now (the x scale has its inverse); 1 at rest.
    float Stretch() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Engine::Vector2 MeasureVelocity(float dt);
    void Apply();

    float _strain = 0;   ///< log of the y factor
    float _rate = 0;     ///< strain per second
    bool _measured = false;
    Engine::Vector2 _lastVelocity;
    Engine::Vector3 _lastPosition;
    Engine::Vector3 _base{1, 1, 1};    ///< the scale without the squash
    Engine::Vector3 _written{1, 1, 1}; ///< the scale last set here
    bool _applied = false;
};

} // namespace Oskelle
