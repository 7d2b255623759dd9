#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Platform {

/// Marks one face of a two-sided control (a card): while the object is seen from behind or
/// edge-on (turned past 90 degrees about its x or y axis, so its flattened rect is mirrored),
/// neither it nor anything below it is drawn or hit by pointers. The objects stay active.
class BackFaceCulling final : public Component {
public:
    static void Describe(Fields<BackFaceCulling>& f);
};

} // namespace Platform
