#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Registry.h"
#include "engine/render/Affine2.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RendererComponent.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Engine
{

class Graphic;
class RectTransform;

/// Where a canvas draws.
enum class CanvasRenderMode
{
    ScreenSpaceOverlay, ///< over the whole screen, after the scene, whatever the cameras show
    WorldSpace,         ///< a rectangle in the world, placed by its transform and drawn with the scene
};

/// How a screen canvas turns canvas units into screen pixels.
enum class CanvasScaleMode
{
    ConstantPixelSize,   ///< `scaleFactor` pixels per unit at any screen size
    ScaleWithScreenSize, ///< a layout made for `referenceResolution` is scaled to the screen
};

/// A graphic of a canvas as laid out: its rectangle in its own units and where those go in the canvas.
struct PlacedGraphic
{
    Ref<Graphic> graphic;
    Affine2 placement; ///< local units to canvas units
    Rect rect;
};

/// The root of an interface: every interface object below it (objects with a RectTransform and widgets) is
/// laid out in its rectangle, drawn in hierarchy order (parents before children, children in order) and hit
/// by the pointer in the reverse order. A canvas below another canvas is laid out and drawn as part of it.
///
/// A screen canvas covers the screen: its rectangle is the screen size divided by the scale factor. With
/// ScaleWithScreenSize the factor blends the width and the height ratios of the screen to the reference
/// resolution, on a logarithmic scale, by `matchWidthOrHeight` (0 the width, 1 the height, 0.5 halfway), so
/// that a layout made at 800 x 600 keeps its proportions on a phone and in a desktop window. Screen canvases
/// are drawn over the scene by the interface subsystem and hit in order of `sortingOrder` (higher on top),
/// then in the order they were made.
///
/// A world canvas is a rectangle of its RectTransform's size (sizeDelta) in canvas units, placed by the
/// object's transform (usually scaled down, such as 0.01 world units per canvas unit). Cameras draw it among
/// the scene's renderers, sorted by its sorting layer and order like them; the pointer hits it through the
/// main camera.
///
/// Named so as not to clash with the game's own HUD component.
class UICanvas : public RendererComponent
{
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// ConstantPixelSize: screen pixels per canvas unit.
    float scaleFactor = 1;
    /// ScaleWithScreenSize: the screen size the layout was made for, in pixels.
    Vector2 referenceResolution{800, 600};
    /// ScaleWithScreenSize: 0 follows the screen's width, 1 its height.
    float matchWidthOrHeight = 0;
    /// World canvases: pixels of text pictures per canvas unit.
    float dynamicPixelsPerUnit = 1;

    static void Bind(TypeBuilder<UICanvas>& t);

    /// Gives the object a RectTransform when it has none.
    void Awake() override;

    /// Its rectangle (made when it awakes; null before).
    RectTransform* rectTransform() const;
    /// Whether no ancestor has a canvas: only root canvases lay out, draw and take the pointer.
    bool isRootCanvas() const;
    /// Screen pixels per canvas unit (1 for world canvases).
    float ScaleFactor() const;
    /// The screen size the canvas lays out for: the world's interface subsystem's.
    PixelSize screenSize() const;
    /// The canvas's rectangle in canvas units, its pivot at the origin.
    Rect CanvasRect() const;
    /// Canvas units to the target: screen pixels from the lower-left corner, or world units.
    Affine2 CanvasToTarget() const;
    /// A screen point (pixels from the lower-left corner) in the target: itself for a screen canvas, the point
    /// of the canvas's plane under it seen by the main camera for a world canvas. False when there is none.
    bool ScreenToTarget(Vector2 screen, Vector2& target) const;

    /// Lays out every interface object below it, as it is now: sets their transforms' local positions and
    /// lists the live graphics in drawing order.
    void LayOut(std::vector<PlacedGraphic>& graphics);
    /// Draws laid-out graphics: `toTarget` maps canvas units to the list's units.
    void DrawGraphics(const std::vector<PlacedGraphic>& graphics, DrawList& list, Renderer& renderer,
                      const Affine2& toTarget, const SpriteStyle& style) const;

    /// World canvases: drawn by cameras as a renderer of their rectangle.
    Rect localBounds() const override;
    bool HasContent() const override;
    void Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth) override;

    /// The root canvas an object is drawn in: the topmost canvas on it or an ancestor; null when none has one.
    static UICanvas* RootOf(const GameObject& object);
    /// The live root canvases of a world in drawing order: world canvases by sorting layer and order, then
    /// screen canvases by sortingOrder; ties in the order they were made.
    static std::vector<UICanvas*> RootCanvases(const World& world);

private:
    /// World canvases: the layout of the last drawing (kept to draw without allocating).
    std::vector<PlacedGraphic> _laidOut;
};

} // namespace Engine
