/*
 * Builds, combines, interpolates and reads back rotations held as quaternions. The rotation
 * formulas assume unit length; Normalized restores it after rounding drift. RotateTowards measures
 * the gap with Angle and covers part of it with Slerp, and both treat q and -q as the same
 * rotation.
 */
#include "platform/engine/Quat.h"

#include <algorithm>
#include <cmath>

namespace Platform {

Quat Quat::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // Applied in the order z, x, y: q = qy * qx * qz.
    float hx = xDegrees * MathF::kDegToRad * 0.5f;
    float hy = yDegrees * MathF::kDegToRad * 0.5f;
    float hz = zDegrees * MathF::kDegToRad * 0.5f;
    Quat qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quat qy{0, std::sin(hy), 0, std::cos(hy)};
    Quat qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * MathF::kDegToRad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Vec3 Quat::EulerAngles() const {
    // Inverse of the z-x-y composition above.
    float sinX = 2.0f * (w * x - y * z);
    sinX = MathF::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.8 degrees of x = 90 or -90, y and z turn about the same axis, so only their
    // combination can be recovered. It all goes into y: Euler(90, 30, 10) reads back as about (90,
    // 20, 0).
    if (std::fabs(sinX) > 0.9999f) {
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * MathF::kRadToDeg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * MathF::kRadToDeg;
        ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * MathF::kRadToDeg;
        ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * MathF::kRadToDeg;
    }
    return {MathF::WrapDegrees(ex), MathF::WrapDegrees(ey), MathF::WrapDegrees(ez)};
}

Quat Quat::Normalized() const {
    float len = std::sqrt(x * x + y * y + z * z + w * w);
    // Too short to divide by, zero included.
    if (len < 1e-8f) return Identity();
    return {x / len, y / len, z / len, w / len};
}

float Quat::Angle(Quat a, Quat b) {
    // The cap keeps rounding from pushing d outside the domain of acos.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * MathF::kRadToDeg;
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = MathF::Clamp01(t);
    float d = Dot(a, b);
    // b and -b are the same rotation; flipping the sign takes the shorter arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) nears zero here and is a divisor below, so a tiny arc uses a renormalized
    // straight blend.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    // Avoids a division by zero and lands exactly on the target once Angle reports no gap, below
    // about 0.16 degrees.
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expands q * v * q^-1 for a unit q without building quaternions. For 90 degrees about z and v =
// (1, 0, 0), t * w adds (0, 1, 0) and the last cross product adds (-1, 0, 0), giving (0, 1, 0).
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.0f;
    return v + t * w + Vec3::Cross(u, t);
}

Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothSeconds, float deltaSeconds,
                      float maxSpeed) {
    return {MathF::SmoothDamp(current.x, target.x, velocity.x, smoothSeconds, deltaSeconds, maxSpeed),
            MathF::SmoothDamp(current.y, target.y, velocity.y, smoothSeconds, deltaSeconds, maxSpeed),
            MathF::SmoothDamp(current.z, target.z, velocity.z, smoothSeconds, deltaSeconds, maxSpeed)};
}

} // namespace Platform
