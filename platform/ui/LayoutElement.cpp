/*
 * Answers how large an object wants to be along one axis and stores the fixed values that can
 * override that answer. The setters only store and mark the layout dirty through UiSystem.
 * PreferredSize asks the object's components in a set order and takes the first answer that is
 * zero or more.
 */
#include "platform/ui/LayoutElement.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void LayoutElement::Describe(Fields<LayoutElement>& f) {
    f.Field("ignoreLayout", &LayoutElement::ignoreLayout_)
        .Field("preferredWidth", &LayoutElement::preferredWidth_)
        .Field("preferredHeight", &LayoutElement::preferredHeight_);
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    ignoreLayout_ = ignore;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

// A negative value gives that axis back to the other components. With (-1, 40), axis 0 falls
// through to the group or text, while axis 1 answers 40.
void LayoutElement::SetPreferredSize(float width, float height) {
    preferredWidth_ = width;
    preferredHeight_ = height;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

namespace LayoutUtility {

namespace {
// Only axis 0 means width; the width argument matters just for heights.
float Ask(ILayoutElement& e, int axis, float width) {
    return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(width);
}
bool Usable(const Component* c) { return c && c->IsEnabled(); }
} // namespace

float PreferredSize(GameObject& object, int axis, float width, float current) {
    auto* element = object.GetComponent<LayoutElement>();
    if (Usable(element)) {
        float v = Ask(*element, axis, width);
        if (v >= 0.0f) return v;
    }
    auto* group = object.GetComponent<LayoutGroup>();
    if (Usable(group)) {
        float v = Ask(*group, axis, width);
        if (v >= 0.0f) return v;
    }
    for (ILayoutElement* e : object.GetComponents<ILayoutElement>()) {
        auto* c = dynamic_cast<Component*>(e);
        // Skips the two already asked above.
        if (c == element || c == group || !Usable(c)) continue;
        float v = Ask(*e, axis, width);
        if (v >= 0.0f) return v;
    }
    return current;
}

} // namespace LayoutUtility
} // namespace Platform
