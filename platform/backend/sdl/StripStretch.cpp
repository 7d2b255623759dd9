/*
 * Resamples a 32-bit picture bilinearly in integer arithmetic, one band of target rows per call.
 * AxisFor turns a pair of lengths into a start and a step, Sample turns a target index into a
 * source index and a weight, and Mix blends the four pixels around that point. Nothing is kept
 * between calls: both axes come from the full surface sizes, so a row gets the same result
 * whichever band it is drawn in.
 */
#include "platform/backend/sdl/StripStretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Platform {

namespace {

// SDL's fixed point: 16 bits of fraction for positions, 7 for the weights.
constexpr int kPrecision = 7;
constexpr int kFracOne = 1 << kPrecision;
constexpr std::int64_t kOne = std::int64_t{1} << 16;

struct Axis {
    std::int64_t start = 0;
    std::int64_t step = 0;
    int sourceCount = 0;
};

// From 4 source pixels to 8 target pixels, step is 32768 (0.5) and start is -16384 (-0.25): the
// first target centre lies before the first source centre.
Axis AxisFor(int sourceCount, int targetCount) {
    Axis axis;
    axis.sourceCount = sourceCount;
    axis.step = static_cast<std::int32_t>((static_cast<std::uint32_t>(sourceCount) << 16) / targetCount);
    // The first target pixel's centre in source coordinates, rounded as SDL rounds it.
    const std::int64_t half = kOne / 2;
    const std::int64_t centre = axis.step * (half >> 16) + ((axis.step * (half & 0xFFFF) + 0x8000) >> 16);
    axis.start = centre - half;
    return axis;
}

// The source index and weight of the far neighbour for target pixel i (SDL pads both edges).
void Sample(const Axis& axis, int i, int& index, int& frac) {
    const std::int64_t at = axis.start + axis.step * i;
    // Tested before the unsigned casts below, which would turn a negative position into a huge
    // index.
    if (at < 0) {
        index = 0;
        frac = 0;
        return;
    }
    index = static_cast<int>(static_cast<std::uint32_t>(at) >> 16);
    frac = static_cast<int>((static_cast<std::uint32_t>(at) >> (16 - kPrecision)) & (kFracOne - 1));
    // Mix reads index + 1 as well, so the index stops at sourceCount - 2 and the full weight of
    // 128 selects the last pixel. From 4 to 8, target pixel 7 lands at 3.25 and becomes index 2
    // with weight 128.
    if (index > axis.sourceCount - 2) {
        index = axis.sourceCount - 2;
        frac = kFracOne;
    }
}

// Both directions' weights are applied before one rounding, as SDL's vector path does.
std::uint32_t Mix(const std::uint32_t* top, const std::uint32_t* bottom, int column, int fracW, int fracH) {
    // The two weights of a direction add up to 128, so a channel's sum is at most 255 * 128 * 128;
    // that fits in 32 bits, and the shift by 14 brings it back to 0-255.
    const std::uint32_t w1 = kFracOne - fracW, w0 = fracW, h1 = kFracOne - fracH, h0 = fracH;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t left = h1 * (top[column] >> shift & 0xFF) + h0 * (bottom[column] >> shift & 0xFF);
        const std::uint32_t right = h1 * (top[column + 1] >> shift & 0xFF) + h0 * (bottom[column + 1] >> shift & 0xFF);
        out |= ((w1 * left + w0 * right) >> (2 * kPrecision) & 0xFF) << shift;
    }
    return out;
}

} // namespace

bool StretchRowsLinear(const SDL_Surface* from, SDL_Surface* to, int firstRow, int endRow) {
    if (!from || !to || from->format->BytesPerPixel != 4 || to->format->BytesPerPixel != 4 ||
        from->format->format != to->format->format || from->w < 2 || from->h < 2 || to->w < 1 || to->h < 1) {
        return false;
    }
    // A range that is empty after clamping writes nothing and still returns true.
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, to->h);
    const Axis across = AxisFor(from->w, to->w);
    const Axis down = AxisFor(from->h, to->h);
    const auto* source = static_cast<const std::uint8_t*>(from->pixels);
    for (int y = firstRow; y < endRow; ++y) {
        int row = 0, fracH = 0;
        // SDL pads the top and bottom by repeating the edge row, unweighted.
        const std::int64_t at = down.start + down.step * y;
        const bool padded = at < 0 || (static_cast<std::uint32_t>(at) >> 16) > static_cast<std::uint32_t>(from->h - 2);
        if (padded) {
            row = at < 0 ? 0 : from->h - 1;
        } else {
            Sample(down, y, row, fracH);
        }
        const auto* top = reinterpret_cast<const std::uint32_t*>(source + static_cast<std::size_t>(row) * from->pitch);
        // The last source row has no row below it, so a padded row is blended with itself.
        const auto* bottom =
            padded ? top
                   : reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(top) + from->pitch);
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) +
                                                     static_cast<std::size_t>(y) * to->pitch);
        for (int x = 0; x < to->w; ++x) {
            int column = 0, fracW = 0;
            Sample(across, x, column, fracW);
            out[x] = Mix(top, bottom, column, fracW, fracH);
        }
    }
    return true;
}

} // namespace Platform
