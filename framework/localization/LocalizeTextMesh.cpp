/*
 * Describes the component by its LocalizeMe fields, adding none.
 */
#include "framework/localization/LocalizeTextMesh.h"

namespace Tovanel::Framework {

void LocalizeTextMesh::Describe(Platform::Fields<LocalizeTextMesh>& f) { f.Base<LocalizeMe>(); }

} // namespace Tovanel::Framework
