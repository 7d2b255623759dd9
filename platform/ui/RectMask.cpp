/*
 * Marks the layout dirty when the mask is enabled or disabled; neither hook does any clipping
 * itself.
 */
#include "platform/ui/RectMask.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSystem.h"

namespace Platform {

void RectMask::OnEnable() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }
void RectMask::OnDisable() { GetEngine().Service<UiSystem>().MarkLayoutDirty(); }

} // namespace Platform
