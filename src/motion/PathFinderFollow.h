#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/scene/Component.h"
#include "motion/PathFinder.h"
#include "motion/PathLog.h"

#include <cstdint>
#include <vector>

namespace Engine
{
class Collider2D;
}

namespace Oskelle::Path
{

class PathFollower;

/// Chooses where its object walks on a path graph: on request (mostly from call lists) it asks the current
/// graph for a point route from the object's position to a target and hands the points to the PathFollower
/// on the object, which walks them. An object can move to another graph when it touches that graph's area.
/// Requests and placements do nothing while `path` is none.
class PathFinderFollow : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<PathFinderFollow>
    {
    };

    /// The current graph.
    Engine::Ref<PathFinder> path;
    Execution execution = Execution::Asynchronously;
    SearchMode searchMode = SearchMode::Simple;
    /// Threshold of the path log, applied to the whole log when this component is created: information 1,
    /// warnings 2, errors 3, none 4; below 2 lets information through.
    PathLogLevel debugLogLevel = PathLogLevel{0};
    /// Seconds the path code's debug lines stay, applied to the whole log when this component is created.
    float debugDrawLineDuration = 0;
    /// Fired when the current graph changes.
    TriggerEvent OnChangePath;

    static void Bind(Engine::TypeBuilder<PathFinderFollow>& t);

    /// Walks to the point along the graph (the route's own ends as `searchMode` fits them).
    void PathToPosition(Engine::Vector3 position);
    /// Walks to the transform's position.
    void PathToPosition(Engine::Transform* t);
    /// Walks to the world position of the node with that ID; nothing for an unknown node.
    void PathToNodeIndex(int nodeIndex);
    void PathToNearestNode(Engine::Transform* t);
    /// Walks toward the transform but stops at the route's last point on the graph.
    void PathToNearestPosition(Engine::Transform* t);
    /// Puts the object on the node with that ID at once; nothing for an unknown node.
    void SetToNodeIndex(int nodeIndex);
    void SetToNearestPosition(Engine::Transform* t);
    void SetPath(PathFinder* pf);
    /// Moves to `pf`'s graph (placed on its nearest node) when one of the first 5 colliders touching this
    /// object's 2D collider belongs to `pf`'s object.
    void ChangePathIfInCollision(PathFinder* pf);
    /// The same with the first touching collider whose object has another PathFinder.
    void ChangePathIfInCollision();
    /// Walks back onto the graph at the nearest route point and stops there.
    void Stop();

    /// The object that walks: this component's own.
    Engine::GameObject* walker() const { return target.Get(); }

    void Awake() override;

private:
    /// A point request from the walker to `end`; the walk drops the route's last point with `dropLast`.
    void GoTo(Engine::Vector3 end, bool dropLast);
    /// The first colliders touching this object's 2D collider, at most 5, in the order reported.
    std::vector<Engine::Collider2D*> Contacts() const;

    Engine::Ref<Engine::GameObject> target;
};

} // namespace Oskelle::Path
