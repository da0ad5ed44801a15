#pragma once

#include "base/PausableBehaviour.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"

#include <vector>

namespace Oskelle
{

/// Gives the polygon and edge colliders on its object a shape made while the level runs: the outline through
/// marker objects placed in the level or, without markers, the rectangle of the visible screen, so a level
/// can be walled in at the screen's edges whatever the screen's size. Shapes them each time it is enabled.
class RunTimeCollider2D : public PausableBehaviour
{
public:
    struct TriggerEvent : Engine::CallList<RunTimeCollider2D>
    {
    };

    /// Corners of the shape, in order; their world x and y are used as the colliders' own coordinates.
    /// Empty: the screen rectangle.
    std::vector<Engine::Ref<Engine::GameObject>> pointList;
    /// Fired with this component after a collider got its new shape.
    TriggerEvent OnUpdateCollider;

    static void Bind(Engine::TypeBuilder<RunTimeCollider2D>& t);

    /// The polygon's first path becomes the markers' outline and the edge chain the same outline closed
    /// (the first point again at the end); each fires OnUpdateCollider. Without markers, AddCollider.
    void UpdateCollider();
    /// Both colliders become the screen rectangle seen by the main camera at its near plane, in this
    /// object's own space (bottom-left, top-left, top-right, bottom-right, bottom-left again); only the
    /// polygon fires OnUpdateCollider. Logged, shaping nothing, without an orthographic main camera.
    void AddCollider();

    void OnEnable() override { UpdateCollider(); }
};

} // namespace Oskelle
