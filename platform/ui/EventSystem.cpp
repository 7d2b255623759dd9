/*
 * Routes presses, moves, releases and cancels to handlers found by a raycast and a climb through
 * the parents. Each held pointer has an entry in pointers_, made by PointerPress, updated by
 * PointerMove and erased by PointerRelease or PointerCancel; the last three ignore a pointer
 * without an entry. Update feeds them from the input, touch before mouse. Mouse buttons have
 * negative ids, which keeps them apart from fingers in the shared map.
 */
#include "platform/ui/EventSystem.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

#include <vector>

namespace Platform {

namespace {

bool Handles(const Component& c) { return c.IsAlive() && c.IsActiveAndEnabled(); }

// The first object from o up through its parents with an active component implementing I.
template <class I>
GameObject* FindHandler(GameObject* o) {
    // Objects whose matching components are all inactive are passed over, so the climb goes on to
    // the next parent.
    for (Transform* t = o ? &o->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject().Components()) {
            if (dynamic_cast<I*>(c.get()) && Handles(*c)) return &t->GetGameObject();
        }
    }
    return nullptr;
}

// Calls every active component of o implementing I; a handler may destroy the others.
template <class I, class F>
void Execute(const Handle<GameObject>& target, F&& call) {
    GameObject* o = target.Get();
    if (!o) return;
    // Receivers are gathered before any is called, so handlers can alter the object's components
    // without disturbing the loop over them.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : o->Components()) {
        if (dynamic_cast<I*>(c.get()) && Handles(*c)) receivers.emplace_back(c.get());
    }
    for (const auto& h : receivers) {
        // Checked again because an earlier receiver may have destroyed or disabled this one.
        Component* c = h.Get();
        if (c && Handles(*c)) call(*dynamic_cast<I*>(c));
    }
}

// Ids count down from kMouseLeft: a button with the value 1 gets -2.
int MouseId(MouseButton b) { return PointerEventData::kMouseLeft - static_cast<int>(b); }

PointerButton ToPointerButton(MouseButton b) {
    switch (b) {
    case MouseButton::Right: return PointerButton::Right;
    case MouseButton::Middle: return PointerButton::Middle;
    case MouseButton::Left: break;
    }
    return PointerButton::Left;
}

} // namespace

EventSystem* EventSystem::Current(Engine& engine) {
    UiSystem* ui = engine.FindService<UiSystem>();
    return ui ? ui->CurrentEventSystem() : nullptr;
}

void EventSystem::OnEnable() { GetEngine().Service<UiSystem>().AddEventSystem(*this); }

void EventSystem::OnDisable() {
    GetEngine().Service<UiSystem>().RemoveEventSystem(*this);
    // The ids are copied first because PointerCancel erases from the map being walked.
    std::vector<int> ids;
    for (const auto& [id, data] : pointers_) ids.push_back(id);
    for (int id : ids) PointerCancel(id);
}

bool EventSystem::IsSelectedActiveInHierarchy() const {
    GameObject* o = selected_.Get();
    return o && o->IsActiveInHierarchy();
}

GameObject* EventSystem::RaycastObject(Vec2 screen) const {
    Graphic* g = GetEngine().Service<UiSystem>().Raycast(screen);
    return g ? &g->GetGameObject() : nullptr;
}

// A finger that is not among the current touches is over nothing.
bool EventSystem::IsPointerOverControl(int pointerId) const {
    Input& input = GetEngine().Service<Input>();
    if (pointerId < 0) return RaycastObject(input.MousePosition()) != nullptr;
    for (int i = 0; i < input.TouchCount(); ++i) {
        const Touch& t = input.GetTouch(i);
        if (t.fingerId == pointerId) return RaycastObject(t.position) != nullptr;
    }
    return false;
}

void EventSystem::PointerPress(int pointerId, Vec2 position, PointerButton button) {
    // A second press of a held pointer first ends the old one, so its handlers still get their
    // pointer up.
    if (pointers_.contains(pointerId)) PointerCancel(pointerId);
    PointerEventData& data = pointers_[pointerId];
    data = PointerEventData{};
    data.pointerId = pointerId;
    data.button = button;
    data.position = position;
    data.pressPosition = position;
    GameObject* hit = RaycastObject(position);
    data.hit = hit;

    // Pressing anything but the selected control lets go of the selection; an interactable
    // control then selects itself in its own press handling.
    GameObject* selectable = FindHandler<Selectable>(hit);
    if (selectable != selected_.Get()) ClearSelected();

    Handle<GameObject> downTarget = FindHandler<IPointerDownHandler>(hit);
    Handle<GameObject> clickTarget = FindHandler<IPointerClickHandler>(hit);
    // The press handler takes precedence over the click handler. If a child handles only presses
    // inside a clickable parent, the child is the pressed object, and the release does not click
    // the parent.
    data.pressed = downTarget ? downTarget : clickTarget;
    data.dragTarget = FindHandler<IDragHandler>(hit);
    data.eligibleForClick = true;
    Execute<IPointerDownHandler>(downTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerMove(int pointerId, Vec2 position) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData& data = it->second;
    // The delta needs the previous position, so it is taken before that is overwritten.
    data.delta = position - data.position;
    data.position = position;
    // Distance is measured from the press, not the last move, so slow movement adds up: a press at
    // (0, 0) starts dragging at (6, 8), exactly 10 pixels away.
    if (!data.dragging && data.dragTarget && Vec2::Distance(position, data.pressPosition) >= kDragThresholdPixels) {
        data.dragging = true;
        Execute<IDragHandler>(data.dragTarget, [&](IDragHandler& h) { h.OnBeginDrag(data); });
        // Resetting the pressed object keeps the release from sending it a second pointer up. When
        // one object is both pressed and dragged, it stays eligible for a click.
        if (data.pressed.Get() != data.dragTarget.Get()) {
            Execute<IPointerUpHandler>(data.pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.eligibleForClick = false;
            data.pressed.Reset();
        }
    }
    if (data.dragging && (data.delta.x != 0.0f || data.delta.y != 0.0f)) {
        Execute<IDragHandler>(data.dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::PointerRelease(int pointerId, Vec2 position) {
    if (!pointers_.contains(pointerId)) return;
    // The last move may itself start or continue a drag. Its handlers may also cancel this
    // pointer, hence the new lookup afterwards.
    PointerMove(pointerId, position);
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // The data is copied and the entry erased before any handler runs, so handlers see the pointer
    // as released and may press it again. They are called in the order up, click, end of drag.
    PointerEventData data = it->second;
    pointers_.erase(it);
    Execute<IPointerUpHandler>(data.pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickUnder = FindHandler<IPointerClickHandler>(RaycastObject(position));
    if (data.eligibleForClick && data.pressed && data.pressed.Get() == clickUnder) {
        Execute<IPointerClickHandler>(data.pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) Execute<IDragHandler>(data.dragTarget, [&](IDragHandler& h) { h.OnEndDrag(data); });
}

// Removes the entry first, as a release does, then sends pointer up and any end of drag.
void EventSystem::PointerCancel(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    PointerEventData data = it->second;
    pointers_.erase(it);
    data.eligibleForClick = false;
    Execute<IPointerUpHandler>(data.pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (data.dragging) Execute<IDragHandler>(data.dragTarget, [&](IDragHandler& h) { h.OnEndDrag(data); });
}

void EventSystem::Update() {
    ProcessTouch();
    if (GetEngine().Service<Input>().TouchCount() == 0) ProcessMouse();
}

void EventSystem::ProcessTouch() {
    Input& input = GetEngine().Service<Input>();
    int current = -1;
    if (input.TouchCount() > 0) {
        const Touch& t = input.GetTouch(0);
        current = t.fingerId;
        switch (t.phase) {
        case TouchPhase::Began: PointerPress(t.fingerId, t.position); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
        case TouchPhase::Ended: PointerRelease(t.fingerId, t.position); break;
        case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
        }
    }
    // A finger followed before that is no longer the first touch ends without a click.
    std::vector<int> stale;
    // Mouse entries are left out by the id test. With no touch at all current is -1, so every
    // finger still held is cancelled.
    for (const auto& [id, data] : pointers_) {
        if (id >= 0 && id != current) stale.push_back(id);
    }
    for (int id : stale) PointerCancel(id);
}

void EventSystem::ProcessMouse() {
    Input& input = GetEngine().Service<Input>();
    Vec2 position = input.MousePosition();
    for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle}) {
        int id = MouseId(b);
        // Down and up are tested separately, so a button pressed and released within one frame
        // still gives a full click.
        if (input.GetMouseButtonDown(b)) {
            PointerPress(id, position, ToPointerButton(b));
        } else if (IsPointerPressed(id)) {
            PointerMove(id, position);
        }
        if (input.GetMouseButtonUp(b) && IsPointerPressed(id)) PointerRelease(id, position);
    }
}

} // namespace Platform
