/*
 * Scrolls a content rect inside a viewport by changing its anchored position. A drag moves the
 * content with the pointer and measures its velocity, which LateUpdate then carries on as a
 * decaying glide. Both go through MoveContent, which drops disabled axes, clamps to the ends and
 * notifies listeners. Normalized positions run from 0 at the left or bottom to 1 at the right or
 * top.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MathF.h"
#include "platform/engine/Quat.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
// Below this speed (content units per second) a glide stops.
constexpr float kStopSpeed = 1.0f;
float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float AxisOf(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
} // namespace

void ScrollRect::Describe(Fields<ScrollRect>& f) {
    f.Field("content", &ScrollRect::content_)
        .Field("viewport", &ScrollRect::viewport_)
        .Field("vertical", &ScrollRect::vertical_)
        .Field("horizontal", &ScrollRect::horizontal_)
        .Field("inertia", &ScrollRect::inertia_)
        .Field("decelerationRate", &ScrollRect::decelerationRate_);
}

void ScrollRect::SetContent(RectTransform* content) { content_ = content; }

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetViewport(RectTransform* viewport) { viewport_ = viewport; }

UiRect ScrollRect::ContentInView() {
    RectTransform* content = content_.Get();
    RectTransform* view = Viewport();
    if (!content || !view) return {};
    // Rect() may run the layout that moves these Transforms, so it comes before they are read.
    UiRect local = content->Rect();
    const Transform& ct = content->GetTransform();
    const Transform& vt = view->GetTransform();
    Vec3 a = vt.InverseTransformPoint(ct.TransformPoint({local.min.x, local.min.y, 0}));
    Vec3 b = vt.InverseTransformPoint(ct.TransformPoint({local.max.x, local.max.y, 0}));
    // Sorted again because a mirrored scale can swap the two corners.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

float ScrollRect::Normalized(int axis) {
    RectTransform* view = Viewport();
    if (!content_ || !view) return axis == 1 ? 1.0f : 0.0f;
    UiRect v = view->Rect();
    UiRect c = ContentInView();
    float hidden = AxisOf(c.Size(), axis) - AxisOf(v.Size(), axis);
    if (hidden <= 0.001f) return axis == 1 ? 1.0f : 0.0f;
    // Not clamped, so overshoot shows as a value outside 0 to 1. With a view from -100 to 0 and
    // content from -250 to 50, 200 is hidden and the result is 150 / 200 = 0.75.
    return (AxisOf(v.min, axis) - AxisOf(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalized(int axis, float position) {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!content || !view) return;
    UiRect v = view->Rect();
    UiRect c = ContentInView();
    float hidden = std::max(0.0f, AxisOf(c.Size(), axis) - AxisOf(v.Size(), axis));
    // A short list rests at the top (vertical) or the left (horizontal).
    float t = hidden > 0.0f ? MathF::Clamp01(position) : (axis == 1 ? 1.0f : 0.0f);
    // The inverse of Normalized. For that same view and content, position 1 wants the lower edge
    // at -300, an offset of -50, which brings the top edges together at 0.
    float wantedMin = AxisOf(v.min, axis) - t * hidden;
    // With nothing hidden the line above would align the lower edges; this aligns the top ones.
    // Content 40 high in a view from -100 to 0 gets its lower edge at -40.
    if (axis == 1 && hidden <= 0.0f) wantedMin = v.max.y - c.Height();
    Vec2 offset;
    Axis(offset, axis) = wantedMin - AxisOf(c.min, axis);
    if (offset.x == 0.0f && offset.y == 0.0f) return;
    content->SetAnchoredPosition(content->AnchoredPosition() + offset);
    RaiseChanged();
}

float ScrollRect::VerticalNormalizedPosition() { return Normalized(1); }
float ScrollRect::HorizontalNormalizedPosition() { return Normalized(0); }

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    // Otherwise a running glide would carry the content away from the position just set.
    velocity_ = {};
    SetNormalized(1, position);
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
    velocity_ = {};
    SetNormalized(0, position);
}

void ScrollRect::Clamp() {
    // Looks like a no-op but is not: Normalized may return 1.2, which SetNormalized limits to 1.
    if (vertical_) SetNormalized(1, Normalized(1));
    if (horizontal_) SetNormalized(0, Normalized(0));
}

void ScrollRect::RaiseChanged() {
    if (onValueChanged_.ListenerCount() == 0) return;
    onValueChanged_.Invoke({Normalized(0), Normalized(1)});
}

void ScrollRect::MoveContent(Vec2 offset) {
    RectTransform* content = content_.Get();
    if (!content) return;
    if (!vertical_) offset.y = 0.0f;
    if (!horizontal_) offset.x = 0.0f;
    content->SetAnchoredPosition(content->AnchoredPosition() + offset);
    Clamp();
    RaiseChanged();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = Viewport();
    if (data.button != PointerButton::Left || !content_ || !view) return;
    // Without a valid start point dragging_ is not set, and OnDrag ignores the rest of the
    // gesture.
    if (!view->ScreenToLocal(data.position, pointerStartLocal_)) return;
    dragging_ = true;
    velocity_ = {};
    contentStartPosition_ = content_->AnchoredPosition();
    lastContentPosition_ = contentStartPosition_;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = Viewport();
    RectTransform* content = content_.Get();
    if (!dragging_ || !content || !view) return;
    Vec2 local;
    if (!view->ScreenToLocal(data.position, local)) return;
    // Measured from the start of the drag, so clamped overshoot does not add up. If the content
    // stops at 50 while the pointer has gone 80, it follows again once the pointer is back under
    // 50.
    Vec2 wanted = contentStartPosition_ + (local - pointerStartLocal_);
    MoveContent(wanted - content->AnchoredPosition());
    float dt = GetEngine().GetTime().UnscaledDeltaSeconds();
    Vec2 now = content->AnchoredPosition();
    // Averages old and new speed to smooth out jitter: from rest, two samples of 600 give 300,
    // then 450. A zero time step is skipped to avoid dividing by it.
    if (dt > 0.0f) velocity_ = Vec2::Lerp(velocity_, (now - lastContentPosition_) / dt, 0.5f);
    lastContentPosition_ = now;
}

// The velocity is kept, and LateUpdate glides on from it.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia_ || !content_) {
        if (!inertia_) velocity_ = {};
        return;
    }
    if (std::fabs(velocity_.x) < kStopSpeed && std::fabs(velocity_.y) < kStopSpeed) {
        velocity_ = {};
        return;
    }
    // The glide runs on unscaled time: the interface keeps working while the game is paused.
    float dt = GetEngine().GetTime().UnscaledDeltaSeconds();
    Vec2 before = content_->AnchoredPosition();
    MoveContent(velocity_ * dt);
    Vec2 moved = content_->AnchoredPosition() - before;
    // The rate is the share of speed left after one second, whatever the frame rate: 0.25 over
    // half a second halves it.
    velocity_ *= std::pow(decelerationRate_, dt);
    // Reaching an end stops the glide along that axis.
    for (int axis = 0; axis < 2; ++axis) {
        // Moving less than half the expected distance means Clamp held the content back. At speed
        // 500 and a step of 0.02 the expected move is 10, so a move of 3 stops that axis.
        if (std::fabs(AxisOf(moved, axis)) < std::fabs(AxisOf(velocity_, axis) * dt) * 0.5f)
            Axis(velocity_, axis) = 0.0f;
    }
}

void ScrollRect::OnDisable() {
    // Ends the drag here too, so that enabling again resumes neither it nor a glide.
    dragging_ = false;
    velocity_ = {};
}

} // namespace Platform
