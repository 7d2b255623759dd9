#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/UiRect.h"

#include <vector>

namespace Platform {

class RectTransform;

/// Space kept free inside a layout group's rect, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    static void Describe(Fields<RectOffset>& f);
};

/// Base of the layout groups: during the layout pass it places its active children that have a
/// RectTransform (and no LayoutElement asking to be ignored), in sibling order, by driving
/// their anchors (to its upper-left corner), size and position. Code that sets those values
/// on a laid-out child sees them replaced at the next layout.
class LayoutGroup : public Component, public ILayoutElement {
public:
    static void Describe(Fields<LayoutGroup>& f);

    /// Places the children inside rect (the group's own rect, in its own space).
    virtual void ArrangeChildren(const UiRect& rect) = 0;

    [[nodiscard]] const RectOffset& Padding() const { return padding_; }
    void SetPadding(RectOffset p);
    [[nodiscard]] TextAnchor ChildAlignment() const { return childAlignment_; }
    void SetChildAlignment(TextAnchor a);

    void OnEnable() override;
    void OnDisable() override;

protected:
    /// The children the group lays out, in sibling order.
    [[nodiscard]] std::vector<RectTransform*> LayoutChildren() const;
    /// Drives a child into the slot (in the group's own space) whose group rect is given.
    static void PlaceChild(RectTransform& child, const UiRect& groupRect, const UiRect& slot);
    /// The size the child has under its current anchors inside the group rect.
    [[nodiscard]] static Vec2 CurrentSize(const RectTransform& child, const UiRect& groupRect);
    /// The group's own rect as of the latest layout.
    [[nodiscard]] UiRect OwnRect() const;
    void MarkDirty();

    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

} // namespace Platform
