#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/world/Routine.h"

namespace Engine
{
class Component;
class Transform;
} // namespace Engine

namespace Oskelle
{

// Timed moves of the bonus game's objects, as routines run on a component (co_await them, or start them).
// Each ends by setting its exact end values, and ends early when its subject is gone.

/// The local position from `from` to `to` in `seconds` of game time, linearly.
Engine::Routine coMoveLocal(Engine::Ref<Engine::Transform> subject, Engine::Vector3 from, Engine::Vector3 to,
                            double seconds);
/// The world position from where it is to `to`, and the local scale from what it is to `scale`, in `seconds`.
Engine::Routine coMoveAndScale(Engine::Ref<Engine::Transform> subject, Engine::Vector3 to, Engine::Vector3 scale,
                               double seconds);
/// The world position toward `to` by at most `speed` × the frame time each frame, until within 0.125 units.
Engine::Routine coSlideTo(Engine::Ref<Engine::Transform> subject, Engine::Vector3 to, float speed);
/// Destroys the object of `owner` after `seconds` of game time.
Engine::Routine coDestroyAfter(Engine::Component& owner, double seconds);

} // namespace Oskelle
