/*
 * Holds a colour as four floats, with tinting, blending and conversion to bytes. Construction and
 * multiplication do not clamp, so channels can leave 0..1 until ToByte limits them.
 */
#pragma once

#include <cstdint>

namespace Platform {

/// A colour with float channels in 0..1.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Rgba White() { return {1, 1, 1, 1}; }
    static constexpr Rgba Black() { return {0, 0, 0, 1}; }
    static constexpr Rgba Clear() { return {0, 0, 0, 0}; }

    constexpr bool operator==(const Rgba&) const = default;
    // Tints channel by channel, alpha included: White leaves a colour unchanged and Clear gives
    // Clear.
    constexpr Rgba operator*(Rgba o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }

    /// Channel-wise interpolation with t clamped to [0, 1].
    [[nodiscard]] static constexpr Rgba Lerp(Rgba x, Rgba y, float t) {
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// 8-bit channel value, rounded and clamped.
    [[nodiscard]] static constexpr std::uint8_t ToByte(float channel) {
        float c = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 becomes 127.5, then 128.
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f); // NOLINT(bugprone-incorrect-roundings): c >= 0
    }
};

} // namespace Platform
