#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Affine2.h"
#include "engine/render/ColorDisplay.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Component.h"

namespace Engine
{

class RectTransform;
class Renderer;
class UICanvas;

/// What a graphic draws with: the list it adds to, the renderer whose textures it uses, the style its
/// drawings start from (sorting) and how many target pixels one canvas unit covers (for sharp text).
struct UIDrawContext
{
    DrawList& list;
    Renderer& renderer;
    SpriteStyle style;
    float pixelsPerUnit = 1;
};

/// The base of interface widgets that draw into their object's rectangle (images, texts). A live graphic in a
/// canvas is drawn every frame in hierarchy order; with `raycastTarget` it also takes the pointer, so that
/// presses on it reach its object's handlers (or its ancestors') and never the scene below.
class Graphic : public Component, public ColorDisplay
{
public:
    Color color = Color::White();
    bool raycastTarget = true;

    static void Bind(TypeBuilder<Graphic>& t);

    RectTransform* rectTransform() const;
    /// The root canvas it is drawn in, or null.
    UICanvas* canvas() const;

    /// The tint a selectable lays over the colour (white unless one does).
    Color stateTint() const { return _stateTint; }
    void SetStateTint(Color tint) { _stateTint = tint; }
    /// The colour it is drawn in: its colour times the state tint.
    Color drawnColor() const { return color * _stateTint; }

    void SetRaycastTarget(bool on) { raycastTarget = on; }
    Color GetColor() const override { return color; }
    void SetColor(Color value) override { color = value; }

    /// Whether a point in local units, inside the rectangle, hits it. The whole rectangle by default.
    virtual bool IsRaycastLocationValid(Vector2 local, const Rect& rect) const;
    /// Adds its drawings for its rectangle `rect` (local units) placed by `placement` (local units to the
    /// canvas's target).
    virtual void Draw(UIDrawContext& context, const Affine2& placement, const Rect& rect) = 0;

private:
    Color _stateTint = Color::White();
};

} // namespace Engine
