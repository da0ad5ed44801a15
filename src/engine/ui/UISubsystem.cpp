/*
 * Turns the frame's touches and mouse into pointer events for widgets, and draws the screen
 * canvases. At frame start the canvases are laid out first, because every hit test reads the
 * placements stored in _canvases; then each pointer goes through Press, Move or Release, which
 * find the object on top and pass events to it or its ancestors. What must last between frames,
 * such as who was pressed, dragged or hovered, is kept in one Pointer per finger or mouse. Drawing
 * lays out again and sends the overlay canvases to the renderer as one list.
 */
#include "engine/ui/UISubsystem.h"

#include "engine/core/Log.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/CameraView.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSubsystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UICanvas.h"
#include "engine/world/World.h"

#include <algorithm>

namespace Engine
{

namespace
{

/// The nearest of `start` and its ancestors with a live component that takes events of kind H.
template <typename H> GameObject* FindHandler(GameObject* start)
{
    // The search climbs past objects whose matching components are disabled, so an event over a
    // disabled child can reach its parent. A null start gives null.
    for (GameObject* o = start; o; o = o->parent())
        for (std::size_t i = 0; i < o->componentCount(); ++i)
        {
            Component* c = o->GetComponentAt(i);
            if (dynamic_cast<H*>(c) && c->isActiveAndEnabled())
                return o;
        }
    return nullptr;
}

/// Calls `call` on every live component of `target` that takes events of kind H; false when none does.
template <typename H, typename F> bool Execute(GameObject* target, F&& call)
{
    // Null is accepted, so callers can pass a failed FindHandler result or an empty Ref without
    // checking.
    if (!target)
        return false;
    // The handlers are collected before the first call, because a handler that adds or removes
    // components would otherwise disturb the index loop.
    std::vector<Ref<Component>> handlers;
    for (std::size_t i = 0; i < target->componentCount(); ++i)
        if (Component* c = target->GetComponentAt(i); dynamic_cast<H*>(c))
            handlers.emplace_back(c);
    bool any = false;
    for (const auto& ref : handlers)
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled())
        {
            // A handler may deactivate the others; each is asked afresh.
            call(*dynamic_cast<H*>(c));
            any = true;
        }
    return any;
}

bool Contains(const std::vector<Ref<GameObject>>& chain, const Ref<GameObject>& o)
{
    return std::find(chain.begin(), chain.end(), o) != chain.end();
}

} // namespace

UISubsystem* UISubsystem::Of(const World& world)
{
    return world.GetSubsystem<UISubsystem>();
}

UISubsystem* UISubsystem::Current()
{
    World* world = World::Current();
    return world ? Of(*world) : nullptr;
}

PixelSize UISubsystem::screenSize() const
{
    // Both sides must be positive for the override to count: 800 by 0 follows the screen just as
    // zero does.
    if (_screenSize.width > 0 && _screenSize.height > 0)
        return _screenSize;
    if (const RenderSubsystem* render = _world->GetSubsystem<RenderSubsystem>())
        return render->screenSize();
    return RenderSubsystem::DefaultResolution;
}

PixelSize UISubsystem::ScreenSizeOf(const World& world)
{
    if (const UISubsystem* ui = Of(world))
        return ui->screenSize();
    if (const RenderSubsystem* render = world.GetSubsystem<RenderSubsystem>())
        return render->screenSize();
    return RenderSubsystem::DefaultResolution;
}

void UISubsystem::UpdateLayout(World& world)
{
    const std::vector<UICanvas*> roots = UICanvas::RootCanvases(world);
    // Entries are reused between layouts, so LayOut may be handed a vector that still holds the
    // graphics of an earlier layout, even those of another canvas if the roots have changed.
    _canvases.resize(roots.size());
    for (std::size_t i = 0; i < roots.size(); ++i)
    {
        _canvases[i].canvas = roots[i];
        roots[i]->LayOut(_canvases[i].graphics);
    }
}

std::vector<UIRaycastHit> UISubsystem::RaycastAll(Vector2 screen) const
{
    std::vector<UIRaycastHit> hits;
    // Canvases and their graphics are stored in drawing order, so what is drawn last lies on top.
    // Walking both lists backwards gives the hits top first, which TopHit relies on.
    for (auto c = _canvases.rbegin(); c != _canvases.rend(); ++c)
    {
        UICanvas* canvas = c->canvas.Get();
        Vector2 target;
        Affine2 fromTarget;
        // The layout can be older than the state of the canvas, so liveness is asked again here. A
        // canvas whose matrix has no inverse, for example one scaled to zero, cannot be hit.
        if (!canvas || !canvas->isActiveAndEnabled() || !canvas->ScreenToTarget(screen, target) ||
            !Invert(canvas->CanvasToTarget(), fromTarget))
            continue;
        // Graphics are placed in canvas units, so the point is brought there first: with a
        // CanvasToTarget that only scales by 2, target (200, 100) becomes (100, 50).
        const Vector2 point = fromTarget * target;
        for (auto e = c->graphics.rbegin(); e != c->graphics.rend(); ++e)
        {
            Graphic* g = e->graphic.Get();
            Affine2 toLocal;
            if (!g || !g->raycastTarget || !g->isActiveAndEnabled() || !Invert(e->placement, toLocal))
                continue;
            // The test is done in the graphic's own space, so a rotated or scaled graphic is hit
            // by its true shape and not by a box around it.
            const Vector2 local = toLocal * point;
            if (e->rect.Contains(local) && g->IsRaycastLocationValid(local, e->rect))
                hits.push_back({g, &g->gameObject(), canvas});
        }
    }
    return hits;
}

GameObject* UISubsystem::TopHit(Vector2 screen) const
{
    auto hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

bool UISubsystem::IsPointerOverUI(Vector2 screen) const
{
    return TopHit(screen) != nullptr;
}

bool UISubsystem::IsPointerOverUI() const
{
    return IsPointerOverUI(Input::MousePosition().xy());
}

bool UISubsystem::IsTouchConsumed(int fingerId) const
{
    // The flag is still readable in the frame the touch ends, because Release leaves it set and
    // the pointer is dropped only by a later ProcessPointers.
    for (const Pointer& p : _pointers)
        if (p.event.pointerId == fingerId)
            return p.consumed;
    return false;
}

std::vector<Touch> UISubsystem::SceneTouches() const
{
    std::vector<Touch> touches;
    for (const Touch& t : Input::Touches())
        if (!IsTouchConsumed(t.fingerId))
            touches.push_back(t);
    return touches;
}

void UISubsystem::OnFrameStart(World& world)
{
    UpdateLayout(world);
    // Decided once, when the button goes down, and before ProcessPointers runs handlers that might
    // hide the widget. It holds while the button is down and in the frame it comes up, and is
    // cleared in the first frame with neither.
    if (Input::GetMouseButtonDown(0))
        _mousePressConsumed = IsPointerOverUI();
    else if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0))
        _mousePressConsumed = false;
    ProcessPointers();
}

UISubsystem::Pointer& UISubsystem::PointerFor(int id)
{
    for (Pointer& p : _pointers)
        if (p.event.pointerId == id)
            return p;
    // Adding a pointer may move the whole vector, so a reference returned earlier must not be used
    // after this.
    Pointer& p = _pointers.emplace_back();
    p.event.pointerId = id;
    return p;
}

void UISubsystem::ProcessPointers()
{
    // Pointers still unmarked after the touches and the mouse are handled have gone away, and the
    // end of this method removes them.
    for (Pointer& p : _pointers)
        p.seen = false;
    for (const Touch& t : Input::Touches())
    {
        Pointer& p = PointerFor(t.fingerId);
        p.seen = true;
        switch (t.phase)
        {
        case TouchPhase::Began:
            Press(p, t.position);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            Move(p, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            Release(p, t.position, t.phase == TouchPhase::Cancelled);
            Hover(p, nullptr); // a lifted finger is over nothing
            break;
        }
    }
    if (!Input::IsMobilePlatform())
    {
        // The mouse. Where its primary button also makes a touch, that touch is the press and the mouse only
        // hovers while the button is up.
        Pointer& m = PointerFor(PointerEvent::MousePointer);
        m.seen = true;
        const Vector2 position = Input::MousePosition().xy();
        // The release frame counts as busy too, since the touch made from the mouse is still
        // ending in it.
        const bool buttonBusy = Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
        if (Input::MouseAsTouch())
            Hover(m, buttonBusy ? nullptr : TopHit(position));
        else if (Input::GetMouseButtonDown(0))
            Press(m, position);
        else if (Input::GetMouseButtonUp(0))
        {
            // Release sends no hover events, so the hover is refreshed afterwards: unlike a lifted
            // finger, the mouse is still over something.
            Release(m, position, false);
            Hover(m, TopHit(position));
        }
        else
            Move(m, position);
    }
    for (Pointer& p : _pointers)
        if (!p.seen)
        {
            // A touch that vanished without an end phase is released as cancelled at its last
            // position: its handlers get the up and end-drag events, but no click.
            if (p.pressed)
                Release(p, p.event.position, true);
            Hover(p, nullptr);
        }
    std::erase_if(_pointers, [](const Pointer& p) { return !p.seen; });
}

// Compares the old and new chains of object and ancestors, so shared ancestors get no event.
// Moving from one button to its sibling in a panel exits the first and enters the second, while
// the panel hears nothing. Exits are sent before enters.
void UISubsystem::Hover(Pointer& p, GameObject* target)
{
    std::vector<Ref<GameObject>> chain;
    for (GameObject* o = target; o; o = o->parent())
        chain.emplace_back(o);
    const std::vector<Ref<GameObject>> old = std::move(p.hovered);
    p.hovered = chain;
    for (const auto& o : old)
        if (!Contains(chain, o))
            Execute<PointerExitHandler>(o.Get(), [&](PointerExitHandler& h) { h.OnPointerExit(p.event); });
    for (const auto& o : chain)
        if (!Contains(old, o))
            Execute<PointerEnterHandler>(o.Get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(p.event); });
}

void UISubsystem::Press(Pointer& p, Vector2 position)
{
    const int id = p.event.pointerId;
    // The whole event is replaced, so members not named here return to their defaults and nothing
    // of an earlier press or drag is carried over.
    p.event = PointerEvent{.pointerId = id, .position = position, .pressPosition = position};
    GameObject* hit = TopHit(position);
    p.event.pointerCurrent = hit;
    p.pressed = true;
    // Hitting a raycast target is enough: a plain background with no handlers also keeps the press
    // from the scene.
    p.consumed = hit != nullptr;
    p.eligibleForClick = true;
    Hover(p, hit);

    GameObject* press = FindHandler<PointerDownHandler>(hit);
    Execute<PointerDownHandler>(press, [&](PointerDownHandler& h) { h.OnPointerDown(p.event); });
    // A widget that takes only clicks is still remembered as the pressed object, or Release could
    // never click it.
    if (!press)
        press = FindHandler<PointerClickHandler>(hit);
    p.event.pointerPress = press;
    GameObject* drag = FindHandler<DragHandler>(hit);
    p.event.pointerDrag = drag;
    // Sent at the press itself, whether or not a drag follows.
    Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnInitializePotentialDrag(p.event); });
}

void UISubsystem::Move(Pointer& p, Vector2 position)
{
    // The delta must be taken before the position is overwritten.
    p.event.delta = position - p.event.position;
    p.event.position = position;
    GameObject* hit = TopHit(position);
    p.event.pointerCurrent = hit;
    Hover(p, hit);
    if (p.pressed)
        Drag(p);
}

void UISubsystem::Drag(Pointer& p)
{
    GameObject* drag = p.event.pointerDrag.Get();
    const bool moving = p.event.delta.SqrLength() > 0;
    if (!drag || !moving)
        return;
    // Squares are compared to avoid a root. The distance runs from the press position, so slow
    // movement adds up: an offset of (6, 8) gives 100 and begins the drag, (6, 7) gives 85 and
    // does not.
    if (!p.event.dragging && (!p.event.useDragThreshold ||
                              (p.event.position - p.event.pressPosition).SqrLength() >= DragThreshold * DragThreshold))
    {
        Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(p.event); });
        // Set after the call, so OnBeginDrag still sees dragging as false. The first OnDrag
        // follows in this same call.
        p.event.dragging = true;
    }
    if (!p.event.dragging)
        return;
    // A drag taken by another object than the press ends the press without a click.
    if (GameObject* press = p.event.pointerPress.Get(); press && press != drag)
    {
        // For example, a button inside a scrolling list gets its up event as soon as the list
        // starts to drag. Clearing pointerPress keeps Release from sending a second one. If one
        // object takes both press and drag, the press stays and can still click.
        Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p.event); });
        p.event.pointerPress = nullptr;
        p.eligibleForClick = false;
    }
    Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(p.event); });
}

void UISubsystem::Release(Pointer& p, Vector2 position, bool cancelled)
{
    if (!p.pressed)
        return;
    // The last movement counts: a finger lifted somewhere else drags there first.
    p.event.delta = position - p.event.position;
    p.event.position = position;
    GameObject* hit = TopHit(position);
    p.event.pointerCurrent = hit;
    // This can even begin a drag: a press at (0, 0) released at (20, 0) with no move between sends
    // begin, drag and end.
    if (!cancelled)
        Drag(p);

    GameObject* press = p.event.pointerPress.Get();
    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(p.event); });
    GameObject* click = FindHandler<PointerClickHandler>(hit);
    // A click needs the pressed object to be the nearest click handler under the release point, so
    // sliding off a button before lifting cancels it.
    if (!cancelled && press && press == click && p.eligibleForClick)
        Execute<PointerClickHandler>(press, [&](PointerClickHandler& h) { h.OnPointerClick(p.event); });
    // Only a drag that began is ended, cancelled or not.
    if (GameObject* drag = p.event.pointerDrag.Get(); drag && p.event.dragging)
        Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnEndDrag(p.event); });

    p.pressed = false;
    p.eligibleForClick = false;
    p.event.pointerPress = nullptr;
    p.event.pointerDrag = nullptr;
    p.event.dragging = false;
}

void UISubsystem::OnDraw(World& world)
{
    if (RenderSubsystem* render = world.GetSubsystem<RenderSubsystem>())
        DrawScreenCanvases(world, render->renderer());
}

void UISubsystem::DrawScreenCanvases(World& world, Renderer& renderer, const Texture* target)
{
    // Handlers and scene code may have moved things since the start of the frame, so the
    // placements are refreshed before drawing.
    UpdateLayout(world);
    _list.Clear();
    const PixelSize screen = screenSize();
    for (const CanvasLayout& layout : _canvases)
        if (UICanvas* canvas = layout.canvas.Get();
            canvas && canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay)
            canvas->DrawGraphics(layout.graphics, _list, renderer, canvas->CanvasToTarget(), SpriteStyle{});
    if (_list.IsEmpty())
        return;
    // A camera whose world units are the screen's pixels, origin at the lower-left corner.
    CameraView pixels;
    // For a 1920 by 1080 screen the centre is (960, 540) and the half height 540, so the view runs
    // from 0 to 1080 vertically.
    pixels.position = {float(screen.width) / 2, float(screen.height) / 2, -10};
    pixels.orthographicSize = float(screen.height) / 2;
    // Clearing would wipe the scene already drawn beneath.
    pixels.clear = false;
    renderer.Render(_list, pixels, target);
}

UISubsystem& InstallUISubsystem(World& world)
{
    if (UISubsystem* existing = UISubsystem::Of(world))
        return *existing;
    // Only a warning: the subsystem is added all the same.
    if (!world.GetSubsystem<InputSubsystem>() || !world.GetSubsystem<RenderSubsystem>())
        Log::Warning("The interface is installed before the input and render subsystems: its widgets would see "
                     "each frame's input late and be drawn under the scene");
    return world.AddSubsystem<UISubsystem>(world);
}

} // namespace Engine
