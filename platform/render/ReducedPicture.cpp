#include "platform/render/ReducedPicture.h"

#include "platform/render/AreaReducer.h"
#include "platform/render/ImageDecoder.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <system_error>
#include <vector>

namespace Platform {
namespace {

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* file = nullptr;
    char message[256] = "";

    PngReader() = default;
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp text) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", text);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Each of these holds every libpng call that may jump back on an error, with nothing of ours to
// unwind in between; false when the file is broken (the reader's message says how).
bool ReadHeader(PngReader& r, png_uint_32& width, png_uint_32& height) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    width = png_get_image_width(r.png, r.info);
    height = png_get_image_height(r.png, r.info);
    return true;
}

// Every kind of PNG as 8-bit RGBA rows; the number of interlace passes.
bool PrepareRgbaRows(PngReader& r, int& passes) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == static_cast<png_size_t>(png_get_image_width(r.png, r.info)) * 4;
}

bool ReadRow(PngReader& r, png_bytep row) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_row(r.png, row, nullptr);
    return true;
}

bool ReadAllRows(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    return true;
}

} // namespace

PictureSize DecodeSizeFor(int width, int height, float scale) {
    if (width <= 0 || height <= 0 || !(scale < 1.0f)) return {};
    if (static_cast<std::int64_t>(width) * height < kSmallestReducedPixels) return {};
    // A hair under a whole pixel still gets it: the picture is then never drawn a pixel short.
    const auto side = [scale](int full) {
        return std::clamp(static_cast<int>(std::ceil(static_cast<double>(full) * scale - 1e-3)), 1, full);
    };
    const PictureSize size{side(width), side(height)};
    return size.width == width && size.height == height ? PictureSize{} : size;
}

std::shared_ptr<Image> DecodePngReduced(const std::filesystem::path& file, PictureSize size, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = file.string() + ": missing PNG file";
        return nullptr;
    }
    PngReader r;
    const auto broken = [&](const char* what) {
        error = file.string() + ": not a readable PNG (" + (r.message[0] ? r.message : what) + ")";
        return nullptr;
    };
    r.file = std::fopen(file.string().c_str(), "rb");
    if (!r.file) return broken("cannot open it");
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, OnPngError, OnPngWarning);
    if (r.png) r.info = png_create_info_struct(r.png);
    if (!r.png || !r.info) return broken("out of memory");
    png_uint_32 width = 0, height = 0;
    if (!ReadHeader(r, width, height)) return broken("bad header");
    // The header alone says how much the pixels would take: a hostile or mistaken picture is
    // refused before a single pixel buffer is allocated.
    if (std::string problem = PictureSizeProblem(width, height); !problem.empty()) {
        error = file.string() + ": " + problem;
        return nullptr;
    }
    int passes = 1;
    if (!PrepareRgbaRows(r, passes)) return broken("unsupported pixel layout");
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    AreaReducer reducer(w, h, size.IsFull() ? w : size.width, size.IsFull() ? h : size.height);
    if (passes == 1) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
        for (int y = 0; y < h; ++y) {
            if (!ReadRow(r, row.data())) return broken("truncated");
            reducer.AddRow(row.data());
        }
    } else {
        // An interlaced picture is only whole after its last pass.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * 4 * static_cast<std::size_t>(h));
        std::vector<png_bytep> rows(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) rows[static_cast<std::size_t>(y)] = &pixels[static_cast<std::size_t>(y) * w * 4];
        if (!ReadAllRows(r, rows.data())) return broken("truncated");
        for (png_bytep row : rows) reducer.AddRow(row);
    }
    return Image::Adopt(reducer.Width(), reducer.Height(), std::move(reducer.Pixels()), w, h);
}

} // namespace Platform
