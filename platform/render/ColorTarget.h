#pragma once

#include "platform/engine/Rgba.h"

namespace Platform {

/// Anything with a tint that animators and faders may drive: world renderers and
/// user-interface graphics implement it.
class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    [[nodiscard]] virtual Rgba GetColor() const = 0;
    virtual void SetColor(Rgba colour) = 0;
};

} // namespace Platform
