#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace Oskelle
{

/// The depth band of a scene: the vertical extent of the shape renderer on its object, and the depths (z)
/// its top and its bottom stand for. Objects with a Pseudo3DSetter take their depth from their height in it:
/// the lower on screen, the nearer. Created before the objects that use it (a lower creation priority).
class Pseudo3DWorld : public Engine::Component
{
public:
    /// Depth at the top of the band.
    float far = 0;
    /// Depth at the bottom of the band.
    float near = -10;
    /// The current world: the last one created (absent once it is destroyed).
    static Engine::Ref<Pseudo3DWorld> self;

    static void Bind(Engine::TypeBuilder<Pseudo3DWorld>& t);

    /// The world-space bounds of the shape renderer on this object; empty without one.
    Engine::Rect GetBounds() const;
    /// The depth the band gives to the height `y`: `near` at the bottom edge and below, `far` at the top
    /// and above; `near` throughout when the band has no height.
    float DepthAt(float y) const;
    /// Where `z` lies between `near` (0) and `far` (1), clamped; 0 when the two are equal.
    float FractionOfDepth(float z) const;

    void Awake() override;
};

} // namespace Oskelle
