#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace Engine
{

/// An open chain of segments through its points (in the object's units), solid from both sides; repeat the
/// first point at the end to close it. The points can be changed at run time.
class EdgeCollider2D final : public Collider2D
{
public:
    static void Bind(TypeBuilder<EdgeCollider2D>& t);

    const std::vector<Vector2>& points() const { return _points; }
    std::size_t pointCount() const { return _points.size(); }
    /// Refused with a warning for points that are not finite. Fewer than two distinct points touch nothing.
    void SetPoints(std::vector<Vector2> points);

protected:
    ColliderShape MakeShape(Vector2 scale) const override;

private:
    std::vector<Vector2> _points{{-0.5f, 0}, {0.5f, 0}};
};

} // namespace Engine
