/*
 * Computes a fading sine offset and applies it to a piece frame by frame.
 */
#include "game/puzzle/PieceShake.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

#include <cmath>
#include <numbers>

namespace Tovanel::ILVO {

float PieceShake::OffsetAt(float t) {
    // The zero from kSeconds on makes the last step of Run take back whatever offset is still
    // applied. At t = 0.15 the fade is 0.5, which limits the swing to 0.03.
    if (t <= 0.0f || t >= kSeconds) return 0.0f;
    const float fade = 1.0f - t / kSeconds;
    return kAmplitude * fade * std::sin(2.0f * std::numbers::pi_v<float> * kTremblesPerSecond * t);
}

Platform::Routine PieceShake::Run(Platform::Transform& piece) {
    float t = 0.0f;
    float applied = 0.0f;
    while (t < kSeconds) {
        co_await Platform::NextFrame{};
        t += Platform::Engine::Current().GetTime().DeltaSeconds();
        const float offset = OffsetAt(t);
        piece.Translate(Platform::Vec3(offset - applied, 0.0f, 0.0f));
        applied = offset;
    }
}

} // namespace Tovanel::ILVO
