/*
 * Averages source pixels into a smaller picture in a single pass. The constructor works out once
 * how each source column splits between neighbouring output columns; AddRow reduces a row across
 * with that table, then splits it down between two running rows of sums. When an output row's
 * lower edge is reached, FinishRow turns its sums into bytes. Rows must come in order from the
 * top, because a counter alone decides which output row they feed.
 */
#include "platform/render/AreaReducer.h"

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {
// Boundaries between output pixels are sums of fractions; this much is taken as on the line.
constexpr double kOnTheLine = 1e-6;

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }
} // namespace

AreaReducer::AreaReducer(int sourceWidth, int sourceHeight, int width, int height)
    : sourceWidth_(std::max(1, sourceWidth)), sourceHeight_(std::max(1, sourceHeight)),
      width_(std::clamp(width, 1, sourceWidth_)), height_(std::clamp(height, 1, sourceHeight_)),
      rowsPerOutput_(static_cast<double>(sourceHeight_) / height_) {
    const double columnsPerOutput = static_cast<double>(sourceWidth_) / width_;
    columns_.resize(static_cast<std::size_t>(sourceWidth_));
    for (int x = 0; x < sourceWidth_; ++x) {
        ColumnShare& share = columns_[static_cast<std::size_t>(x)];
        // Going from 5 columns to 2, an output column spans 2.5: x = 2 gives column 0 with shares
        // 0.5 and 0.5, x = 3 gives column 1 with share 1.
        share.column = std::min(width_ - 1, static_cast<int>((x + kOnTheLine) / columnsPerOutput));
        const double end = (share.column + 1) * columnsPerOutput;
        share.first = static_cast<float>(std::min(1.0, end - x));
        // The last output column has no right neighbour; a share left over from rounding would
        // make AddRow write past the end of line_.
        share.second = share.column + 1 < width_ ? 1.0f - share.first : 0.0f;
    }
    const std::size_t sums = static_cast<std::size_t>(width_) * 4;
    line_.assign(sums, 0.0f);
    sumsA_.assign(sums, 0.0f);
    sumsB_.assign(sums, 0.0f);
    out_.assign(sums * static_cast<std::size_t>(height_), 0);
}

void AreaReducer::AddRow(const std::uint8_t* rgba) {
    if (IsComplete()) return;
    std::fill(line_.begin(), line_.end(), 0.0f);
    for (int x = 0; x < sourceWidth_; ++x) {
        const std::uint8_t* p = rgba + static_cast<std::size_t>(x) * 4;
        const float a = p[3];
        const ColumnShare& share = columns_[static_cast<std::size_t>(x)];
        float* to = &line_[static_cast<std::size_t>(share.column) * 4];
        const float w = share.first * a;
        to[0] += w * p[0];
        to[1] += w * p[1];
        to[2] += w * p[2];
        to[3] += w;
        if (share.second > 0.0f) {
            const float v = share.second * a;
            to[4] += v * p[0];
            to[5] += v * p[1];
            to[6] += v * p[2];
            to[7] += v;
        }
    }
    const int y = nextSourceRow_++;
    const double end = (pendingRow_ + 1) * rowsPerOutput_;
    const auto first = static_cast<float>(std::min(1.0, end - y));
    const float second = 1.0f - first;
    for (std::size_t i = 0; i < line_.size(); ++i) {
        sumsA_[i] += line_[i] * first;
        sumsB_[i] += line_[i] * second;
    }
    // The pending output row is complete once the source rows reach its lower edge.
    while (pendingRow_ < height_ && (pendingRow_ + 1) * rowsPerOutput_ <= nextSourceRow_ + kOnTheLine) {
        FinishRow(pendingRow_, sumsA_);
        // sumsB_ already holds the next output row's part of this source row, so it becomes the
        // pending row, and the finished sums are cleared for reuse.
        std::swap(sumsA_, sumsB_);
        std::fill(sumsB_.begin(), sumsB_.end(), 0.0f);
        ++pendingRow_;
    }
}

void AreaReducer::FinishRow(int row, std::vector<float>& sums) {
    const auto area = static_cast<float>(rowsPerOutput_ * sourceWidth_ / width_);
    std::uint8_t* out = &out_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) * 4];
    for (int x = 0; x < width_; ++x) {
        const float* s = &sums[static_cast<std::size_t>(x) * 4];
        std::uint8_t* p = out + static_cast<std::size_t>(x) * 4;
        // Nothing but clear pixels: there is no alpha to divide by, so the pixel is written as
        // transparent black.
        if (s[3] <= 0.0f) {
            p[0] = p[1] = p[2] = p[3] = 0;
            continue;
        }
        p[0] = ToByte(s[0] / s[3]);
        p[1] = ToByte(s[1] / s[3]);
        p[2] = ToByte(s[2] / s[3]);
        // Colour is divided by the summed alpha, alpha by the covered area: an opaque red and a
        // clear pixel merged into one keep red 255 and get alpha 128.
        p[3] = ToByte(s[3] / area);
    }
}

} // namespace Platform
