/*
 * Draws a picture of invisible scene data anew on each Draw call, keeping none of it between
 * calls. Draw visits the objects of the scenes, and the helpers Colliders and Graph turn what they
 * find into point lists. Box, Round and Capsule build outlines in an object's local coordinates,
 * and Placed carries them into world units. Pen breaks outlines into segments and adds each to the
 * draw list as a thin quad. Because scaling happens before the Pen, line thickness depends on
 * lineWidth and the stroke's own factor, not on the scale of the outlined object.
 */
#include "ui/DebugOverlay.h"

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collider3D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/SpriteShape.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/world/World.h"
#include "level/LevelTask.h"
#include "motion/ConfineToPolygon.h"
#include "motion/PathFinder.h"
#include "triggers/TouchEventTrigger.h"

#include <array>
#include <cmath>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(DebugOverlay);

namespace
{
using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;

constexpr Color Collider2DColor{0.18f, 0.42f, 0.86f, 0.9f};
constexpr Color Collider3DColor{0.56f, 0.30f, 0.82f, 0.9f};
constexpr Color TouchColor{0.95f, 0.52f, 0.10f, 0.95f};
constexpr Color MarkerColor{0.86f, 0.16f, 0.16f, 0.95f};
constexpr Color WalkColor{0.20f, 0.66f, 0.30f, 0.9f};
constexpr float Pi = 3.14159265f;

/// A circle's outline as a polygon.
std::vector<Vector2> Round(Vector2 centre, float radius)
{
    // Starts at angle 0 and steps by 1/28 of a turn. The first point is not repeated at the end,
    // so the outline must be drawn closed. The chords stay within about 0.6 percent of the radius
    // of the true circle.
    std::vector<Vector2> points;
    for (int i = 0; i < 28; ++i)
    {
        float a = 2 * Pi * static_cast<float>(i) / 28;
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

/// Lines as thin filled quads, in world units.
class Pen
{
public:
    Pen(Engine::DrawList& list, Engine::SpriteStyle style, float width) : _list(list), _style(style), _width(width) {}

    void Segment(Vector2 a, Vector2 b, Color color, float widthScale = 1)
    {
        Vector2 d{b.x - a.x, b.y - a.y};
        float length = std::sqrt(d.x * d.x + d.y * d.y);
        // The length is a divisor below. Written as a negation, the test also drops a NaN length,
        // which a plain "less than" would let through.
        if (!(length > 1e-6f))
            return;
        // Half the stroke width: the default 0.05 at scale 1.6 gives 0.04 to either side of the
        // line.
        float h = _width * widthScale / 2;
        Vector2 n{-d.y / length * h, d.x / length * h};
        Vector2 e{d.x / length * h, d.y / length * h}; // a little past each end, so corners close
        // The corners run round the rim, so the quad does not cross itself. From (0,0) to (1,0) at
        // width 0.05, n is (0, 0.025) and e is (0.025, 0), which fills x from -0.025 to 1.025 and
        // y from -0.025 to 0.025.
        _shape.SetPoints({{.position = {a.x - e.x + n.x, a.y - e.y + n.y}},
                          {.position = {a.x - e.x - n.x, a.y - e.y - n.y}},
                          {.position = {b.x + e.x - n.x, b.y + e.y - n.y}},
                          {.position = {b.x + e.x + n.x, b.y + e.y + n.y}}});
        // The colour goes into a copy, so _style stays as the base for the next stroke.
        Engine::SpriteStyle style = _style;
        style.color = color;
        _list.AddShape(_shape, Engine::Affine2{}, style);
    }
    void Outline(const std::vector<Vector2>& points, bool closed, Color color, float widthScale = 1)
    {
        // Written as i + 1 < size because size() - 1 would wrap round to a huge value for an empty
        // list.
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            Segment(points[i], points[i + 1], color, widthScale);
        // With two points the closing segment would only retrace the first one.
        if (closed && points.size() > 2)
            Segment(points.back(), points.front(), color, widthScale);
    }
    void Circle(Vector2 centre, float radius, Color color, float widthScale = 1)
    {
        Outline(Round(centre, radius), true, color, widthScale);
    }
    void Cross(Vector2 at, float size, Color color)
    {
        Segment({at.x - size, at.y - size}, {at.x + size, at.y + size}, color, 1.5f);
        Segment({at.x - size, at.y + size}, {at.x + size, at.y - size}, color, 1.5f);
    }
    float width() const { return _width; }

private:
    Engine::DrawList& _list;
    Engine::SpriteStyle _style;
    float _width;
    Engine::SpriteShape _shape;
};

std::vector<Vector2> Placed(const Engine::Transform& t, const std::vector<Vector2>& local)
{
    // Points are local to `t`, with any collider offset already added, so the offset turns and
    // scales along with the object.
    const Engine::Affine2 placement = Engine::RendererComponent::WorldPlacement(t);
    std::vector<Vector2> out;
    out.reserve(local.size());
    for (Vector2 p : local)
        out.push_back(placement * p);
    return out;
}

std::vector<Vector2> Box(Vector2 centre, Vector2 size)
{
    const float x = size.x / 2, y = size.y / 2;
    // Corners go round the rim in order, as Outline joins neighbours and then the last to the
    // first.
    return {{centre.x - x, centre.y - y},
            {centre.x + x, centre.y - y},
            {centre.x + x, centre.y + y},
            {centre.x - x, centre.y + y}};
}

/// A rectangle with half-circle ends across its narrower side.
std::vector<Vector2> Capsule(Vector2 centre, Vector2 size)
{
    // A square size counts as upright; `half` is then 0 and the two caps meet as a full circle.
    const bool upright = size.y >= size.x;
    const float r = (upright ? size.x : size.y) / 2;
    // Distance from the centre to the middle of each cap. Size (1, 3) gives r 0.5 and half 1, so
    // the caps sit at y +1 and -1 and the whole shape is 3 high.
    const float half = std::max((upright ? size.y : size.x) / 2 - r, 0.0f);
    std::vector<Vector2> points;
    // Two arcs of 13 points, 15 degrees apart. Upright, the first sweeps 0 to 180 degrees over the
    // top and the second 180 to 360 under the bottom; lying, both are turned back by 90 degrees,
    // so the right end comes first. The straight sides are not points of their own: they appear
    // where Outline joins one arc to the next and closes the shape.
    for (int end = 0; end < 2; ++end)
        for (int i = 0; i <= 12; ++i)
        {
            float a = Pi * static_cast<float>(i) / 12 + (end == 0 ? 0 : Pi) + (upright ? 0 : -Pi / 2);
            Vector2 c = upright ? Vector2{centre.x, centre.y + (end == 0 ? half : -half)}
                                : Vector2{centre.x + (end == 0 ? half : -half), centre.y};
            points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
    return points;
}

/// Draws the live 2D and 3D colliders of `o`; true when it has any collider, live or not.
bool Colliders(Pen& pen, const Engine::GameObject& o, Color only2D, Color only3D, float widthScale)
{
    // Asked without regard to whether the collider is enabled: Draw uses the answer to tell a
    // trigger with no collider from one whose collider is merely off.
    const bool any = o.GetComponent<Engine::Collider2D>() || o.GetComponent<Engine::Collider3D>();
    const Engine::Transform& t = o.transform();
    for (auto* c : o.GetComponents<Engine::BoxCollider2D>())
        if (c->isActiveAndEnabled())
            pen.Outline(Placed(t, Box(c->offset(), c->size())), true, only2D, widthScale);
    for (auto* c : o.GetComponents<Engine::CircleCollider2D>())
        if (c->isActiveAndEnabled())
            pen.Outline(Placed(t, Round(c->offset(), c->radius())), true, only2D, widthScale);
    for (auto* c : o.GetComponents<Engine::CapsuleCollider2D>())
        if (c->isActiveAndEnabled())
            pen.Outline(Placed(t, Capsule(c->offset(), c->size())), true, only2D, widthScale);
    for (auto* c : o.GetComponents<Engine::PolygonCollider2D>())
        if (c->isActiveAndEnabled())
            for (std::size_t i = 0; i < c->pathCount(); ++i)
            {
                std::vector<Vector2> path = c->GetPath(i);
                for (Vector2& p : path)
                    p = {p.x + c->offset().x, p.y + c->offset().y};
                pen.Outline(Placed(t, path), true, only2D, widthScale);
            }
    for (auto* c : o.GetComponents<Engine::EdgeCollider2D>())
        if (c->isActiveAndEnabled())
        {
            std::vector<Vector2> path = c->points();
            for (Vector2& p : path)
                p = {p.x + c->offset().x, p.y + c->offset().y};
            // An edge collider is an open line, so its ends are not joined.
            pen.Outline(Placed(t, path), false, only2D, widthScale);
        }
    // Ray colliders are seen along the camera's axis: the box's eight corners, the sphere's outline.
    for (auto* c : o.GetComponents<Engine::BoxCollider>())
        if (c->isActiveAndEnabled())
        {
            std::array<Vector2, 8> p;
            for (int i = 0; i < 8; ++i)
            {
                // The bits of i pick the side on each axis: 1 for x, 2 for y, 4 for z. Corner 5 (1
                // + 4) is at +x, -y, +z.
                Vector3 local{c->center.x + c->size.x * ((i & 1) ? 0.5f : -0.5f),
                              c->center.y + c->size.y * ((i & 2) ? 0.5f : -0.5f),
                              c->center.z + c->size.z * ((i & 4) ? 0.5f : -0.5f)};
                Vector3 w = t.TransformPoint(local);
                // Dropping z after the transform projects the corner along the world z axis, so a
                // box turned in space shows its true silhouette.
                p[static_cast<std::size_t>(i)] = {w.x, w.y};
            }
            // Joins corners that differ in one bit, starting from the one where the bit is clear,
            // so each of the 12 edges is drawn once. Corner 0 leads to 1, 2 and 4, and corner 7 to
            // none. For an unrotated box the depth edges shrink to points, which Segment drops.
            for (int i = 0; i < 8; ++i)
                for (int bit : {1, 2, 4})
                    if (!(i & bit))
                        pen.Segment(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i | bit)], only3D,
                                    widthScale);
        }
    for (auto* c : o.GetComponents<Engine::SphereCollider>())
        if (c->isActiveAndEnabled())
        {
            Vector3 centre = t.TransformPoint(c->center);
            Vector3 s = t.lossyScale();
            // A sphere stays round under uneven scale by taking the largest axis, and the absolute
            // values allow for mirrored objects. Scale (2, -3, 1) turns radius 0.5 into 1.5.
            float scale = std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
            pen.Circle({centre.x, centre.y}, c->radius * scale, only3D, widthScale);
        }
    return any;
}

void Graph(Pen& pen, Path::PathFinder& finder)
{
    Path::GraphData& g = finder.graphData;
    // Takes the graph's colour but not its alpha, so a graph set to be transparent still shows
    // here.
    const Color color{g.lineColor.r, g.lineColor.g, g.lineColor.b, 0.95f};
    for (const Path::Path& path : g.paths)
    {
        const Path::Node* a = g.GetNode(path.IDOfA);
        const Path::Node* b = g.GetNode(path.IDOfB);
        // A path whose node ID finds no node has no end to draw to, and is left out.
        if (!a || !b)
            continue;
        Vector3 pa = a->GetPosition(), pb = b->GetPosition();
        pen.Segment({pa.x, pa.y}, {pb.x, pb.y}, color);
        if (path.isOneWay)
        {
            Vector2 d{pb.x - pa.x, pb.y - pa.y};
            float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length > 1e-4f)
            {
                Vector2 u{d.x / length, d.y / length};
                // Six tenths of the way from A to B. Being off the middle, the heads of two
                // opposite one-way paths between the same nodes do not fall on the same spot.
                Vector2 tip{pa.x + d.x * 0.6f, pa.y + d.y * 0.6f};
                // Each barb runs back by s and sideways by 0.6 of s: at line width 0.05 that is
                // 0.25 back and 0.15 to the side.
                float s = pen.width() * 5;
                pen.Segment(tip, {tip.x - u.x * s - u.y * s * 0.6f, tip.y - u.y * s + u.x * s * 0.6f}, color);
                pen.Segment(tip, {tip.x - u.x * s + u.y * s * 0.6f, tip.y - u.y * s - u.x * s * 0.6f}, color);
            }
        }
    }
    for (const Path::Node& n : g.nodes)
    {
        Vector3 p = n.GetPosition();
        pen.Outline(Box({p.x, p.y}, {pen.width() * 5, pen.width() * 5}), true, color, 1.5f);
    }
}
} // namespace

void DebugOverlay::Bind(Engine::TypeBuilder<DebugOverlay>& t)
{
    t.Base<Engine::RendererComponent>()
        .Field("toggleKey", &DebugOverlay::toggleKey)
        .Field("lineWidth", &DebugOverlay::lineWidth)
        .Field("shown", &DebugOverlay::shown)
        .Method("Toggle", &DebugOverlay::Toggle);
}

DebugOverlay& DebugOverlay::Create(Engine::World& world, bool shown)
{
    Engine::GameObject& o = world.scenes().keptScene().CreateObject("DebugOverlay");
    auto& overlay = o.AddComponent<DebugOverlay>();
    const auto& layers = Engine::SortingLayers::Names();
    // The last sorting layer is the one drawn on top. With no layers defined, the component keeps
    // its default layer name.
    if (!layers.empty())
        overlay.sortingLayerName = layers.back();
    overlay.sortingOrder = 32000;
    overlay.shown = shown;
    return overlay;
}

void DebugOverlay::Update()
{
    // Hiding only makes HasContent false; the component stays enabled, so the key is still polled
    // here and can bring the overlay back.
    if (Engine::Input::GetKeyDown(toggleKey))
        Toggle();
}

Engine::Rect DebugOverlay::localBounds() const
{
    // Whatever it outlines may be anywhere in the world.
    return {-1e6f, -1e6f, 2e6f, 2e6f};
}

void DebugOverlay::Draw(Engine::DrawList& list, Engine::Renderer&, const Engine::Affine2&, float depth)
{
    // The overlay object's own placement parameter is left unnamed and unused, since everything
    // below is already in world units.
    Pen pen(list, BaseStyle(depth), lineWidth);
    const Engine::SceneManager& scenes = world().scenes();
    // Colliders must be enabled to be outlined, but triggers, path finders and confiners count
    // even when disabled, as long as their object is active in the hierarchy.
    auto visit = [&](Engine::GameObject& o)
    {
        if (!o.activeInHierarchy())
            return;
        if (o.GetComponent<TouchEventTrigger>())
        {
            // Without a collider the trigger takes every press; with one only while it is live.
            if (!Colliders(pen, o, TouchColor, TouchColor, 1.6f))
            {
                // The diamond marks the object's position only; its arms are 4 line widths long,
                // 0.2 at the default, and say nothing about the touch area.
                Vector3 p = o.transform().position();
                float s = lineWidth * 4;
                pen.Outline({{p.x, p.y - s}, {p.x + s, p.y}, {p.x, p.y + s}, {p.x - s, p.y}}, true, TouchColor, 1.6f);
            }
        }
        else
            Colliders(pen, o, Collider2DColor, Collider3DColor, 1);
        for (auto* finder : o.GetComponents<Path::PathFinder>())
            Graph(pen, *finder);
        for (auto* confine : o.GetComponents<ConfineToPolygon>())
            if (Engine::PolygonCollider2D* polygon = confine->polygon())
                for (std::size_t i = 0; i < polygon->pathCount(); ++i)
                {
                    std::vector<Vector2> path = polygon->GetPath(i);
                    for (Vector2& p : path)
                        p = {p.x + polygon->offset().x, p.y + polygon->offset().y};
                    // Placed by the polygon's own transform, because the polygon need not be on
                    // the confined object. A live one is also outlined as an ordinary collider
                    // when its object is visited.
                    pen.Outline(Placed(polygon->transform(), path), true, WalkColor, 1.3f);
                }
    };
    for (std::size_t i = 0; i < scenes.sceneCount(); ++i)
        scenes.GetSceneAt(i)->VisitObjects(visit);
    // Both the level and its marker may be absent. At the default width the cross reaches about
    // 0.28 from its centre and so fits inside the ring of radius 0.35.
    if (LevelTask* level = LevelTask::GetInstance())
        if (Engine::Transform* marker = level->touchPosTransform.Get())
        {
            Vector3 p = marker->position();
            pen.Cross({p.x, p.y}, lineWidth * 4, MarkerColor);
            pen.Circle({p.x, p.y}, lineWidth * 7, MarkerColor);
        }
}

} // namespace Oskelle
