/*
 * Holds what layout groups share: collecting the children to place, measuring them and driving
 * them into slots. Each change of a setting, and each enabling or disabling, marks the layout
 * dirty, so placement happens in a later pass and not inside the setter.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRoles.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void RectOffset::Describe(Fields<RectOffset>& f) {
    f.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

void LayoutGroup::Describe(Fields<LayoutGroup>& f) {
    f.Field("padding", &LayoutGroup::padding_).Field("childAlignment", &LayoutGroup::childAlignment_);
}

void LayoutGroup::MarkDirty() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }

void LayoutGroup::SetPadding(RectOffset p) {
    padding_ = p;
    MarkDirty();
}

void LayoutGroup::SetChildAlignment(TextAnchor a) {
    childAlignment_ = a;
    MarkDirty();
}

void LayoutGroup::OnEnable() { MarkDirty(); }
void LayoutGroup::OnDisable() { MarkDirty(); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : GetTransform().Children()) {
        GameObject& o = child->GetGameObject();
        if (!o.IsActiveInHierarchy()) continue;
        // Children without a RectTransform are passed over and take no slot.
        auto* rt = FindUiComponent<RectTransform>(o, kUiRectTransform);
        if (!rt) continue;
        auto* element = FindUiComponent<LayoutElement>(o, kUiLayoutElement);
        if (element && element->IgnoresLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

void LayoutGroup::PlaceChild(RectTransform& child, const UiRect& groupRect, const UiRect& slot) {
    Vec2 size = slot.Size();
    Vec2 pivot = child.Pivot();
    Vec2 pivotPos = slot.min + Vec2{pivot.x * size.x, pivot.y * size.y};
    Vec2 upperLeft{groupRect.min.x, groupRect.max.y};
    // Equal anchors span nothing, so the size delta is the full size. For a group rect (-100,-50)
    // to (100,50), a slot (-90,10) to (-50,40) and a centred pivot, the size is (40,30), the pivot
    // lands at (-70,25) and the anchored position is (30,-25).
    child.Set({0.0f, 1.0f}, {0.0f, 1.0f}, pivot, size, pivotPos - upperLeft);
}

Vec2 LayoutGroup::CurrentSize(const RectTransform& child, const UiRect& groupRect) {
    // Anchors 0 to 1 in a 200 wide group with a size delta of -20 give 180.
    Vec2 span = child.AnchorMax() - child.AnchorMin();
    Vec2 size = groupRect.Size();
    return Vec2{span.x * size.x, span.y * size.y} + child.SizeDelta();
}

UiRect LayoutGroup::OwnRect() const {
    auto* rt = FindUiComponent<RectTransform>(GetGameObject(), kUiRectTransform);
    return rt ? rt->Rect() : UiRect{};
}

} // namespace Platform
