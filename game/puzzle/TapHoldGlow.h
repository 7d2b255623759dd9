#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Routine.h"

#include <utility>
#include <vector>

namespace Platform {
class Renderer;
class Transform;
} // namespace Platform

namespace Tovanel::ILVO {

/// The look of a piece that a tap picked up: every renderer of the piece and its children
/// breathes in a warm golden tint until the hold ends, when each gets its own colour back.
class TapHoldGlow {
public:
    /// Remembers the colours of piece's renderers and tints them; the routine keeps them pulsing
    /// and must run on the piece.
    [[nodiscard]] Platform::Routine Run(Platform::Transform& piece);
    /// Gives every renderer its remembered colour back.
    void Restore();

    /// The tint at t seconds into the hold (multiplied into each renderer's own colour).
    [[nodiscard]] static Platform::Rgba TintAt(float t);

private:
    void Apply(Platform::Rgba tint);

    std::vector<std::pair<Platform::Handle<Platform::Renderer>, Platform::Rgba>> colours;
};

} // namespace Tovanel::ILVO
