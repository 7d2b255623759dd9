#pragma once

#include "platform/engine/Routine.h"

namespace Platform {
class Transform;
}

namespace Tovanel::ILVO {

/// How a piece that cannot move yet answers a touch: it trembles sideways in place for a
/// moment and ends exactly where it was. The offset is added and taken back step by step, so a
/// glide or a listener moving the piece at the same time keeps its own movement.
struct PieceShake {
    static constexpr float kSeconds = 0.3f;
    /// World units at the start; the tremble dies away to nothing.
    static constexpr float kAmplitude = 0.06f;
    static constexpr float kTremblesPerSecond = 14.0f;

    /// The sideways offset at time t (seconds) of the shake; 0 from kSeconds on.
    [[nodiscard]] static float OffsetAt(float t);
    /// The routine moving piece; the piece's owner starts it and ends it with the piece.
    [[nodiscard]] static Platform::Routine Run(Platform::Transform& piece);
};

} // namespace Tovanel::ILVO
