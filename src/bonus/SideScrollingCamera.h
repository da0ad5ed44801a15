#pragma once

#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Engine
{
class Transform;
}

namespace Oskelle
{

/// Follows the tracked object to the right after every frame's updates and never scrolls back; stands at
/// `height` above ground and at `undergroundHeight` below it.
class SideScrollingCamera : public Engine::Component
{
public:
    /// The active object named "Player" when not set.
    Engine::Ref<Engine::Transform> trackedObject;
    float height = 6.5f;
    float undergroundHeight = -9.5f;
    /// Places below this y are underground.
    float undergroundThreshold = 0;

    static void Bind(Engine::TypeBuilder<SideScrollingCamera>& t);

    void SetUnderground(bool underground);
    void LateUpdate() override;
};

} // namespace Oskelle
