/*
 * Registers the component without any content fields, as it has no settings.
 */
#include "platform/ui/BackFaceCulling.h"

#include "platform/content/Registration.h"

namespace Platform {
void BackFaceCulling::Describe(Fields<BackFaceCulling>&) {}

} // namespace Platform
