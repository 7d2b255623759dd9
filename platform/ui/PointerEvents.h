#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Vec2.h"

namespace Platform {

class GameObject;

/// Which pointer button a press came from; touches are Left.
enum class PointerButton { Left, Right, Middle };

/// One pointer's press as the event system follows it, passed to the handlers.
struct PointerEventData {
    /// The touch's finger id, or kMouseLeft/kMouseRight/kMouseMiddle for the mouse buttons.
    int pointerId = kMouseLeft;
    PointerButton button = PointerButton::Left;
    /// Where the pointer is now and where it went down, in screen pixels (origin lower-left).
    Vec2 position;
    Vec2 pressPosition;
    /// Movement since the previous event, in pixels.
    Vec2 delta;
    /// The object the press hit (its top-most raycast target), or empty.
    Handle<GameObject> hit;
    /// The object receiving up and click (the press handler, else the click handler).
    Handle<GameObject> pressed;
    /// The object receiving the drag, once the pointer moved past the drag threshold.
    Handle<GameObject> dragTarget;
    bool dragging = false;
    /// Cleared when a drag takes the press over: the press then ends without a click.
    bool eligibleForClick = false;

    static constexpr int kMouseLeft = -1;
    static constexpr int kMouseRight = -2;
    static constexpr int kMouseMiddle = -3;
};

// Interfaces a component implements to receive pointer events. The event system looks for
// them from the hit object up through its parents and calls every active, enabled component
// of the first object that has one. Handlers may destroy objects; the system copes.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

/// A click: down and up on the same object, without a drag taking the press over.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData& data) = 0;
    virtual void OnEndDrag(PointerEventData&) {}
};

} // namespace Platform
