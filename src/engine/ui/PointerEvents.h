#pragma once

#include "engine/math/Math.h"
#include "engine/reflect/Ref.h"

namespace Engine
{

class GameObject;

/// One pointer as the interface sees it during an event: a touch (its finger id) or the mouse (-1).
/// Positions are screen pixels from the lower-left corner.
struct PointerEvent
{
    static constexpr int MousePointer = -1;

    int pointerId = MousePointer;
    Vector2 position;
    /// Movement since the last frame.
    Vector2 delta;
    /// Where the press began.
    Vector2 pressPosition;
    /// The object hit on top under the pointer, if any.
    Ref<GameObject> pointerCurrent;
    /// The object that took the press (its down handler, else its click handler).
    Ref<GameObject> pointerPress;
    /// The object that takes the drag.
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    /// Whether a drag begins only after the pointer moved the drag threshold; a drag handler may clear it in
    /// OnInitializePotentialDrag to follow the pointer at once (sliders do).
    bool useDragThreshold = true;
};

// Interface components implement the handlers of the pointer events they take. An event goes to the object
// on top under the pointer or, when no live component of it takes that event, to its nearest ancestor that
// has one. Every live component of that object that takes the event gets it.

/// The pointer came over the object or one of its children.
class PointerEnterHandler
{
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEvent& event) = 0;
};

/// The pointer left the object and its children (or was lifted, for a touch).
class PointerExitHandler
{
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEvent& event) = 0;
};

/// A press began over the object.
class PointerDownHandler
{
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEvent& event) = 0;
};

/// The press this object took ended, wherever the pointer is.
class PointerUpHandler
{
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEvent& event) = 0;
};

/// A press began and ended over the object, without a drag taken by another object in between.
class PointerClickHandler
{
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEvent& event) = 0;
};

/// Drags that begin over the object: a press, then movement.
class DragHandler
{
public:
    virtual ~DragHandler() = default;
    /// At the press, before any movement.
    virtual void OnInitializePotentialDrag(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    /// Every frame the pointer moves while dragging.
    virtual void OnDrag(PointerEvent& event) = 0;
    virtual void OnEndDrag(PointerEvent&) {}
};

} // namespace Engine
