/*
 * Turns requests into a goal point, asks the current graph for a route to it, and passes the
 * points to the PathFollower on the walking object. The PathTo methods all end in GoTo, while the
 * SetTo methods place the object directly without a route. Awake has to run first, since it sets
 * `target`, and GoTo and SetToNodeIndex return without it. Moving to another graph is SetPath
 * followed by a placement, in that order, because the placement searches `path`.
 */
#include "motion/PathFinderFollow.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "motion/PathFinderExtensions.h"
#include "motion/PathFollower.h"

namespace Oskelle::Path
{

ENGINE_REGISTER_TYPE(PathFinderFollow);

// The explicit argument types pick one overload for each name. PathToPosition is bound only in its
// Transform form; the Vector3 form is for code.
void PathFinderFollow::Bind(Engine::TypeBuilder<PathFinderFollow>& t)
{
    Engine::Registry::Enum<PathLogLevel>("Path::PathLogLevel", {{"Info", PathLogLevel::Info},
                                                                {"Warning", PathLogLevel::Warning},
                                                                {"Error", PathLogLevel::Error},
                                                                {"None", PathLogLevel::None}});
    t.Field("path", &PathFinderFollow::path)
        .Field("execution", &PathFinderFollow::execution)
        .Field("searchMode", &PathFinderFollow::searchMode)
        .Field("debugLogLevel", &PathFinderFollow::debugLogLevel)
        .Field("debugDrawLineDuration", &PathFinderFollow::debugDrawLineDuration)
        .Field("OnChangePath", &PathFinderFollow::OnChangePath)
        .Method<Engine::Transform*>("PathToPosition", &PathFinderFollow::PathToPosition)
        .Method<int>("PathToNodeIndex", &PathFinderFollow::PathToNodeIndex)
        .Method<Engine::Transform*>("PathToNearestNode", &PathFinderFollow::PathToNearestNode)
        .Method<Engine::Transform*>("PathToNearestPosition", &PathFinderFollow::PathToNearestPosition)
        .Method<int>("SetToNodeIndex", &PathFinderFollow::SetToNodeIndex)
        .Method<Engine::Transform*>("SetToNearestPosition", &PathFinderFollow::SetToNearestPosition)
        .Method<PathFinder*>("SetPath", &PathFinderFollow::SetPath)
        .Method<PathFinder*>("ChangePathIfInCollision", &PathFinderFollow::ChangePathIfInCollision)
        .Method("ChangePathIfInCollision", &PathFinderFollow::ChangePathIfInCollision)
        .Method("Stop", &PathFinderFollow::Stop);
}

void PathFinderFollow::Awake()
{
    target = &gameObject();
    // The log settings are shared, so with several of these components the last one to wake
    // decides them.
    PathLog::SetThreshold(debugLogLevel);
    PathLog::SetLineDuration(debugDrawLineDuration);
}

void PathFinderFollow::GoTo(Engine::Vector3 end, bool dropLast)
{
    PathFinder* graph = path.Get();
    Engine::GameObject* walker = target.Get();
    if (!graph || !walker)
        return;
    // The answer may come frames later, when this component or its walker could be gone. The
    // callback therefore holds a reference it can test instead of a bare `this`.
    Engine::Ref<PathFinderFollow> self = this;
    PathFinderExtensions::FindShortestPathOfPoints(
        *graph, walker->transform().position(), end, graph->graphData.lineType, execution, searchMode,
        [self, dropLast](const std::vector<Engine::Vector3>* points)
        {
            PathFinderFollow* me = self.Get();
            Engine::GameObject* walking = me ? me->target.Get() : nullptr;
            if (!walking)
                return;
            auto* follower = walking->GetComponent<PathFollower>();
            if (!follower)
            {
                Engine::Log::Warning("PathFinderFollow on {}: {} has no PathFollower to walk the route",
                                     me->gameObject().Path(), walking->Path());
                return;
            }
            // No route stops the walk that is running; one point or none starts no new one.
            follower->StopFollowing();
            if (!points)
                return;
            // With dropLast a route A, B, C is walked as A, B. A route of two points leaves one,
            // which Follow ignores, so the object stays where it is. The empty check protects
            // end() - 1.
            if (!dropLast)
                follower->Follow(*points);
            else if (!points->empty())
                follower->Follow(std::vector<Engine::Vector3>(points->begin(), points->end() - 1));
        });
}

void PathFinderFollow::PathToPosition(Engine::Vector3 position)
{
    GoTo(position, false);
}

void PathFinderFollow::PathToPosition(Engine::Transform* t)
{
    // The position is read once, so a target that moves later is not tracked.
    if (t)
        GoTo(t->position(), false);
}

void PathFinderFollow::PathToNodeIndex(int nodeIndex)
{
    PathFinder* graph = path.Get();
    if (!graph)
        return;
    // The ID only supplies a goal point; the route request then picks its own nodes by distance.
    if (const Node* node = graph->graphData.GetNode(nodeIndex))
        GoTo(node->GetPosition(), false);
}

void PathFinderFollow::PathToNearestNode(Engine::Transform* t)
{
    PathFinder* graph = path.Get();
    // A graph without nodes yields -1, which PathToNodeIndex treats as an unknown node.
    if (graph && t)
        PathToNodeIndex(graph->FindNearestNode(t->position()));
}

void PathFinderFollow::PathToNearestPosition(Engine::Transform* t)
{
    if (t)
        GoTo(t->position(), true);
}

void PathFinderFollow::SetToNodeIndex(int nodeIndex)
{
    PathFinder* graph = path.Get();
    Engine::GameObject* walker = target.Get();
    if (!graph || !walker)
        return;
    // A jump only: a walk already running is not stopped and carries on from the new place.
    if (const Node* node = graph->graphData.GetNode(nodeIndex))
        walker->transform().SetPosition(node->GetPosition());
}

void PathFinderFollow::SetToNearestPosition(Engine::Transform* t)
{
    PathFinder* graph = path.Get();
    if (graph && t)
        SetToNodeIndex(graph->FindNearestNode(t->position()));
}

void PathFinderFollow::SetPath(PathFinder* pf)
{
    path = pf;
    // Fires on every call, also when the graph is the same or none. A running walk is not stopped.
    OnChangePath.Invoke(this);
}

// Without a collider of its own the object has no contacts, and both ChangePathIfInCollision
// methods then do nothing.
std::vector<Engine::Collider2D*> PathFinderFollow::Contacts() const
{
    std::vector<Engine::Collider2D*> contacts;
    if (auto* own = GetComponent<Engine::Collider2D>())
        contacts = own->GetContacts();
    if (contacts.size() > 5)
        contacts.resize(5);
    return contacts;
}

void PathFinderFollow::ChangePathIfInCollision(PathFinder* pf)
{
    if (!pf)
        return;
    for (Engine::Collider2D* c : Contacts())
        if (&c->gameObject() == &pf->gameObject() && path.Get() != pf)
        {
            SetPath(pf);
            SetToNearestPosition(&transform());
            return;
        }
}

void PathFinderFollow::ChangePathIfInCollision()
{
    for (Engine::Collider2D* c : Contacts())
    {
        auto* other = c->gameObject().GetComponent<PathFinder>();
        // The current graph is skipped, so with two graph areas touched a call moves to the one
        // not in use.
        if (other && other != path.Get())
        {
            SetPath(other);
            SetToNearestPosition(&transform());
            return;
        }
    }
}

void PathFinderFollow::Stop()
{
    // Requests a route from the object to its own position, without the last point. The walk in
    // progress goes on until the answer arrives, which can take several frames with
    // Asynchronously.
    PathToNearestPosition(&transform());
}

} // namespace Oskelle::Path
