/*
 * Stacks the children from top to bottom inside the padding. ChildSizes serves both
 * ArrangeChildren, which places them, and PreferredHeight, which reports the room they need, so
 * the two work from the same size rules. The setters mark the group dirty so that the next query
 * lays out again.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/content/Registration.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Platform {

void VerticalLayoutGroup::Describe(Fields<VerticalLayoutGroup>& f) {
    f.Base<LayoutGroup>()
        .Field("spacing", &VerticalLayoutGroup::spacing_)
        .Field("childControlWidth", &VerticalLayoutGroup::childControlWidth_)
        .Field("childControlHeight", &VerticalLayoutGroup::childControlHeight_)
        .Field("childForceExpandWidth", &VerticalLayoutGroup::childForceExpandWidth_)
        .Field("childForceExpandHeight", &VerticalLayoutGroup::childForceExpandHeight_);
}

void VerticalLayoutGroup::SetSpacing(float spacing) {
    spacing_ = spacing;
    MarkDirty();
}

void VerticalLayoutGroup::SetChildControl(bool width, bool height) {
    childControlWidth_ = width;
    childControlHeight_ = height;
    MarkDirty();
}

void VerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    childForceExpandWidth_ = width;
    childForceExpandHeight_ = height;
    MarkDirty();
}

std::vector<Vec2> VerticalLayoutGroup::ChildSizes(const std::vector<RectTransform*>& children, const UiRect& rect,
                                                  float innerWidth) const {
    std::vector<Vec2> sizes;
    sizes.reserve(children.size());
    for (RectTransform* child : children) {
        Vec2 current = CurrentSize(*child, rect);
        // The width is settled first because the preferred height may depend on it, as with
        // wrapped text.
        float w = childControlWidth_ || childForceExpandWidth_ ? innerWidth : current.x;
        float h =
            childControlHeight_ ? LayoutUtility::PreferredSize(child->GetGameObject(), 1, w, current.y) : current.y;
        sizes.push_back({w, h});
    }
    return sizes;
}

void VerticalLayoutGroup::ArrangeChildren(const UiRect& rect) {
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) return;
    UiRect inner{{rect.min.x + padding_.left, rect.min.y + padding_.bottom},
                 {rect.max.x - padding_.right, rect.max.y - padding_.top}};
    std::vector<Vec2> sizes = ChildSizes(children, rect, inner.Width());
    auto n = static_cast<float>(children.size());
    // Spacing lies between children only, so n children have n - 1 gaps.
    float total = spacing_ * (n - 1.0f);
    for (Vec2 s : sizes) total += s.y;

    float extraPerSlot = 0.0f;
    if (childForceExpandHeight_ && total < inner.Height()) {
        // Heights 20 and 30 with spacing 10 total 60; an inner height of 100 leaves 40, so the
        // slots become 40 and 50.
        extraPerSlot = (inner.Height() - total) / n;
        total = inner.Height();
    }
    Vec2 align = AnchorFraction(childAlignment_);
    // The fraction is 1 at the top and 0 at the bottom. A total of 60 in 100, aligned to the
    // middle, starts 20 below the top; a total that is too large gives a negative remainder, and
    // middle alignment lets it stick out equally at both ends.
    float top = inner.max.y - (inner.Height() - total) * (1.0f - align.y);
    for (std::size_t i = 0; i < children.size(); ++i) {
        float slotH = sizes[i].y + extraPerSlot;
        // A controlled child fills its slot; any other keeps its height and is aligned within the
        // slot.
        float h = childControlHeight_ ? slotH : sizes[i].y;
        float w = sizes[i].x;
        float x = inner.min.x + (inner.Width() - w) * align.x;
        float y = top - (slotH - h) * (1.0f - align.y);
        PlaceChild(*children[i], rect, {{x, y - h}, {x + w, y}});
        // With y up, the next slot starts lower by the full slot, not by the child's height.
        top -= slotH + spacing_;
    }
}

float VerticalLayoutGroup::PreferredWidth() {
    UiRect rect = OwnRect();
    float widest = 0.0f;
    for (RectTransform* child : LayoutChildren()) {
        Vec2 current = CurrentSize(*child, rect);
        // Axis 0 asks for the width, axis 1 in ChildSizes for the height.
        widest = std::max(widest, LayoutUtility::PreferredSize(child->GetGameObject(), 0, current.x, current.x));
    }
    return padding_.left + padding_.right + widest;
}

float VerticalLayoutGroup::PreferredHeight(float width) {
    std::vector<RectTransform*> children = LayoutChildren();
    float total = padding_.top + padding_.bottom;
    // An empty group needs its padding alone; returning here also keeps size() - 1 below from
    // wrapping round.
    if (children.empty()) return total;
    float innerWidth = width - padding_.left - padding_.right;
    // Height added by force expansion is not counted, as it only shares out room left over.
    for (Vec2 s : ChildSizes(children, OwnRect(), innerWidth)) total += s.y;
    return total + spacing_ * static_cast<float>(children.size() - 1);
}

} // namespace Platform
