/*
 * Converts a wanted size into a rect's size delta: the parent's size and the anchors give the span
 * the rect already has, and the delta makes up the difference.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void ContentSizeFitter::Describe(Fields<ContentSizeFitter>& f) {
    f.Field("horizontalFit", &ContentSizeFitter::horizontal_).Field("verticalFit", &ContentSizeFitter::vertical_);
}

void ContentSizeFitter::SetFit(FitMode horizontal, FitMode vertical) {
    horizontal_ = horizontal;
    vertical_ = vertical;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

void ContentSizeFitter::Fit(RectTransform& rect, const UiRect& parentRect) {
    Vec2 parentSize = parentRect.Size();
    Vec2 span = rect.AnchorMax() - rect.AnchorMin();
    Vec2 anchored{span.x * parentSize.x, span.y * parentSize.y};
    Vec2 size = anchored + rect.SizeDelta();
    if (horizontal_ == FitMode::PreferredSize)
        size.x = LayoutUtility::PreferredSize(GetGameObject(), 0, size.x, size.x);
    // Height comes after width because it is asked for at the width just settled.
    if (vertical_ == FitMode::PreferredSize) size.y = LayoutUtility::PreferredSize(GetGameObject(), 1, size.x, size.y);
    // Anchors spanning 300 units and a wanted width of 400 leave a delta of 100.
    rect.SetSizeDelta(size - anchored);
}

} // namespace Platform
