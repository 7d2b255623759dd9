/*
 * Describes the component by its LocalizeMe fields, adding none.
 */
#include "framework/localization/LocalizeUIText.h"

namespace Tovanel::Framework {

void LocalizeUIText::Describe(Platform::Fields<LocalizeUIText>& f) { f.Base<LocalizeMe>(); }

} // namespace Tovanel::Framework
