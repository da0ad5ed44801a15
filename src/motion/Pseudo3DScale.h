#pragma once

#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "motion/Pseudo3DWorld.h"

namespace Oskelle
{

/// Makes its object look nearer or farther by its depth in a Pseudo3DWorld: cameras draw without
/// perspective, so a character walking up the floor shrinks only through this. Every frame after the
/// updates, the local scale (x and y, their signs kept) goes from `nearScale` at the band's near depth to
/// `farScale` at its far depth.
class Pseudo3DScale : public Engine::Component
{
public:
    /// The band; the current world when none is set at creation.
    Engine::Ref<Pseudo3DWorld> world;
    float nearScale = 1;
    float farScale = 0.6f;

    static void Bind(Engine::TypeBuilder<Pseudo3DScale>& t);

    /// Sets the scale from the object's world z now; nothing without a world or while it is disabled.
    void SetScale();

    void Awake() override;
    void LateUpdate() override { SetScale(); }
};

} // namespace Oskelle
