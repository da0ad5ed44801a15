#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"

#include <cstdint>

namespace Oskelle
{

/// Probes a short way along its object's up axis every frame after the updates and reports when it starts
/// and stops touching something on the contact layers, optionally snapping onto what it touched.
class GameObjectPseudo3D : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<GameObjectPseudo3D>
    {
    };

    /// Length of the probe, world units.
    float rayLength = 0.1f;
    /// Layers the probe hits (bit n: layer n); none by default.
    std::uint32_t contactLayer = 0;
    /// Nothing reads it.
    bool useGroundZ = false;
    /// Probe with a ray in space (meeting colliders in their own planes) rather than in the plane.
    bool detect3d = false;
    /// Snap onto what is touched when contact begins.
    bool snap = false;
    float snapOffset = 0;
    TriggerEvent OnContactedBegan;
    TriggerEvent OnContactedEnd;

    static void Bind(Engine::TypeBuilder<GameObjectPseudo3D>& t);

    bool contacted() const { return _contacted; }

    void LateUpdate() override;

private:
    bool _contacted = false;
};

} // namespace Oskelle
