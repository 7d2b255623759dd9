#pragma once

#include <cmath>
#include <concepts>
#include <numbers>

namespace Platform {

/// Scalar helpers the game uses for angles and blending.
namespace MathF {
inline constexpr float kPi = std::numbers::pi_v<float>;
/// Degrees to radians and back, in the precision of the argument.
template <std::floating_point T>
[[nodiscard]] constexpr T Radians(T degrees) {
    return degrees * (std::numbers::pi_v<T> / T{180});
}
template <std::floating_point T>
[[nodiscard]] constexpr T Degrees(T radians) {
    return radians * (T{180} / std::numbers::pi_v<T>);
}
/// The factors themselves, for float angles.
inline constexpr float kDegToRad = Radians(1.0f);
inline constexpr float kRadToDeg = Degrees(1.0f);
[[nodiscard]] constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
[[nodiscard]] constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
[[nodiscard]] float MoveTowards(float current, float target, float maxDelta);
/// Difference between two angles in degrees, in (-180, 180].
[[nodiscard]] float DeltaAngle(float currentDegrees, float targetDegrees);
/// The angle wrapped into [0, 360).
[[nodiscard]] float WrapDegrees(float degrees);
/// Critically damped spring of one value; velocity is kept by the caller between calls.
[[nodiscard]] float SmoothDamp(float current, float target, float& velocity, float smoothSeconds, float deltaSeconds,
                               float maxSpeed = INFINITY);
/// SmoothDamp for angles in degrees, taking the short way round.
[[nodiscard]] float SmoothDampAngle(float current, float target, float& velocity, float smoothSeconds,
                                    float deltaSeconds, float maxSpeed = INFINITY);
[[nodiscard]] bool Approximately(float a, float b);
} // namespace MathF

} // namespace Platform
