/*
 * Keeps a canvas listed with the UiSystem while it is enabled, and requests a new layout when its
 * sort order really changes.
 */
#include "platform/ui/Canvas.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void Canvas::Describe(Fields<Canvas>& f) { f.Field("sortOrder", &Canvas::sortOrder_); }

void Canvas::SetSortOrder(int order) {
    if (order == sortOrder_) return;
    sortOrder_ = order;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

bool Canvas::IsNested() const {
    // The search starts at the parent because one starting here could find this canvas itself. An
    // object without a parent is not nested.
    Transform* parent = GetTransform().Parent();
    return parent && parent->GetGameObject().GetComponentInParent<Canvas>() != nullptr;
}

void Canvas::OnEnable() { GetEngine().Service<UiSystem>().AddCanvas(*this); }
void Canvas::OnDisable() { GetEngine().Service<UiSystem>().RemoveCanvas(*this); }

} // namespace Platform
