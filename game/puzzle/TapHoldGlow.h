#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Rgba.h"
#include "platform/engine/Routine.h"

#include <utility>
#include <vector>

namespace Platform {
class Renderer;
class SpriteRenderer;
class Transform;
} // namespace Platform

namespace Tovanel::ILVO {

/// The look of a piece that a tap picked up: a warm halo in the piece's own shape (a larger,
/// golden copy of its picture just behind it) breathes around it, and the piece and its children
/// take a light warm tint, until the hold ends and each renderer gets its own colour back.
class TapHoldGlow {
public:
    /// Remembers the colours of piece's renderers and tints them; the routine keeps them pulsing
    /// and must run on the piece. Without withHalo only the tint shows (a card, whose picture is
    /// a plain rectangle inside its frame).
    [[nodiscard]] Platform::Routine Run(Platform::Transform& piece, bool withHalo = true);
    /// Gives every renderer its remembered colour back.
    void Restore();

    /// The tint at t seconds into the hold (multiplied into each renderer's own colour).
    [[nodiscard]] static Platform::Rgba TintAt(float t);
    /// The halo's colour at t seconds (its alpha breathes).
    [[nodiscard]] static Platform::Rgba HaloAt(float t);

private:
    void Apply(Platform::Rgba tint);

    std::vector<std::pair<Platform::Handle<Platform::Renderer>, Platform::Rgba>> colours;
    Platform::Handle<Platform::SpriteRenderer> halo;
};

} // namespace Tovanel::ILVO
