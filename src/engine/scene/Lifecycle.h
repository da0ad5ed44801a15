#pragma once

#include "engine/reflect/Ref.h"

#include <vector>

namespace Engine
{

class Component;
class GameObject;
class Object;
class Time;

/// What scene objects and components ask of the world that runs them: the notifications of their life
/// (activation, becoming live, creation and destruction) and the clock. The world implements it; objects reach
/// it through their scene.
class Lifecycle
{
public:
    virtual ~Lifecycle() = default;

    /// The world's clock.
    virtual const Time& time() const = 0;
    /// A component was attached to an object (it gets its place in creation and update order).
    virtual void ComponentCreated(Component& component) = 0;
    /// The components became active in the hierarchy: Awake where not yet awoken, OnEnable where enabled.
    virtual void Activate(std::vector<Ref<Component>>& components) = 0;
    /// The components stopped being active in the hierarchy: OnDisable where live, and what runs on their behalf
    /// ends.
    virtual void Deactivate(std::vector<Ref<Component>>& components) = 0;
    /// An enabled component of an active object was enabled, or the reverse.
    virtual void BecomeLive(Component& component) = 0;
    virtual void StopBeingLive(Component& component) = 0;
    /// Destroys at the end of the frame.
    virtual void QueueDestroy(Object& object) = 0;
    /// Destroys at once.
    virtual void DestroyNow(GameObject& object) = 0;
    virtual void DestroyNow(Component& component) = 0;
};

} // namespace Engine
