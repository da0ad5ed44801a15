/*
 * Lays out the object tree under a canvas and draws the graphics found there. LayOut starts from
 * CanvasRect, writes the positions of the objects and fills a list of placed graphics;
 * DrawGraphics then draws that list through a matrix to the target, so a layout has to come first.
 * Draw does both in one go, while CanvasToTarget and ScreenToTarget give callers the mapping for
 * either render mode. RootOf and RootCanvases find the canvases that lead a tree.
 */
#include "engine/ui/UICanvas.h"

#include "engine/reflect/Priorities.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingLayers.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISubsystem.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(UICanvas);

namespace
{

// Walks depth first and lists an object's own graphics before those of its children, which makes
// the list's order the drawing order. `placement` maps the object's units to canvas units and
// `rect` is its rectangle around its own pivot. An inactive child is skipped with its whole
// subtree, so positions there stay as they were; a disabled graphic is left out, but its children
// are still laid out.
void LayOutBelow(GameObject& object, const Affine2& placement, const Rect& rect, std::vector<PlacedGraphic>& out)
{
    for (std::size_t i = 0; i < object.componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(object.GetComponentAt(i)); g && g->isActiveAndEnabled())
            out.push_back({g, placement, rect});
    for (std::size_t i = 0; i < object.childCount(); ++i)
    {
        GameObject& child = *object.GetChild(i);
        if (!child.activeSelf())
            continue;
        Transform& t = child.transform();
        Vector2 position = t.localPosition().xy();
        // A child without a RectTransform passes this default rectangle down, not its parent's, so
        // the objects below it do not stretch with the parent.
        Rect childRect;
        if (auto* r = child.GetComponent<RectTransform>())
        {
            const Vector2 size = r->SizeIn(rect);
            position = r->PositionIn(rect);
            // The origin is the pivot: a size of 100 x 40 with pivot (0.5, 0) gives x -50, y 0.
            childRect = {-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
            // Layout decides x and y; z keeps what was set on the transform.
            t.SetLocalPosition({position.x, position.y, t.localPosition().z});
        }
        LayOutBelow(child, placement * LocalPlacement(t, position), childRect, out);
    }
}

} // namespace

void UICanvas::Bind(TypeBuilder<UICanvas>& t)
{
    Registry::Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                          {"WorldSpace", CanvasRenderMode::WorldSpace}});
    Registry::Enum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                        {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    t.Base<RendererComponent>()
        .Field("renderMode", &UICanvas::renderMode)
        .Field("scaleMode", &UICanvas::scaleMode)
        .Field("scaleFactor", &UICanvas::scaleFactor)
        .Field("referenceResolution", &UICanvas::referenceResolution)
        .Field("matchWidthOrHeight", &UICanvas::matchWidthOrHeight)
        .Field("dynamicPixelsPerUnit", &UICanvas::dynamicPixelsPerUnit)
        .Priority(Priorities::UICanvas);
}

void UICanvas::Awake()
{
    // An existing RectTransform is kept, along with its pivot and size.
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
}

RectTransform* UICanvas::rectTransform() const
{
    return GetComponent<RectTransform>();
}

bool UICanvas::isRootCanvas() const
{
    // Starts at the parent, since the object's own canvas must not count against it.
    for (GameObject* o = gameObject().parent(); o; o = o->parent())
        if (o->GetComponent<UICanvas>())
            return false;
    return true;
}

PixelSize UICanvas::screenSize() const
{
    return UISubsystem::ScreenSizeOf(world());
}

float UICanvas::ScaleFactor() const
{
    if (renderMode == CanvasRenderMode::WorldSpace)
        return 1;
    // CanvasRect divides by this factor, so zero or a negative number falls back to 1.
    if (scaleMode == CanvasScaleMode::ConstantPixelSize)
        return scaleFactor > 0 ? scaleFactor : 1;
    const PixelSize screen = screenSize();
    // The logarithms and divisions below need positive sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.width <= 0 || screen.height <= 0)
        return 1;
    // On logarithms, doubling and halving cancel out: a 1600 x 300 screen against 800 x 600 gives
    // 1 and -1, and a match of 0.5 yields a factor of 1, where averaging the ratios 2 and 0.5
    // would give 1.25.
    const float logWidth = std::log2(float(screen.width) / referenceResolution.x);
    const float logHeight = std::log2(float(screen.height) / referenceResolution.y);
    return std::exp2(Lerp(logWidth, logHeight, Clamp01(matchWidthOrHeight)));
}

Rect UICanvas::CanvasRect() const
{
    // Awake gives the object its rectangle; one never awoken yet (inactive since it was made) has its pivot in the
    // middle and, in the world, no size.
    const RectTransform* r = rectTransform();
    const Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    Vector2 size = r ? r->sizeDelta : Vector2{};
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay)
    {
        const PixelSize screen = screenSize();
        const float scale = ScaleFactor();
        // For a screen canvas this replaces `sizeDelta`, which has no effect on its size.
        size = {float(screen.width) / scale, float(screen.height) / scale};
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine2 UICanvas::CanvasToTarget() const
{
    if (renderMode == CanvasRenderMode::WorldSpace)
        return WorldPlacement(transform());
    const PixelSize screen = screenSize();
    const RectTransform* r = rectTransform();
    const Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    const float s = ScaleFactor();
    // The offset puts the rectangle's lower-left corner at pixel (0, 0): on a screen 1600 wide at
    // scale 2 with pivot 0.5, the left edge is -400 * 2 + 800 = 0.
    return {s, 0, 0, s, pivot.x * float(screen.width), pivot.y * float(screen.height)};
}

bool UICanvas::ScreenToTarget(Vector2 screen, Vector2& target) const
{
    if (renderMode == CanvasRenderMode::ScreenSpaceOverlay)
    {
        target = screen;
        return true;
    }
    // An orthographic camera looks along z: every point of the canvas's plane under the pointer has the same
    // x and y.
    const Camera* camera = Camera::Main(world());
    // Without a main camera a world canvas has no point under the pointer, and `target` is left
    // untouched.
    if (!camera)
        return false;
    target = camera->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
    return true;
}

void UICanvas::LayOut(std::vector<PlacedGraphic>& graphics)
{
    // Clearing keeps the vector's capacity, so a caller that passes the same list again can avoid
    // allocating.
    graphics.clear();
    LayOutBelow(gameObject(), Affine2::Identity(), CanvasRect(), graphics);
}

void UICanvas::DrawGraphics(const std::vector<PlacedGraphic>& graphics, DrawList& list, Renderer& renderer,
                            const Affine2& toTarget, const SpriteStyle& style) const
{
    // ScaleFactor is 1 for a world canvas, so its text density comes from a field of its own.
    const float pixelsPerUnit = renderMode == CanvasRenderMode::WorldSpace ? dynamicPixelsPerUnit : ScaleFactor();
    UIDrawContext context{list, renderer, style, pixelsPerUnit > 0 ? pixelsPerUnit : 1};
    // Checked again because a graphic can be destroyed or disabled between the layout and the
    // drawing.
    for (const PlacedGraphic& e : graphics)
        if (Graphic* g = e.graphic.Get(); g && g->isActiveAndEnabled())
            g->Draw(context, toTarget * e.placement, e.rect);
}

Rect UICanvas::localBounds() const
{
    return renderMode == CanvasRenderMode::WorldSpace ? CanvasRect() : Rect{};
}

bool UICanvas::HasContent() const
{
    // A nested canvas is already covered by its root's walk; drawing it by itself as well would
    // show its graphics twice.
    return renderMode == CanvasRenderMode::WorldSpace && isRootCanvas();
}

void UICanvas::Draw(DrawList& list, Renderer& renderer, const Affine2& placement, float depth)
{
    // Laid out afresh for each drawing, so changes in the tree since the last one are picked up.
    LayOut(_laidOut);
    DrawGraphics(_laidOut, list, renderer, placement, BaseStyle(depth));
}

UICanvas* UICanvas::RootOf(const GameObject& object)
{
    UICanvas* found = nullptr;
    // Does not stop at the first canvas: the last one found on the way up is the topmost.
    for (const GameObject* o = &object; o; o = o->parent())
        if (auto* c = o->GetComponent<UICanvas>())
            found = c;
    return found;
}

std::vector<UICanvas*> UICanvas::RootCanvases(const World& world)
{
    std::vector<UICanvas*> found;
    // Canvases that compare equal keep the order of this list, which is why the sort below has to
    // be stable.
    for (const auto& ref : LiveRenderers())
        if (auto* c = dynamic_cast<UICanvas*>(ref.Get()); c && &c->world() == &world && c->isRootCanvas())
            found.push_back(c);
    // World canvases are drawn with the scene, beneath every screen canvas; each kind in its drawing order.
    std::stable_sort(found.begin(), found.end(),
                     [](const UICanvas* a, const UICanvas* b)
                     {
                         const bool aScreen = a->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
                         const bool bScreen = b->renderMode == CanvasRenderMode::ScreenSpaceOverlay;
                         // When the kinds differ, `a` goes first exactly when `b` is the screen
                         // canvas.
                         if (aScreen != bScreen)
                             return bScreen;
                         // Layers count between world canvases and outweigh the order: order 5 in
                         // a layer of rank 0 comes before order 1 in rank 1. Screen canvases go
                         // straight to `sortingOrder`.
                         if (!aScreen)
                         {
                             const int aLayer = SortingLayers::Rank(a->sortingLayerName);
                             const int bLayer = SortingLayers::Rank(b->sortingLayerName);
                             if (aLayer != bLayer)
                                 return aLayer < bLayer;
                         }
                         return a->sortingOrder < b->sortingOrder;
                     });
    return found;
}

} // namespace Engine
