#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine
{

/// A circle around the object's position (plus the offset); the larger of the object's x and y scales
/// stretches it.
class CircleCollider2D final : public Collider2D
{
public:
    static void Bind(TypeBuilder<CircleCollider2D>& t);

    float radius() const { return _radius; }
    /// A negative or non-finite radius is refused with a warning.
    void SetRadius(float radius);

protected:
    ColliderShape MakeShape(Vector2 scale) const override;

private:
    float _radius = 0.5f;
};

} // namespace Engine
