#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"

namespace Platform {

/// Clips the drawing and the pointer hits of everything below its object to its rect (the
/// screen-aligned bounds of it), as a scroll view's viewport does with its list.
class RectMask final : public Component {
public:
    static void Describe(Fields<RectMask>&) {}
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace Platform
