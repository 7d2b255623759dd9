#pragma once

#include "platform/ui/LayoutGroup.h"

namespace Platform {

/// Stacks its children from the top down, spacing units apart, inside its padding. A
/// controlled width fills the row; a controlled height is the child's preferred height (a
/// text's wrapped height); uncontrolled sizes stay as the child has them. Force-expand shares
/// the free height among the children's slots. The whole column is placed by childAlignment.
class VerticalLayoutGroup final : public LayoutGroup {
public:
    static void Describe(Fields<VerticalLayoutGroup>& f);

    void ArrangeChildren(const UiRect& rect) override;
    [[nodiscard]] float PreferredWidth() override;
    [[nodiscard]] float PreferredHeight(float width) override;

    [[nodiscard]] float Spacing() const { return spacing_; }
    void SetSpacing(float spacing);
    void SetChildControl(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

private:
    /// Each child's (width, height) before force-expand, at the given inner width.
    [[nodiscard]] std::vector<Vec2> ChildSizes(const std::vector<RectTransform*>& children, const UiRect& rect,
                                               float innerWidth) const;

    float spacing_ = 0.0f;
    bool childControlWidth_ = true;
    bool childControlHeight_ = false;
    bool childForceExpandWidth_ = false;
    bool childForceExpandHeight_ = false;
};

} // namespace Platform
