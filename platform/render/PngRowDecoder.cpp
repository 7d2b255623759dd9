/*
 * Turns one PNG file into an RGBA picture in slices, each call to Step reading rows until its time
 * budget runs out. The first Step runs Begin, which loads the file into memory, checks the header
 * and sets up the conversion; later calls carry on from rowsDecoded_. All libpng state lives in a
 * Reader that exists only while decoding is under way. Success, failure and the handover to
 * another decoder all release it and set done_, after which Step returns true without working and
 * Take yields the picture or the message.
 */
#include "platform/render/PngRowDecoder.h"

#include "platform/render/AreaReducer.h"
#include "platform/render/ImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <png.h>
#include <system_error>
#include <utility>
#include <vector>

namespace Platform {

using Clock = std::chrono::steady_clock;

namespace {

// The file's bytes, which libpng reads from memory.
struct Source {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;
};

} // namespace

// libpng keeps raw pointers to message and source, so a Reader must stay at one address for as
// long as png lives; it is held through a unique_ptr and not moved.
struct PngRowDecoder::Reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Source source;
    // The whole picture, or (reduced and not interlaced) the row being read.
    std::vector<std::uint8_t> pixels;
    std::unique_ptr<AreaReducer> reducer; // for a reduced size
    bool interlaced = false;
    std::size_t rowBytes = 0;
    int width = 0;
    int height = 0;
    char message[256] = {};
    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

namespace {

// libpng reports errors by jumping back to the last setjmp; the functions that set one below
// hold nothing that needs destroying, so the jump skips no destructor.
void OnError(png_structp png, png_const_charp message) {
    // The error pointer is Reader::message, whose size the 256 below has to match.
    auto* reader = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(reader, 256, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

void ReadBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // Since at never passes the size, this subtraction cannot wrap, whereas at + count could.
    // png_error does not return, so the copy is never reached with too few bytes.
    if (count > source->bytes.size() - source->at) png_error(png, "the file ends too early");
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

bool ReadInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    return true;
}

// The same RGBA, 8 bits a channel, that the simplified reader gives for a picture in sRGB.
bool SetUpRgba(png_structp png, png_infop info, int& passes) {
    // A jump target is valid only while the function that set it is running, so each group of
    // libpng calls that can fail needs its own setjmp.
    if (setjmp(png_jmpbuf(png))) return false;
    const int colour = png_get_color_type(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Only pixels still without alpha get the 0xFF byte; transparency expanded from tRNS above is
    // kept.
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // 7 for an interlaced file, otherwise 1. It must be asked before png_read_update_info, which
    // fixes the row layout.
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

bool ReadRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_row(png, row, nullptr);
    return true;
}

bool ReadEnd(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_end(png, info);
    return true;
}

// Colours the simplified reader converts (linear 16-bit samples, a gamma or colour space of the
// file's own); such files are left to it.
bool NeedsColourConversion(png_structp png, png_infop info) {
    return png_get_bit_depth(png, info) == 16 || png_get_valid(png, info, PNG_INFO_gAMA) != 0 ||
           png_get_valid(png, info, PNG_INFO_cHRM) != 0 || png_get_valid(png, info, PNG_INFO_iCCP) != 0;
}

} // namespace

PngRowDecoder::PngRowDecoder(std::filesystem::path file, PictureSize size) : file_(std::move(file)), size_(size) {}

PngRowDecoder::~PngRowDecoder() = default;

void PngRowDecoder::Fail(const std::string& why) {
    // Callers build the text from the Reader's message, so it has to be copied before the reset.
    // References into the Reader dangle afterwards, hence callers return at once.
    error_ = file_.string() + ": " + why;
    reader_.reset();
    done_ = true;
}

// False means there are no rows to step through: either it failed, or the picture was already
// decoded whole. done_ is set in both cases.
bool PngRowDecoder::Begin() {
    begun_ = true;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) {
        Fail("missing PNG file");
        return false;
    }
    reader_ = std::make_unique<Reader>();
    Reader& r = *reader_;
    {
        std::ifstream in(file_, std::ios::binary);
        r.source.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r.message, OnError, OnWarning);
    r.info = r.png ? png_create_info_struct(r.png) : nullptr;
    if (!r.info) {
        Fail("not a readable PNG (out of memory)");
        return false;
    }
    png_set_read_fn(r.png, &r.source, ReadBytes);
    if (!ReadInfo(r.png, r.info)) {
        Fail(std::string("not a readable PNG (") + r.message + ")");
        return false;
    }
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    // Refused from the header, before a pixel buffer is allocated.
    if (std::string problem = PictureSizeProblem(width, height); !problem.empty()) {
        Fail(problem);
        return false;
    }
    if (NeedsColourConversion(r.png, r.info)) {
        // Frees the loaded bytes before the other decoder opens the file.
        reader_.reset();
        image_ = size_.IsFull() ? ImageDecoder::DecodeFile(file_, error_) : DecodePngReduced(file_, size_, error_);
        rowsDecoded_ = rowsInAll_ = height;
        done_ = true;
        return false;
    }
    int passes = 1;
    if (!SetUpRgba(r.png, r.info, passes)) {
        Fail(std::string("not a readable PNG (") + r.message + ")");
        return false;
    }
    r.width = static_cast<int>(width);
    r.height = static_cast<int>(height);
    r.rowBytes = png_get_rowbytes(r.png, r.info);
    if (r.rowBytes != std::size_t{width} * 4) {
        Fail("not a readable PNG (unexpected row layout)");
        return false;
    }
    r.interlaced = passes > 1;
    if (!size_.IsFull()) {
        r.reducer = std::make_unique<AreaReducer>(r.width, r.height, size_.width, size_.height);
    }
    // An interlaced picture is only whole after its last pass; a reduced one is otherwise taken
    // in a row at a time.
    r.pixels.resize(r.reducer && !r.interlaced ? r.rowBytes : r.rowBytes * height);
    // An interlaced picture of 100 rows counts 700 reads.
    rowsInAll_ = static_cast<long>(height) * passes;
    return true;
}

bool PngRowDecoder::Step(Clock::duration budget) {
    if (done_) return true;
    if (!begun_) {
        const auto started = Clock::now();
        if (!Begin()) return true;
        budget -= std::min(budget, Clock::now() - started);
    }
    const auto now = Clock::now();
    // Finish passes the largest duration, and adding that to now would overflow, so the deadline
    // is capped.
    const auto until = budget >= Clock::time_point::max() - now ? Clock::time_point::max() : now + budget;
    Reader& r = *reader_;
    const bool oneRow = r.reducer && !r.interlaced;
    // The clock is read only after every eighth row, so a call with no budget left still decodes
    // eight rows, or fewer at the end of the picture.
    do {
        // With 100 interlaced rows, read 250 goes to row 50 of the third pass. libpng fills in
        // only that pass's pixels, so the row must still hold those of earlier passes.
        const std::size_t row = oneRow ? 0 : static_cast<std::size_t>(rowsDecoded_ % r.height);
        if (!ReadRow(r.png, r.pixels.data() + row * r.rowBytes)) {
            Fail(std::string("not a readable PNG (") + r.message + ")");
            return true;
        }
        if (oneRow) r.reducer->AddRow(r.pixels.data());
        ++rowsDecoded_;
    } while (rowsDecoded_ < rowsInAll_ && (rowsDecoded_ % 8 != 0 || Clock::now() < until));
    if (rowsDecoded_ < rowsInAll_) return false;
    if (!ReadEnd(r.png, r.info)) {
        Fail(std::string("not a readable PNG (") + r.message + ")");
        return true;
    }
    if (!r.reducer) {
        image_ = Image::Adopt(r.width, r.height, std::move(r.pixels));
    } else {
        if (r.interlaced) {
            // Rows can be reduced only now, since until the last pass each may lack pixels.
            for (int y = 0; y < r.height; ++y)
                r.reducer->AddRow(r.pixels.data() + static_cast<std::size_t>(y) * r.rowBytes);
        }
        image_ =
            Image::Adopt(r.reducer->Width(), r.reducer->Height(), std::move(r.reducer->Pixels()), r.width, r.height);
    }
    reader_.reset();
    done_ = true;
    return true;
}

std::shared_ptr<Image> PngRowDecoder::Take(std::string& error) {
    // Taking empties image_, so a second call returns nullptr.
    if (!image_) error = error_;
    return std::move(image_);
}

} // namespace Platform
