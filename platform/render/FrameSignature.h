/*
 * Breaks the values that decide a frame's pixels down into one run of 32-bit words, which the
 * chained Add calls append to and the defaulted comparison checks for equal length and content.
 * The words carry no type or name, so two frames compare meaningfully only when their values are
 * added in the same order.
 */
#pragma once

#include "platform/engine/Rgba.h"
#include "platform/engine/Vec2.h"
#include "platform/engine/Vec3.h"
#include "platform/render/DrawList.h"
#include "platform/render/Rect.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace Platform {

/// Everything that decides the pixels of a frame, word by word: two frames with equal
/// signatures draw the same picture. Compared exactly (no hash that two frames could share).
class FrameSignature {
public:
    void Clear() { words_.clear(); }
    FrameSignature& Add(std::uint64_t v) {
        words_.push_back(static_cast<std::uint32_t>(v));
        words_.push_back(static_cast<std::uint32_t>(v >> 32));
        return *this;
    }
    // Widened through uint32_t so that a negative value is not sign-extended: -1 becomes the words
    // 0xFFFFFFFF and 0.
    FrameSignature& Add(int v) { return Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    FrameSignature& Add(bool v) { return Add(v ? 1 : 0); }
    // Kept by bit pattern: 0.0f and -0.0f differ, while a NaN matches an identical NaN.
    FrameSignature& Add(float v) {
        words_.push_back(std::bit_cast<std::uint32_t>(v));
        return *this;
    }
    FrameSignature& Add(Vec2 v) { return Add(v.x).Add(v.y); }
    FrameSignature& Add(Vec3 v) { return Add(v.x).Add(v.y).Add(v.z); }
    FrameSignature& Add(const Rgba& c) { return Add(c.r).Add(c.g).Add(c.b).Add(c.a); }
    FrameSignature& Add(const Rect& r) { return Add(r.x).Add(r.y).Add(r.width).Add(r.height); }
    FrameSignature& Add(const DrawItem& item) {
        Add(item.space == DrawSpace::Screen).Add(item.texture ? item.texture->Id() : std::uint64_t{0});
        for (int c = 0; c < 4; ++c) Add(item.corners[c]).Add(item.uvs[c]).Add(item.colors[c]);
        // The flag goes in before the rectangle, so the words of a clip cannot be mistaken for
        // those of the next value.
        Add(item.clip.has_value());
        if (item.clip) Add(*item.clip);
        return *this;
    }
    friend bool operator==(const FrameSignature&, const FrameSignature&) = default;

private:
    std::vector<std::uint32_t> words_;
};

} // namespace Platform
