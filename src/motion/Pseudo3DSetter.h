#pragma once

#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "motion/Pseudo3DWorld.h"

namespace Oskelle
{

/// Places its object's depth (world z) in a Pseudo3DWorld's band by the height of its foot point (its
/// position raised by `offsetY`): when enabled, and every frame unless `isStatic`.
class Pseudo3DSetter : public Engine::Component
{
public:
    /// The band; the current world when none is set at creation.
    Engine::Ref<Pseudo3DWorld> world;
    /// Place the depth only when enabled.
    bool isStatic = true;
    /// Added to the object's height before placing.
    float offsetY = 0;
    /// Size of the foot marker editing tools draw (in green).
    float gizmoSize = 1;

    static void Bind(Engine::TypeBuilder<Pseudo3DSetter>& t);

    /// Sets the object's world z from its height; nothing without a world or while the world is disabled.
    void SetZPosition();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    Engine::Color _gizmoColor{0, 1, 0, 1};
};

} // namespace Oskelle
