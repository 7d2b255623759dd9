#pragma once

#include "platform/engine/MathF.h"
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

} // namespace Platform
