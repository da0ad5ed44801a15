#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine
{

/// A rectangle around the object's position (plus the offset), turned with the object.
class BoxCollider2D final : public Collider2D
{
public:
    static void Bind(TypeBuilder<BoxCollider2D>& t);

    /// Full width and height in the object's units.
    Vector2 size() const { return _size; }
    /// Negative or non-finite sides are refused with a warning.
    void SetSize(Vector2 size);

protected:
    ColliderShape MakeShape(Vector2 scale) const override;

private:
    Vector2 _size{1, 1};
};

} // namespace Engine
