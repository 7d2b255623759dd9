/*
 * Binds the tutorial and the ordered level list to the field names used in the catalogue's content
 * record.
 */
#include "game/levels/AllLevelsObject.h"

#include "platform/content/Registration.h"

namespace Tovanel::ILVO {
void AllLevelsObject::Describe(Platform::Fields<AllLevelsObject>& f) {
    f.Field("tutorial", &AllLevelsObject::tutorial).Field("allLevels", &AllLevelsObject::allLevels);
}

} // namespace Tovanel::ILVO
