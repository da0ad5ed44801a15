#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"

namespace Engine
{
class GameObject;
class Transform;
} // namespace Engine

namespace Oskelle
{

/// Pulls an object's 2D rigid body toward the level's touch marker while a drag lasts: each frame the body's
/// velocity is the offset to the marker times its squared length (capped at 10), zero within 0.1 units. Call
/// lists start and stop the drag.
class Drag : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Drag>
    {
    };

    /// The level's touch marker, which follows the finger.
    Engine::Ref<Engine::Transform> touchPos;
    TriggerEvent OnDragBegin;
    TriggerEvent OnDragEnd;

    static void Bind(Engine::TypeBuilder<Drag>& t);

    /// Starts dragging `target` (an object with a Rigidbody2D).
    void StartDrag(Engine::GameObject* target);
    /// Ends the drag; the target stops where it is.
    void StopDrag();
    /// The object being dragged, or null.
    Engine::GameObject* target() const { return _target.Get(); }

    void Update() override;

private:
    Engine::Ref<Engine::GameObject> _target;
};

} // namespace Oskelle
