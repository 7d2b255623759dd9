/*
 * Turns anchors, pivot, size delta and anchored position into a rect around the pivot and a local
 * position for the Transform. Setters only store values and mark the layout dirty. ApplyLayout
 * does the arithmetic and caches the result in rect_, and Rect() has UiSystem bring the layout up
 * to date before returning it.
 */
#include "platform/ui/RectTransform.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiRoles.h"
#include "platform/ui/UiSystem.h"

#include <cmath>

namespace Platform {

void RectTransform::Describe(Fields<RectTransform>& f) {
    f.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

void RectTransform::MarkLayoutDirty() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }

// The equality test matters: a layout group writes all five values through Set, and a child that
// is already in place must not mark the layout dirty again.
#define PLATFORM_UI_SETTER(Name, member)                                                                               \
    void RectTransform::Name(Vec2 v) {                                                                                 \
        if ((member) == v) return;                                                                                     \
        (member) = v;                                                                                                  \
        MarkLayoutDirty();                                                                                             \
    }
PLATFORM_UI_SETTER(SetAnchorMin, anchorMin_)
PLATFORM_UI_SETTER(SetAnchorMax, anchorMax_)
PLATFORM_UI_SETTER(SetPivot, pivot_)
PLATFORM_UI_SETTER(SetSizeDelta, sizeDelta_)
PLATFORM_UI_SETTER(SetAnchoredPosition, anchoredPosition_)
#undef PLATFORM_UI_SETTER

void RectTransform::Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
    SetAnchorMin(anchorMin);
    SetAnchorMax(anchorMax);
    SetPivot(pivot);
    SetSizeDelta(sizeDelta);
    SetAnchoredPosition(anchoredPosition);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // The anchored share of the parent is what the size delta does not cover.
    Vec2 parentSize = Rect().Size() - sizeDelta_;
    // Example: a span of 0.5, a width of 120 and a size delta of 20 leave 100 anchored, so the
    // parent is 200 wide. Asking for 150 gives a delta of 50. With a zero span the delta is simply
    // the size.
    Vec2 anchorSpan = anchorMax_ - anchorMin_;
    Vec2 delta = sizeDelta_;
    if (axis == 0) {
        float parentW = anchorSpan.x != 0.0f ? parentSize.x / anchorSpan.x : 0.0f;
        delta.x = size - anchorSpan.x * parentW;
    } else {
        float parentH = anchorSpan.y != 0.0f ? parentSize.y / anchorSpan.y : 0.0f;
        delta.y = size - anchorSpan.y * parentH;
    }
    SetSizeDelta(delta);
}

UiRect RectTransform::Rect() {
    GetEngine().Service<UiSystem>().EnsureLayout();
    return rect_;
}

UiRect RectTransform::ApplyLayout(const UiRect& parentRect) {
    Vec2 parentSize = parentRect.Size();
    Vec2 anchorLo = parentRect.min + Vec2{anchorMin_.x * parentSize.x, anchorMin_.y * parentSize.y};
    Vec2 anchorHi = parentRect.min + Vec2{anchorMax_.x * parentSize.x, anchorMax_.y * parentSize.y};
    // Example: parent (-100,-50) to (100,50), anchors (0,0) and (1,0), pivot (0.5,0), size delta
    // (-20,30) and position (0,5) give a size of (180,30), a reference of (0,-50) and a pivot at
    // (0,-45).
    Vec2 size = anchorHi - anchorLo + sizeDelta_;
    Vec2 reference = anchorLo + Vec2{(anchorHi.x - anchorLo.x) * pivot_.x, (anchorHi.y - anchorLo.y) * pivot_.y};
    Vec2 pivotPos = reference + anchoredPosition_;
    rect_.min = {-pivot_.x * size.x, -pivot_.y * size.y};
    rect_.max = rect_.min + size;

    Transform& t = GetTransform();
    Vec3 lp = t.LocalPosition();
    // Keeps z, and leaves the Transform alone when x and y already match.
    if (lp.x != pivotPos.x || lp.y != pivotPos.y) t.SetLocalPosition({pivotPos.x, pivotPos.y, lp.z});
    return rect_;
}

bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
    // The view ray runs along z; where it meets the rect's plane is solved in the plane's own
    // axes, which also covers a card turned about y.
    const Transform& t = GetTransform();
    Vec3 o = t.TransformPoint({0, 0, 0});
    Vec3 ex = t.TransformPoint({1, 0, 0}) - o;
    Vec3 ey = t.TransformPoint({0, 1, 0}) - o;
    // The determinant is the signed screen area of one local unit square, near zero when edge-on;
    // local is then left unset. With a scale of 2 and the pivot at (100,100), the point (120,110)
    // gives a determinant of 4 and local (10,5).
    float det = ex.x * ey.y - ey.x * ex.y;
    if (std::fabs(det) < 1e-6f) return false;
    float px = screen.x - o.x;
    float py = screen.y - o.y;
    local = {(px * ey.y - ey.x * py) / det, (ex.x * py - px * ex.y) / det};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) {
    // Rect() must come first: ScreenToLocal reads the Transform without refreshing the layout.
    UiRect r = Rect();
    Vec2 local;
    return ScreenToLocal(screen, local) && r.Contains(local);
}

void RectTransform::WorldCorners(Vec2 out[4]) {
    // Fetched before the Transform is used, because a pending layout may still move it.
    UiRect r = Rect();
    const Transform& t = GetTransform();
    out[0] = t.TransformPoint({r.min.x, r.min.y, 0}).XY();
    out[1] = t.TransformPoint({r.min.x, r.max.y, 0}).XY();
    out[2] = t.TransformPoint({r.max.x, r.max.y, 0}).XY();
    out[3] = t.TransformPoint({r.max.x, r.min.y, 0}).XY();
}

Canvas* RectTransform::GetCanvas() const { return FindUiComponentInParent<Canvas>(GetGameObject(), kUiCanvas); }

void RectTransform::OnEnable() { MarkLayoutDirty(); }
void RectTransform::OnDisable() { MarkLayoutDirty(); }

} // namespace Platform
