#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Registry.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/Component.h"

namespace Engine
{
class Rigidbody2D;
}

namespace Oskelle
{

/// Walks its object's body along `direction` at `speed` under the physics engine's gravity, turning back at
/// walls. Off when created; on while the object's renderer is in view of a camera, off again when it leaves.
/// Moves only a body that is not kinematic (an item still rising out of its block, a character dying).
class EntityMovement : public Engine::Component, public Engine::VisibilityListener
{
public:
    /// Units per second.
    float speed = 1;
    Engine::Vector2 direction{-1, 0};

    static void Bind(Engine::TypeBuilder<EntityMovement>& t);

    /// The velocity of the last step (y falls with gravity until the body stands on something).
    Engine::Vector2 velocity() const { return _velocity; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    Engine::Ref<Engine::Rigidbody2D> _rb;
    Engine::Vector2 _velocity;
};

} // namespace Oskelle
