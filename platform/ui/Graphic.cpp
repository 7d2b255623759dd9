/*
 * Gives content the colour and raycast fields that drawn elements share, and marks the layout
 * dirty whenever one is enabled or disabled.
 */
#include "platform/ui/Graphic.h"

#include "platform/engine/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Graphic::Describe(Fields<Graphic>& f) {
    f.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::OnEnable() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }
void Graphic::OnDisable() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }

} // namespace Platform
