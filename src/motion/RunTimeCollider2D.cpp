/*
 * Shapes the polygon and edge colliders on one object from a single list of corner points.
 * Enabling the component runs UpdateCollider, which takes the corners from the marker objects, or
 * hands over to AddCollider when the marker list is empty. AddCollider takes them from the main
 * camera's view instead and converts them into this object's space. Either collider may be absent:
 * the one that exists is still shaped.
 */
#include "motion/RunTimeCollider2D.h"

#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(RunTimeCollider2D);

void RunTimeCollider2D::Bind(Engine::TypeBuilder<RunTimeCollider2D>& t)
{
    t.Base<PausableBehaviour>()
        .Field("pointList", &RunTimeCollider2D::pointList)
        .Field("OnUpdateCollider", &RunTimeCollider2D::OnUpdateCollider)
        .Method("UpdateCollider", &RunTimeCollider2D::UpdateCollider)
        .Method("AddCollider", &RunTimeCollider2D::AddCollider);
}

void RunTimeCollider2D::UpdateCollider()
{
    if (pointList.empty())
    {
        AddCollider();
        return;
    }
    std::vector<Engine::Vector2> points;
    // One slot more than there are markers, for the closing point the edge chain adds below.
    points.reserve(pointList.size() + 1);
    for (const Engine::Ref<Engine::GameObject>& marker : pointList)
        if (const Engine::GameObject* m = marker.Get())
            points.push_back(m->transform().position().xy());
        else
            Engine::Log::Warning("RunTimeCollider2D on {}: a marker of its point list is missing; the shape goes "
                                 "through the others",
                                 gameObject().Path());
    // The colliders may be removed by the first call list; each is looked up afresh.
    if (auto* polygon = GetComponent<Engine::PolygonCollider2D>())
    {
        polygon->SetPath(0, points);
        OnUpdateCollider.Invoke(this);
    }
    if (auto* edge = GetComponent<Engine::EdgeCollider2D>())
    {
        // Markers A, B, C give the chain A, B, C, A. When every marker is missing there is no
        // first point to repeat, and front() on an empty vector is undefined; the empty list is
        // then passed on as it is.
        if (!points.empty())
            points.push_back(points.front());
        edge->SetPoints(points);
        OnUpdateCollider.Invoke(this);
    }
}

void RunTimeCollider2D::AddCollider()
{
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera)
    {
        Engine::Log::Error("RunTimeCollider2D on {}: no main camera (a live camera tagged \"MainCamera\") was found, "
                           "so the colliders along the screen's edges could not be made",
                           gameObject().Path());
        return;
    }
    // Under a perspective camera the visible rectangle grows with distance, so there would be no
    // single outline; an orthographic view has the same size at every depth.
    if (!camera->IsOrthographic())
    {
        Engine::Log::Error("RunTimeCollider2D on {}: the main camera {} is not orthographic, so the colliders along "
                           "the screen's edges could not be made",
                           gameObject().Path(), camera->gameObject().Path());
        return;
    }
    const float w = static_cast<float>(Engine::Screen::width());
    const float h = static_cast<float>(Engine::Screen::height());
    // Pixels from the bottom-left corner, going round clockwise: a 1920 by 1080 screen gives (0,
    // 0), (0, 1080), (1920, 1080), (1920, 0).
    const Engine::Vector2 corners[] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    std::vector<Engine::Vector2> points;
    points.reserve(5);
    for (Engine::Vector2 c : corners)
    {
        Engine::Vector3 world = camera->ScreenToWorldPoint({c.x, c.y, camera->nearClipPlane});
        points.push_back(transform().InverseTransformPoint(world).xy());
    }
    // Closed before either collider is fed, so on this route both receive five points.
    points.push_back(points.front());
    if (auto* edge = GetComponent<Engine::EdgeCollider2D>())
        edge->SetPoints(points);
    if (auto* polygon = GetComponent<Engine::PolygonCollider2D>())
    {
        polygon->SetPath(0, points);
        OnUpdateCollider.Invoke(this);
    }
}

} // namespace Oskelle
