/*
 * Keeps a drawable shape in step with the public point list and detail. Each request for the shape
 * compares the fields with copies of what was last applied and passes on only what differs, so
 * direct writes and SetPoint need no dirty flag here. The shape then rebuilds its outline when it
 * is next read.
 */
#include "engine/render/SpriteShapeController.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace Engine
{

ENGINE_REGISTER_TYPE(SplinePoint);
ENGINE_REGISTER_TYPE(SpriteShapeController);

void SplinePoint::Bind(TypeBuilder<SplinePoint>& t)
{
    Registry::Enum<ShapeTangentMode>("ShapeTangentMode", {{"Linear", ShapeTangentMode::Linear},
                                                          {"Continuous", ShapeTangentMode::Continuous},
                                                          {"Broken", ShapeTangentMode::Broken}});
    t.Field("position", &SplinePoint::position)
        .Field("mode", &SplinePoint::mode)
        .Field("leftTangent", &SplinePoint::leftTangent)
        .Field("rightTangent", &SplinePoint::rightTangent);
}

void SpriteShapeController::Bind(TypeBuilder<SpriteShapeController>& t)
{
    t.Field("points", &SpriteShapeController::points).Field("detail", &SpriteShapeController::detail);
}

bool SpriteShapeController::SetPoint(std::size_t index, const SplinePoint& point)
{
    if (index >= points.size())
    {
        Log::Error("{}: shape point {} does not exist ({} points)", gameObject().Path(), index, points.size());
        return false;
    }
    points[index] = point;
    return true;
}

const SpriteShape& SpriteShapeController::shape() const
{
    // The clamped value is compared, so going from 256 to 300 rebuilds nothing, and the field
    // itself keeps 300. The initial applied value of -1 lies outside the range, so the first call
    // sets the detail.
    int wanted = std::clamp(detail, 1, 256);
    if (wanted != _appliedDetail)
    {
        _shape.SetDetail(wanted);
        _appliedDetail = wanted;
    }
    if (points != _applied)
    {
        std::vector<ShapePoint> shapePoints;
        shapePoints.reserve(points.size());
        for (const SplinePoint& p : points)
            shapePoints.push_back({p.position, p.mode, p.leftTangent, p.rightTangent});
        _shape.SetPoints(std::move(shapePoints));
        _applied = points;
    }
    return _shape;
}

} // namespace Engine
