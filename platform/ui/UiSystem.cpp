/*
 * Walks the object tree under each active root canvas, working out a rect and a screen placement
 * per object, and records the graphics it meets in items_. That one list serves both jobs:
 * SubmitDraws reads it forwards to paint bottom first, and the raycasts read it backwards to find
 * the top-most hit. Queries lay out again only when something is stale, while drawing does so
 * unconditionally. inPass_ keeps code called from within a layout from starting another one.
 */
#include "platform/ui/UiSystem.h"

#include "platform/engine/Engine.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/BackFaceCulling.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiRoles.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// A turned rect can have any corner outermost, so all four are compared. The result is the upright
// box around it: a 2 by 2 square centred on the origin and turned 45 degrees gives about -1.41 to
// 1.41 on both axes. A turned mask therefore clips to this larger box, not to its own slanted
// edges.
UiRect ScreenBounds(const UiRect& local, const Affine2& placement) {
    Vec2 corners[4] = {placement.Apply(local.min), placement.Apply({local.min.x, local.max.y}),
                       placement.Apply(local.max), placement.Apply({local.max.x, local.min.y})};
    UiRect r{corners[0], corners[0]};
    for (Vec2 c : corners) {
        r.min = {std::min(r.min.x, c.x), std::min(r.min.y, c.y)};
        r.max = {std::max(r.max.x, c.x), std::max(r.max.y, c.y)};
    }
    return r;
}

// The screen point in a placed space along the view ray (z); false when seen edge-on.
bool ToLocal(const Affine2& a, Vec2 screen, Vec2& local) {
    // Inverts the 2x2 matrix of the axes. With origin (100, 50), axes (2, 0) and (0, 2) and screen
    // point (110, 60), det is 4 and local becomes (5, 5). On false, local is left unwritten, so
    // callers must test the result first.
    float det = a.axisX.x * a.axisY.y - a.axisY.x * a.axisX.y;
    if (std::fabs(det) < 1e-6f) return false;
    float px = screen.x - a.origin.x;
    float py = screen.y - a.origin.y;
    local = {(px * a.axisY.y - a.axisY.x * py) / det, (a.axisX.x * py - px * a.axisX.y) / det};
    return true;
}
// A placement that keeps the turning sense of x to y faces the viewer; a mirrored one (or one
// seen edge-on) shows its back.
bool IsFrontFacing(const Affine2& a) { return a.axisX.x * a.axisY.y - a.axisY.x * a.axisX.y > 1e-6f; }
} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

// Canvases are scene objects and leave before the services do, so by now the system is no
// longer registered with the frame renderer.
UiSystem::~UiSystem() = default;

Vec2 UiSystem::ScreenSize() const {
    Screen& s = engine_.Service<Screen>();
    return {static_cast<float>(s.Width()), static_cast<float>(s.Height())};
}

void UiSystem::SetTextScale(float scale) {
    scale = std::max(1.0f, scale);
    // Compared after the clamp, so asking for 0.5 while the scale is 1 changes nothing and does
    // not make texts fit themselves again.
    if (scale == textScale_) return;
    textScale_ = scale;
    ++textScaleGeneration_;
    MarkLayoutDirty();
}

void UiSystem::MarkLayoutDirty() {
    // UpdateLayout clears dirty_ when it ends, so a change made from inside a pass waits for a
    // later request, a new frame or a new screen size.
    if (!inPass_) dirty_ = true;
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps its first place, which matters because this order breaks ties
    // between equal sort orders.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
    MarkLayoutDirty();
    if (!drawing_) {
        engine_.Service<FrameRenderer>().AddSource(this);
        drawing_ = true;
    }
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
    // The drawing list may point into the canvas's objects: it must not be used again.
    items_.clear();
    // items_ is now empty, so the next query has to rebuild it even within the same frame.
    dirty_ = true;
    if (canvases_.empty() && drawing_) {
        if (auto* renderer = engine_.FindService<FrameRenderer>()) renderer->RemoveSource(this);
        drawing_ = false;
    }
}

void UiSystem::AddEventSystem(EventSystem& system) {
    // Erasing first prevents duplicates and moves a system added again to the back, where it is
    // current: A, B plus A gives B, A. Removing A then makes B current again.
    std::erase(eventSystems_, &system);
    eventSystems_.push_back(&system);
}

void UiSystem::RemoveEventSystem(EventSystem& system) { std::erase(eventSystems_, &system); }

void UiSystem::EnsureLayout() {
    if (inPass_) return;
    // lastFrame_ starts at the largest value and dirty_ at true, so the first query lays out.
    if (dirty_ || lastFrame_ != engine_.GetTime().FrameCount() || lastScreen_ != ScreenSize()) UpdateLayout();
}

void UiSystem::UpdateLayout() {
    if (inPass_) return;
    inPass_ = true;
    items_.clear();
    sorted_ = canvases_;
    // Stability keeps canvases of equal order as they were enabled: A(1), B(0), C(1) becomes B, A,
    // C, with C on top.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    for (Canvas* canvas : sorted_) {
        if (canvas->IsActiveAndEnabled() && !canvas->IsNested()) LayoutCanvas(*canvas);
    }
    inPass_ = false;
    dirty_ = false;
    lastFrame_ = engine_.GetTime().FrameCount();
    lastScreen_ = ScreenSize();
    ++layoutCount_;
}

void UiSystem::LayoutCanvas(Canvas& canvas) {
    Vec2 screen = ScreenSize();
    auto* scaler = canvas.GetGameObject().GetComponent<CanvasScaler>();
    if (scaler && !scaler->IsEnabled()) scaler = nullptr;
    float scale = scaler ? scaler->ScaleFactor(screen) : 1.0f;
    // The canvas size in its own units: a 1080 by 1920 screen at scale 2 gives 540 by 960, and the
    // rect below runs from (-270, -480) to (270, 480).
    Vec2 size = screen / scale;
    canvas.SetLayout(scale, size);

    // The canvas object itself stands at the screen centre with the scale factor, so that its
    // descendants' Transforms give screen pixels.
    Transform& t = canvas.GetTransform();
    Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, t.Position().z};
    if (t.Position() != centre) t.SetPosition(centre);
    Vec3 localScale{scale, scale, 1.0f};
    if (t.LocalScale() != localScale) t.SetLocalScale(localScale);

    UiRect rect{size * -0.5f, size * 0.5f};
    if (auto* rt = canvas.GetComponent<RectTransform>()) {
        rt->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0});
        rt->SetLayoutRect(rect);
    }
    Frame frame;
    // Subtracting the transformed origin leaves pure axes, with scale and rotation but no
    // translation. The Transform is asked only here; descendants build their frames from this one.
    frame.origin = t.TransformPoint({0, 0, 0});
    frame.ex = t.TransformPoint({1, 0, 0}) - frame.origin;
    frame.ey = t.TransformPoint({0, 1, 0}) - frame.origin;
    frame.ez = t.TransformPoint({0, 0, 1}) - frame.origin;
    LayoutContents(canvas.GetGameObject(), rect, frame, canvas, Clip{});
}

void UiSystem::LayoutNode(GameObject& object, const UiRect& parentRect, const Frame& parentFrame, Canvas& canvas,
                          const Clip& clip) {
    if (!object.IsActiveInHierarchy()) return;
    UiRect rect;
    if (auto* rt = FindUiComponent<RectTransform>(object, kUiRectTransform)) {
        // The fitters adjust the rect transform, so they must run before ApplyLayout resolves it
        // against the parent.
        if (auto* f = FindUiComponent<AspectRatioFitter>(object, kUiAspectRatioFitter)) f->Fit(*rt, parentRect);
        if (auto* f = FindUiComponent<ContentSizeFitter>(object, kUiContentSizeFitter)) f->Fit(*rt, parentRect);
        rect = rt->ApplyLayout(parentRect);
    } else {
        // A plain object passes its parent's rect on, seen from where it stands.
        Vec2 at = object.GetTransform().LocalPosition().XY();
        // Under a parent rect from (-50, -50) to (50, 50), an object at (10, 0) gets (-60, -50) to
        // (40, 50), the same area on the screen if it is neither turned nor scaled.
        rect = {parentRect.min - at, parentRect.max - at};
    }
    // Composed here rather than through Transform::TransformPoint, which walks every parent.
    const Transform& t = object.GetTransform();
    Vec3 s = t.LocalScale();
    Quat q = t.LocalRotation();
    Frame frame;
    frame.origin = parentFrame.Point(t.LocalPosition());
    // Scale comes first, then the object's rotation, then the parent's frame. With x scale 2 and a
    // quarter turn about z, ex is twice the parent's ey.
    frame.ex = parentFrame.Direction(q * Vec3{s.x, 0, 0});
    frame.ey = parentFrame.Direction(q * Vec3{0, s.y, 0});
    frame.ez = parentFrame.Direction(q * Vec3{0, 0, s.z});
    LayoutContents(object, rect, frame, canvas, clip);
}

void UiSystem::LayoutContents(GameObject& object, const UiRect& rect, const Frame& frame, Canvas& canvas,
                              const Clip& clip) {
    // Dropping z projects straight along the view, without perspective: a rect 100 wide turned 60
    // degrees about y is 50 wide on the screen.
    Affine2 placement = frame.Flat();
    // Returning here drops the whole subtree, so a hidden back is neither drawn nor hit.
    if (FindUiComponent<BackFaceCulling>(object, kUiBackFaceCulling) && !IsFrontFacing(placement)) return;
    // Must come before the children are visited, as each resolves its own rect during that visit.
    if (auto* group = FindUiComponent<LayoutGroup>(object, kUiLayoutGroup)) group->ArrangeChildren(rect);
    bool hasMask = false;
    if (FindUiComponent<RectTransform>(object, kUiRectTransform)) {
        for (const auto& c : object.Components()) {
            if (!c->IsEnabled() || !c->IsAlive()) continue;
            std::uint32_t roles = UiRolesOf(*c);
            if (roles & kUiGraphic) {
                // Recorded before the children, so they paint over it. It takes the clip from
                // above, as a mask on this object affects only descendants.
                items_.push_back({static_cast<Graphic*>(c.get()), &canvas, rect, placement, clip.on, clip.rect,
                                  object.GetTransform().ChangeStamp()});
            }
            hasMask = hasMask || (roles & kUiRectMask);
        }
    }
    Clip inner = clip;
    if (hasMask) {
        UiRect bounds = ScreenBounds(rect, placement);
        // Nested masks narrow each other. Masks that lie apart give min > max, a rect that
        // contains no point.
        inner.rect = clip.on ? UiRect::Intersect(clip.rect, bounds) : bounds;
        inner.on = true;
    }
    for (Transform* child : object.GetTransform().Children()) {
        LayoutNode(child->GetGameObject(), rect, frame, canvas, inner);
    }
}

const std::vector<UiSystem::DrawItem>& UiSystem::DrawItems() {
    EnsureLayout();
    return items_;
}

bool UiSystem::IsHit(const DrawItem& item, Vec2 screen) const {
    if (!item.graphic->IsRaycastTarget()) return false;
    // The clip is in screen pixels, so it is tested before the point is converted to the graphic's
    // own space.
    if (item.clipped && !item.clip.Contains(screen)) return false;
    Vec2 local;
    return ToLocal(item.placement, screen, local) && item.rect.Contains(local) &&
           item.graphic->IsHitAt(local, item.rect);
}

void UiSystem::RefreshIfMoved() {
    EnsureLayout();
    for (const DrawItem& item : items_) {
        // Catches Transforms moved after this frame's layout without a call to MarkLayoutDirty.
        // One difference is enough, since the whole list is rebuilt; the loop must then end,
        // because its iterators are no longer valid.
        if (item.graphic->GetTransform().ChangeStamp() != item.transformStamp) {
            UpdateLayout();
            return;
        }
    }
}

Graphic* UiSystem::Raycast(Vec2 screen) {
    RefreshIfMoved();
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (IsHit(*it, screen)) return it->graphic;
    }
    return nullptr;
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 screen) {
    RefreshIfMoved();
    std::vector<Graphic*> out;
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        if (IsHit(*it, screen)) out.push_back(it->graphic);
    }
    return out;
}

void UiSystem::SubmitDraws(DrawList& list) {
    // Laid out regardless of dirty_, so changes that nobody reported still reach the screen.
    UpdateLayout();
    int order = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        // Every item is laid out inside its canvas; the order counts up within each canvas.
        const Canvas& canvas = *item.canvas;
        // Canvases are laid out one after another, so each one's items are adjacent: items of A,
        // A, B get orders 0, 1, 0.
        if (i > 0 && items_[i - 1].canvas != item.canvas) order = 0;
        std::optional<Rect> clip;
        if (item.clipped) clip = Rect{item.clip.min.x, item.clip.min.y, item.clip.Width(), item.clip.Height()};
        UiDrawContext ctx(list, canvas.SortOrder(), order++, clip, item.placement, canvas.ScaleFactor());
        item.graphic->Draw(ctx, item.rect);
    }
}

} // namespace Platform
