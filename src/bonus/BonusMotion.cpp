/*
 * Moves transforms over several frames for the blocks, the flag pole and their like. The two timed
 * routines interpolate by elapsed game time, while coSlideTo steps at a given speed until it is
 * close. They look their subject up again after each wait, because it may have been destroyed
 * meanwhile, and then end without a signal, so a caller that goes on using the subject must check
 * it.
 */
#include "bonus/BonusMotion.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"

namespace Oskelle
{

namespace
{
double DeltaTime(const Engine::Transform& t)
{
    return t.gameObject().world().time().deltaTime();
}
} // namespace

Engine::Routine coMoveLocal(Engine::Ref<Engine::Transform> subject, Engine::Vector3 from, Engine::Vector3 to,
                            double seconds)
{
    double elapsed = 0;
    while (elapsed < seconds)
    {
        Engine::Transform* t = subject.Get();
        if (!t)
            co_return;
        t->SetLocalPosition(Engine::Vector3::Lerp(from, to, static_cast<float>(elapsed / seconds)));
        elapsed += DeltaTime(*t);
        co_await Engine::WaitForNextFrame{};
    }
    if (Engine::Transform* t = subject.Get())
        t->SetLocalPosition(to);
}

Engine::Routine coMoveAndScale(Engine::Ref<Engine::Transform> subject, Engine::Vector3 to, Engine::Vector3 scale,
                               double seconds)
{
    Engine::Transform* start = subject.Get();
    if (!start)
        co_return;
    // The starting values are read once; reading them anew in the loop would bend the linear move.
    const Engine::Vector3 fromPosition = start->position(), fromScale = start->localScale();
    double elapsed = 0;
    while (elapsed < seconds)
    {
        Engine::Transform* t = subject.Get();
        if (!t)
            co_return;
        const float f = static_cast<float>(elapsed / seconds);
        t->SetPosition(Engine::Vector3::Lerp(fromPosition, to, f));
        t->SetLocalScale(Engine::Vector3::Lerp(fromScale, scale, f));
        elapsed += DeltaTime(*t);
        co_await Engine::WaitForNextFrame{};
    }
    if (Engine::Transform* t = subject.Get())
    {
        t->SetPosition(to);
        t->SetLocalScale(scale);
    }
}

// Needs a speed above 0 to reach a target farther than 0.125 units away.
Engine::Routine coSlideTo(Engine::Ref<Engine::Transform> subject, Engine::Vector3 to, float speed)
{
    for (;;)
    {
        Engine::Transform* t = subject.Get();
        if (!t)
            co_return;
        Engine::Vector3 position = t->position();
        Engine::Vector3 offset = to - position;
        if (offset.Length() <= 0.125f)
            break;
        const float step = speed * static_cast<float>(DeltaTime(*t));
        // A step that would overshoot lands on the target instead: at speed 6 and a frame of 0.05
        // seconds the step is 0.3, so 0.2 units left are covered exactly.
        t->SetPosition(offset.Length() <= step ? to : position + offset.Normalized() * step);
        co_await Engine::WaitForNextFrame{};
    }
    if (Engine::Transform* t = subject.Get())
        t->SetPosition(to);
}

// The owner is held by plain reference across the wait, so it must still exist when the wait ends.
Engine::Routine coDestroyAfter(Engine::Component& owner, double seconds)
{
    co_await Engine::WaitForSeconds{seconds};
    Engine::Destroy(&owner.gameObject());
}

} // namespace Oskelle
