#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerEvents.h"

#include <map>

namespace Platform {

class Engine;
class GameObject;
class Graphic;

/// Turns the frame's pointers into control events and keeps the selected element. Each
/// Update it follows the Input service's first touch and, while no finger is down, the mouse
/// buttons: a press goes to the top-most raycast target under the pointer (canvas sort order,
/// then hierarchy order, later siblings on top) and from there up to the first object that
/// handles it; moving past kDragThresholdPixels starts a drag (a drag handler other than the
/// pressed one takes the press over, which then ends without a click); a release on the
/// pressed object's click handler is a click. The most recently enabled one is Current().
class EventSystem final : public Component {
public:
    static constexpr float kDragThresholdPixels = 10.0f;

    static void Describe(Fields<EventSystem>&) {}

    /// The engine's current event system, or nullptr when none is enabled.
    [[nodiscard]] static EventSystem* Current(Engine& engine);

    /// True when the pointer (a touch's finger id, or PointerEventData::kMouseLeft = -1 for
    /// the mouse) is over a raycast target of an active canvas right now.
    [[nodiscard]] bool IsPointerOverControl(int pointerId = PointerEventData::kMouseLeft) const;
    /// The object of the top-most raycast target at a screen point, or nullptr.
    [[nodiscard]] GameObject* RaycastObject(Vec2 screen) const;

    /// The selected element (nullptr when none, or when it has been destroyed).
    [[nodiscard]] GameObject* Selected() const { return selected_.Get(); }
    void SetSelected(GameObject* object) { selected_ = object; }
    void ClearSelected() { selected_.Reset(); }
    /// True when there is a selected element and it is active in the hierarchy.
    [[nodiscard]] bool IsSelectedActiveInHierarchy() const;

    /// Feeds one pointer by hand (tests and tools); Update does this from the Input service.
    void PointerPress(int pointerId, Vec2 position, PointerButton button = PointerButton::Left);
    void PointerMove(int pointerId, Vec2 position);
    void PointerRelease(int pointerId, Vec2 position);
    /// Ends a press without a click (a cancelled touch).
    void PointerCancel(int pointerId);
    /// True while the pointer is pressed.
    [[nodiscard]] bool IsPointerPressed(int pointerId) const { return pointers_.contains(pointerId); }

    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessTouch();
    void ProcessMouse();

    Handle<GameObject> selected_;
    std::map<int, PointerEventData> pointers_;
};

} // namespace Platform
