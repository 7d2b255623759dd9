/*
 * Provides a small 3D value type whose arithmetic works component by component. Normalized,
 * Distance and MoveTowards all build on Length, while Lerp limits t and leaves the blending to
 * LerpUnclamped.
 */
#pragma once

#include "platform/engine/Vec2.h"

#include <cmath>

namespace Platform {

/// A 3D float vector: world positions, scales and Euler angles in degrees.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    // Because z defaults to 0, two floats make a point in the z = 0 plane.
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0.0f) {} // NOLINT: implicit like the 2D/3D conversions game code expects

    static constexpr Vec3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 One() { return {1.0f, 1.0f, 1.0f}; }

    // Drops z, so converting the result back to Vec3 gives z = 0.
    [[nodiscard]] constexpr Vec2 XY() const { return {x, y}; }
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Has no check for zero: dividing by 0 gives infinities or NaN, which is why Normalized and
    // MoveTowards test the length first.
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    // Compares exactly, without a tolerance, so values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec3&) const = default;

    [[nodiscard]] float Length() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] Vec3 Normalized() const {
        float len = Length();
        // Very short vectors give zero, as dividing by a tiny length would magnify rounding noise
        // into an arbitrary direction.
        return len > 1e-5f ? *this / len : Zero();
    }
    [[nodiscard]] static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    [[nodiscard]] static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Swapping the arguments flips the sign: x cross y is (0, 0, 1), y cross x is (0, 0, -1).
    [[nodiscard]] static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    [[nodiscard]] static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    [[nodiscard]] static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) {
        return LerpUnclamped(a, b, t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
    }
    [[nodiscard]] static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float dist = d.Length();
        // Returning target itself avoids rounding error on arrival, and the zero test prevents a
        // division by 0 when maxDelta is negative. From the origin to (3, 4, 0) with maxDelta 1,
        // the distance is 5 and the result (0.6, 0.8, 0).
        if (dist <= maxDelta || dist == 0.0f) return target;
        return current + d / dist * maxDelta;
    }
    /// Critically damped spring towards target; velocity is kept by the caller between calls.
    /// smoothSeconds is roughly the time to reach the target; deltaSeconds the frame time.
    [[nodiscard]] static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothSeconds,
                                         float deltaSeconds, float maxSpeed = INFINITY);
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

} // namespace Platform
