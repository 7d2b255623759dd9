#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

/// Shrinks an RGBA picture (straight alpha, rows from the top) fed one row at a time: every
/// output pixel is the average of the source area it covers, fractions of pixels at its edges
/// included, weighted by alpha so that clear pixels lend no colour to the edges of a cut-out.
/// Only the output and two rows of sums are held, never the whole source.
class AreaReducer {
public:
    /// To a size no larger than the source on either side (a larger side is taken as the source's).
    AreaReducer(int sourceWidth, int sourceHeight, int width, int height);

    /// The next source row (sourceWidth * 4 bytes); rows past the last are ignored.
    void AddRow(const std::uint8_t* rgba);
    [[nodiscard]] bool IsComplete() const { return nextSourceRow_ >= sourceHeight_; }
    [[nodiscard]] int Width() const { return width_; }
    [[nodiscard]] int Height() const { return height_; }
    /// The reduced pixels (Width() * Height() * 4 bytes), complete once every row was added.
    [[nodiscard]] std::vector<std::uint8_t>& Pixels() { return out_; }

private:
    // One source column's share of (at most) two output columns.
    struct ColumnShare {
        int column = 0;
        float first = 0.0f; // into column
        float second = 0.0f; // into column + 1
    };
    void FinishRow(int row, std::vector<float>& sums);

    int sourceWidth_;
    int sourceHeight_;
    int width_;
    int height_;
    double rowsPerOutput_;
    int nextSourceRow_ = 0;
    int pendingRow_ = 0; // the output row sumsA_ belongs to
    std::vector<ColumnShare> columns_;
    std::vector<float> line_; // the current source row reduced across, premultiplied
    std::vector<float> sumsA_; // output row pendingRow_
    std::vector<float> sumsB_; // output row pendingRow_ + 1
    std::vector<std::uint8_t> out_;
};

} // namespace Platform
