#pragma once

#include "engine/reflect/Registry.h"
#include "engine/render/SpriteShape.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Engine
{

/// One control point of a shape's outline, as scene files give it; tangents are offsets from the position.
struct SplinePoint
{
    Vector2 position;
    ShapeTangentMode mode = ShapeTangentMode::Linear;
    Vector2 leftTangent;
    Vector2 rightTangent;

    bool operator==(const SplinePoint&) const = default;
    static void Bind(TypeBuilder<SplinePoint>& t);
};

/// The closed outline of a sprite shape, in the object's own units; a SpriteShapeRenderer on the same object
/// fills it. The outline is worked out again only after `points` or `detail` change (written directly or
/// through SetPoint).
class SpriteShapeController : public Component
{
public:
    std::vector<SplinePoint> points;
    /// Segments each curved edge is cut into, 1 to 256.
    int detail = SpriteShape::DefaultDetail;

    static void Bind(TypeBuilder<SpriteShapeController>& t);

    /// Replaces one point; false (logged) for an index out of range.
    bool SetPoint(std::size_t index, const SplinePoint& point);
    /// The shape of the current points.
    const SpriteShape& shape() const;

private:
    mutable SpriteShape _shape;
    mutable std::vector<SplinePoint> _applied;
    mutable int _appliedDetail = -1;
};

} // namespace Engine
