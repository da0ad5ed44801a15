/*
 * Each physics step places the object at the target plus the offset, then turns it part of the way
 * toward the target's right axis, measured from the axis saved at the end of the step before. When
 * enabled, a separate routine samples the object's own displacement, points the object along it
 * and derives the x scale from it.
 */
#include "motion/GameObjectFollower.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

#include <cmath>
#include <numbers>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(GameObjectFollower);

namespace
{

/// Degrees from `from` to `to`, signed by the turn about `axis`. From the cross and dot products, which stay
/// exact for small angles where an arc cosine would round them away.
float SignedAngle(Engine::Vector3 from, Engine::Vector3 to, Engine::Vector3 axis)
{
    const Engine::Vector3 cross = Engine::Vector3::Cross(from, to);
    const float degrees = std::atan2(cross.Length(), Engine::Vector3::Dot(from, to)) * 180 / std::numbers::pi_v<float>;
    // The arc tangent gives 0 to 180, so the sign has to come from the axis: from (1,0,0) to
    // (0,1,0) about (0,0,1) gives 90, and the reverse gives -90.
    return Engine::Vector3::Dot(axis, cross) < 0 ? -degrees : degrees;
}

} // namespace

void GameObjectFollower::Bind(Engine::TypeBuilder<GameObjectFollower>& t)
{
    using F = GameObjectFollower;
    t.Base<PausableBehaviour>()
        .Field("target", &F::target)
        .Field("offset", &F::offset)
        .Field("force", &F::force)
        .Field("enableSpeedScale", &F::enableSpeedScale)
        .Field("speedThrethold", &F::speedThrethold)
        .Field("deltaRotate", &F::deltaRotate);
}

void GameObjectFollower::Start()
{
    // Starting from the target's axis makes the first step's angle close to zero unless the target
    // has turned since; from then on the object's own axis is the start.
    if (Engine::GameObject* t = target.Get())
        _previousRight = t->transform().right();
    if (enableSpeedScale)
        StartRoutine(coSpeedScale());
}

void GameObjectFollower::FixedUpdate()
{
    Engine::GameObject* t = target.Get();
    if (!t)
        return;
    Engine::Transform& self = transform();
    self.SetPosition(t->transform().position() + offset);
    const float a = SignedAngle(_previousRight, t->transform().right(), Engine::Vector3::Forward());
    // With force 4 and 90 degrees remaining, this step turns 90 * 0.01745 * 4, about 6.3 degrees.
    const float turn = a * std::numbers::pi_v<float> / 180 * force;
    self.SetRotation(Engine::Quaternion::AngleAxis(turn, self.forward()) * self.rotation());
    _previousRight = self.right();
}

Engine::Routine GameObjectFollower::coSpeedScale()
{
    // The starting x scale stays the reference for full stretch, so repeated passes do not
    // compound.
    const float s0 = transform().localScale().x;
    while (true)
    {
        const Engine::Vector3 from = transform().position();
        co_await New_WaitForSeconds(0.1f);
        const Engine::Vector3 v = transform().position() - from;
        // Standing still keeps the facing; only the stretch goes to zero.
        if (v.Length() >= 0.00001f)
            transform().SetRight(v.Normalized());
        // With a threshold of 100, moving 1 unit during the wait gives k = 0.1 and 1% of the
        // starting x scale; 4 units give k = 1.6, which is capped at the full scale.
        const float k = v.SqrLength() / 0.1f / speedThrethold;
        Engine::Vector3 s = transform().localScale();
        s.x = s0 * std::min(k * k, 1.0f);
        transform().SetLocalScale(s);
        co_await New_WaitForEndOfFrame();
    }
}

} // namespace Oskelle
