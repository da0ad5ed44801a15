/*
 * Computes interface rectangles from anchors, pivot and offsets, and maps points between them and
 * the screen. A rectangle is worked out on demand by climbing through the parents until a root
 * canvas, or a parent without a RectTransform, ends the climb. The fields are the source of truth;
 * ApplyLayout only copies the resulting positions into the Transforms. The setters call it
 * themselves, while code that writes a field directly leaves the Transforms behind until the next
 * layout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UICanvas.h"

#include <vector>

namespace Engine
{

ENGINE_REGISTER_TYPE(RectTransform);

void RectTransform::Bind(TypeBuilder<RectTransform>& t)
{
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("pivot", &RectTransform::pivot);
}

bool Invert(const Affine2& m, Affine2& inverse)
{
    const float det = m.Determinant();
    // A nearly flat map counts as having no inverse, and the output is then left untouched.
    if (std::abs(det) < 1e-12f)
        return false;
    const float a = m.d / det, b = -m.b / det, c = -m.c / det, d = m.a / det;
    // The translation is the old one sent through the inverted matrix and negated. For scale 2 and
    // a shift of 10, the inverse has scale 0.5 and a shift of -5, so 20 maps back to 5.
    inverse = {a, b, c, d, -(a * m.tx + c * m.ty), -(b * m.tx + d * m.ty)};
    return true;
}

Affine2 LocalPlacement(const Transform& transform, Vector2 position)
{
    const Vector3 scale = transform.localScale();
    return Affine2::FromTRS(position, transform.localEulerAngles().z, {scale.x, scale.y});
}

UICanvas* RectTransform::DrivingCanvas() const
{
    auto* c = GetComponent<UICanvas>();
    // A canvas nested in another is not a root, so its rectangle is laid out from its anchors like
    // that of other objects.
    return c && c->isRootCanvas() ? c : nullptr;
}

Vector2 RectTransform::SizeIn(const Rect& parentRect) const
{
    return {parentRect.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
            parentRect.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
}

Vector2 RectTransform::PositionIn(const Rect& parentRect) const
{
    // The anchor point lies between the anchors in proportion to the pivot. With anchors at 0.25
    // and 0.75 and a pivot of 0 it is 0.25; in a parent starting at -400 and 800 wide that is
    // -200, before anchoredPosition is added.
    const Vector2 anchor{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                         anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parentRect.x + parentRect.width * anchor.x + anchoredPosition.x,
            parentRect.y + parentRect.height * anchor.y + anchoredPosition.y};
}

Rect RectTransform::ParentRect() const
{
    GameObject* parent = gameObject().parent();
    if (!parent)
        return {};
    auto* r = parent->GetComponent<RectTransform>();
    return r ? r->rect() : Rect{};
}

Rect RectTransform::rect() const
{
    if (UICanvas* c = DrivingCanvas())
        return c->CanvasRect();
    const Vector2 s = SizeIn(ParentRect());
    // The origin is the pivot, so a 100 x 40 box with a centred pivot starts at (-50, -20).
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::size() const
{
    const Rect r = rect();
    return {r.width, r.height};
}

Vector2 RectTransform::offsetMin() const
{
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::offsetMax() const
{
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x), anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 offset)
{
    // The opposite corner is derived from the two fields changed below, so it has to be read
    // first. With size 100 and a centred pivot at 0 the corners are at -50 and 50; moving the
    // lower one to -30 gives size 80 and position 10, and the upper one stays at 50.
    const Vector2 max = offsetMax();
    sizeDelta = max - offset;
    anchoredPosition = {offset.x + sizeDelta.x * pivot.x, offset.y + sizeDelta.y * pivot.y};
    ApplyLayout();
}

void RectTransform::SetOffsetMax(Vector2 offset)
{
    const Vector2 min = offsetMin();
    sizeDelta = offset - min;
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
    ApplyLayout();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    anchorMin = min;
    anchorMax = max;
    ApplyLayout();
}

void RectTransform::SetAnchoredPosition(Vector2 position)
{
    anchoredPosition = position;
    ApplyLayout();
}

void RectTransform::SetSizeDelta(Vector2 size)
{
    sizeDelta = size;
    ApplyLayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const Rect parent = ParentRect();
    // Solves SizeIn for sizeDelta: for a size of 300 over half of a 400-unit parent, it is 100.
    // With anchors apart, the size still follows later changes of the parent.
    if (axis == Axis::Horizontal)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
    ApplyLayout();
}

UICanvas* RectTransform::canvas() const
{
    return UICanvas::RootOf(gameObject());
}

bool RectTransform::LocalToTarget(Affine2& out) const
{
    UICanvas* root = canvas();
    if (!root)
        return false;
    // Placements from this object up to (not including) the canvas, composed from the canvas down.
    Affine2 placement = Affine2::Identity();
    for (const GameObject* o = &gameObject(); o && o != &root->gameObject(); o = o->parent())
    {
        const auto* r = o->GetComponent<RectTransform>();
        // Taken from the layout fields, not the Transform, so the result is right even before a
        // changed field has been laid out. Objects without a RectTransform still contribute their
        // own position.
        const Vector2 position = r ? r->PositionIn(r->ParentRect()) : o->transform().localPosition().xy();
        placement = LocalPlacement(o->transform(), position) * placement;
    }
    out = root->CanvasToTarget() * placement;
    return true;
}

std::array<Vector2, 4> RectTransform::GetTargetCorners() const
{
    Affine2 m;
    // Outside a canvas the corners come back as default values; a caller that must tell the
    // difference can ask LocalToTarget.
    if (!LocalToTarget(m))
        return {};
    const Rect r = rect();
    return {m * Vector2{r.x, r.y}, m * Vector2{r.xMax(), r.y}, m * Vector2{r.xMax(), r.yMax()},
            m * Vector2{r.x, r.yMax()}};
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const
{
    UICanvas* root = canvas();
    Affine2 toTarget, fromTarget;
    Vector2 target;
    // The order matters: the canvas is tested before it is used, and the inverse needs the map
    // filled in just before it.
    if (!root || !root->ScreenToTarget(screen, target) || !LocalToTarget(toTarget) || !Invert(toTarget, fromTarget))
        return false;
    local = fromTarget * target;
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const
{
    Vector2 local;
    return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

void RectTransform::ApplyLayout()
{
    std::vector<GameObject*> pending{&gameObject()};
    while (!pending.empty())
    {
        GameObject* o = pending.back();
        pending.pop_back();
        // A root canvas's own object keeps its position, but its children are still visited. The
        // depth z is kept too, since layout decides only x and y.
        if (auto* r = o->GetComponent<RectTransform>(); r && !r->DrivingCanvas())
        {
            const Vector2 p = r->PositionIn(r->ParentRect());
            const Vector3 old = o->transform().localPosition();
            o->transform().SetLocalPosition({p.x, p.y, old.z});
        }
        for (std::size_t i = 0; i < o->childCount(); ++i)
            pending.push_back(o->GetChild(i));
    }
}

} // namespace Engine
