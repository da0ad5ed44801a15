#pragma once

#include "engine/physics/Collider2D.h"

namespace Engine
{

/// A rectangle with round ends: `size` is the whole shape, the ends are half circles across its narrower side
/// along `direction`.
class CapsuleCollider2D final : public Collider2D
{
public:
    static void Bind(TypeBuilder<CapsuleCollider2D>& t);

    Vector2 size() const { return _size; }
    /// Negative or non-finite sides are refused with a warning.
    void SetSize(Vector2 size);
    CapsuleDirection direction() const { return _direction; }
    void SetDirection(CapsuleDirection direction);

protected:
    ColliderShape MakeShape(Vector2 scale) const override;

private:
    Vector2 _size{0.5f, 1};
    CapsuleDirection _direction = CapsuleDirection::Vertical;
};

} // namespace Engine
