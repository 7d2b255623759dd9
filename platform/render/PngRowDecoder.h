#pragma once

#include "platform/render/Image.h"
#include "platform/render/ReducedPicture.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace Platform {

/// Decodes one PNG file a few rows at a time, so that a large picture can be spread over several
/// frames where it cannot go to a worker thread. The picture is the same RGBA, pixel for pixel,
/// as ImageDecoder::DecodeFile gives (DecodePngReduced for a reduced size); a file whose colours
/// need converting (16 bits a channel, its own gamma or colour profile) is decoded whole, by
/// those, in its first step.
class PngRowDecoder {
public:
    explicit PngRowDecoder(std::filesystem::path file, PictureSize size = {});
    ~PngRowDecoder();
    PngRowDecoder(const PngRowDecoder&) = delete;
    PngRowDecoder& operator=(const PngRowDecoder&) = delete;

    /// Decodes rows until the budget is spent, at least one; true once the picture is finished
    /// or has failed.
    bool Step(std::chrono::steady_clock::duration budget);
    /// Decodes what is left at once.
    void Finish() { (void)Step(std::chrono::steady_clock::duration::max()); }
    [[nodiscard]] bool Done() const { return done_; }
    /// Rows decoded so far, and all there are to decode (interlaced pictures count every pass).
    [[nodiscard]] long RowsDecoded() const { return rowsDecoded_; }
    [[nodiscard]] long RowsInAll() const { return rowsInAll_; }
    /// The finished picture, handed over once; nullptr with `error` naming the file when it failed.
    [[nodiscard]] std::shared_ptr<Image> Take(std::string& error);

private:
    struct Reader;
    bool Begin();
    void Fail(const std::string& why);

    std::filesystem::path file_;
    PictureSize size_;
    std::unique_ptr<Reader> reader_;
    std::shared_ptr<Image> image_;
    std::string error_;
    long rowsDecoded_ = 0;
    long rowsInAll_ = 0;
    bool begun_ = false;
    bool done_ = false;
};

} // namespace Platform
