#include "platform/ui/BackFaceCulling.h"

#include "platform/content/Registration.h"

namespace Platform {
namespace {
const ComponentRegistration<BackFaceCulling> kReg("BackFaceCulling");
} // namespace

void BackFaceCulling::Describe(Fields<BackFaceCulling>&) {}

} // namespace Platform
