#pragma once

#include "engine/physics/Collider2D.h"

#include <vector>

namespace Engine
{

/// One or more outlines (paths), each a closed polygon given by its corners in the object's units; concave
/// outlines are fine. Paths can be changed at run time.
class PolygonCollider2D final : public Collider2D
{
public:
    static void Bind(TypeBuilder<PolygonCollider2D>& t);

    std::size_t pathCount() const { return _paths.size(); }
    /// Empty for a path that does not exist.
    std::vector<Vector2> GetPath(std::size_t index) const;
    /// Replaces path `index`; one past the last adds a path. Refused with a warning beyond that or for
    /// points that are not finite.
    void SetPath(std::size_t index, std::vector<Vector2> points);
    /// Keeps the first `count` paths (adding empty ones).
    void SetPathCount(std::size_t count);
    /// The first path.
    std::vector<Vector2> points() const { return GetPath(0); }
    /// The collider becomes the one outline `points`.
    void SetPoints(std::vector<Vector2> points);

protected:
    ColliderShape MakeShape(Vector2 scale) const override;

private:
    std::vector<std::vector<Vector2>> _paths{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

} // namespace Engine
