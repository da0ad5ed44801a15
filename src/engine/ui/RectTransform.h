#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Affine2.h"
#include "engine/scene/Component.h"

#include <array>

namespace Engine
{

class UICanvas;

/// The rectangle of an interface object, laid out in the rectangle of its parent object. Units are canvas
/// units: screen pixels divided by the canvas's scale factor.
///
/// `anchorMin` and `anchorMax` are points of the parent's rectangle, 0..1 from its lower-left corner. The
/// rectangle's size is the anchors' span of the parent plus `sizeDelta`; its `pivot` (0..1 of its own
/// rectangle) sits `anchoredPosition` away from the anchor point (the anchors' span at the pivot). So anchors
/// together at (1, 1) with a size of 100 x 40 keep a box in the upper-right corner at any screen size, and
/// anchors at (0, 0) and (1, 1) with a sizeDelta of (-20, -20) make a box 10 units inside the parent's edges.
///
/// The object's Transform keeps its rotation and scale; its local x and y are set to the laid-out pivot point
/// whenever the canvas lays out (every frame, and at once from the setters here). A parent without a
/// RectTransform counts as an empty rectangle at its origin. The rectangle of a root canvas is the canvas's.
class RectTransform final : public Component
{
public:
    enum class Axis
    {
        Horizontal,
        Vertical
    };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    static void Bind(TypeBuilder<RectTransform>& t);

    /// The rectangle in its own local units, the pivot at the origin.
    Rect rect() const;
    Vector2 size() const;
    /// The lower-left and upper-right corners relative to the anchors (the parent's edges for stretched
    /// anchors).
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 position);
    void SetSizeDelta(Vector2 size);
    /// Makes the size along an axis `size` whatever the anchors' span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    /// Where the layout puts the pivot, in the parent's local units, for a parent rectangle.
    Vector2 PositionIn(const Rect& parentRect) const;
    Vector2 SizeIn(const Rect& parentRect) const;
    /// The parent's rectangle (empty at the origin when the parent has no RectTransform).
    Rect ParentRect() const;

    /// The root canvas it is drawn in, or null when no ancestor (or this object) has one.
    UICanvas* canvas() const;
    /// Local units to the canvas's target: screen pixels (from the lower-left corner) for a screen canvas,
    /// world units for a world canvas. False when it is in no canvas.
    bool LocalToTarget(Affine2& out) const;
    /// The four corners in the canvas's target, counter-clockwise from the lower-left one.
    std::array<Vector2, 4> GetTargetCorners() const;
    /// A screen point (pixels from the lower-left corner) in local units; false when it is in no canvas or
    /// the point cannot be mapped.
    bool ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;

    /// Lays out this object and its descendants now (a canvas does it every frame).
    void ApplyLayout();

private:
    friend class UICanvas;
    friend class UISubsystem;
    /// The root canvas on this object that sets this rectangle, if any.
    UICanvas* DrivingCanvas() const;
};

/// The inverse of an affine map; false when it has none (a zero scale).
bool Invert(const Affine2& m, Affine2& inverse);
/// The local placement of a transform in its parent, seen along z, with its translation replaced by `position`.
Affine2 LocalPlacement(const Transform& transform, Vector2 position);

} // namespace Engine
