#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Platform {

class GameObject;

/// Something with a size of its own that layout groups and content size fitters ask for
/// (a text's wrapped height, a layout group's content, a LayoutElement's fixed values).
/// A negative answer means "no preference".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    [[nodiscard]] virtual float PreferredWidth() = 0;
    /// The preferred height when laid out at the given width.
    [[nodiscard]] virtual float PreferredHeight(float width) = 0;
};

/// Overrides the preferred size of its object for layout groups, or keeps the object out of
/// its parent's layout altogether.
class LayoutElement final : public Component, public ILayoutElement {
public:
    static void Describe(Fields<LayoutElement>& f);

    [[nodiscard]] bool IgnoresLayout() const { return ignoreLayout_; }
    void SetIgnoreLayout(bool ignore);
    void SetPreferredSize(float width, float height);
    [[nodiscard]] float PreferredWidth() override { return preferredWidth_; }
    [[nodiscard]] float PreferredHeight(float) override { return preferredHeight_; }

private:
    bool ignoreLayout_ = false;
    float preferredWidth_ = -1.0f;
    float preferredHeight_ = -1.0f;
};

namespace LayoutUtility {
/// The preferred size of an object along one axis (0 width, 1 height): the first answer of a
/// LayoutElement, a layout group, then any other layout element (a text) on it, else current.
[[nodiscard]] float PreferredSize(GameObject& object, int axis, float width, float current);
} // namespace LayoutUtility

} // namespace Platform
