#pragma once

#include "platform/engine/Vec3.h"

namespace Platform {

/// A unit quaternion rotation. Euler angles are in degrees, applied z, then x, then y.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    /// Rotation from Euler angles in degrees.
    [[nodiscard]] static Quat Euler(float xDegrees, float yDegrees, float zDegrees);
    [[nodiscard]] static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    /// Rotation about the z axis (the only one a 2D scene turns about).
    [[nodiscard]] static Quat AboutZ(float degrees) { return Euler(0.0f, 0.0f, degrees); }
    [[nodiscard]] static Quat AngleAxis(float degrees, Vec3 axis);
    /// Euler angles in degrees, each in [0, 360).
    [[nodiscard]] Vec3 EulerAngles() const;
    [[nodiscard]] Quat Inverse() const { return {-x, -y, -z, w}; }
    [[nodiscard]] Quat Normalized() const;
    [[nodiscard]] static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    /// The angle in degrees between two rotations, in [0, 180].
    [[nodiscard]] static float Angle(Quat a, Quat b);
    /// Spherical interpolation with t clamped to [0, 1].
    [[nodiscard]] static Quat Slerp(Quat a, Quat b, float t);
    /// Turns from towards to by at most maxDegrees.
    [[nodiscard]] static Quat RotateTowards(Quat from, Quat to, float maxDegrees);

    Quat operator*(Quat o) const;
    Vec3 operator*(Vec3 v) const;
    bool operator==(const Quat&) const = default;
};

/// Scalar helpers the game uses for angles and blending.
namespace MathF {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;
[[nodiscard]] constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
[[nodiscard]] constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
[[nodiscard]] constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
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
