#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/ui/UiRect.h"

namespace Platform {

class RectTransform;

/// Sizes its rect to the preferred size of its own content (a layout group's children, a
/// text) along the axes set to PreferredSize; the scroll view's content uses it to grow with
/// its list.
class ContentSizeFitter final : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };

    static void Describe(Fields<ContentSizeFitter>& f);

    void SetFit(FitMode horizontal, FitMode vertical);
    /// Used by the layout pass: drives the rect's size for the parent rect (in parent space).
    void Fit(RectTransform& rect, const UiRect& parentRect);

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

} // namespace Platform
