// A picture decoded a few rows at a time is the picture the whole-file reader gives.
#include "platform/render/PngRowDecoder.h"

#include "platform/render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <png.h>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

// One kind of PNG for WritePng to produce; the name also serves as file name and trace label.
struct PngKind {
    const char* name;
    int colourType;
    int depth;
    bool interlaced;
    bool transparentEntry; // a tRNS chunk: one transparent palette entry or grey level
    bool ownGamma; // a gAMA chunk
};

// Writes a picture of the given kind with every pixel different, through libpng's own writer.
void WritePng(const std::filesystem::path& file, const PngKind& kind, int width, int height) {
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        // A palette has one entry per value a pixel can hold: 16 at depth 4, 4 at depth 2. The
        // casts wrap, so entry 15 has red 555 - 512 = 43; green is 90 and blue 75.
        for (int i = 0; i < (1 << kind.depth); ++i)
            palette.push_back(
                {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    // For a palette picture libpng uses the alphas: entry 0 is clear, entry 1 half transparent and
    // the rest opaque. For a grey one it uses the grey level, and level 1 is white at one bit.
    png_byte alphas[2] = {0, 128};
    png_color_16 grey{};
    grey.gray = 1;
    if (kind.transparentEntry) png_set_tRNS(png, info, alphas, 2, &grey);
    if (kind.ownGamma) png_set_gAMA(png, info, 1.0);
    // Writes the header chunks, so the palette, transparency and gamma have to be set before it.
    png_write_info(png, info);
    // Seven passes for an Adam7 picture, otherwise one. Each pass is given every full row, and
    // libpng picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    const int channels = png_get_channels(png, info);
    // Comes from libpng because small depths pack several pixels into a byte: 37 pixels take 19
    // bytes at depth 4 and 5 bytes at depth 1.
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    for (int y = 0; y < height; ++y) {
        // The value depends on both row and byte, so a row out of place or swapped channels would
        // show. In RGBA, row 1 byte 2 is 31 + 14 + 4 = 49.
        for (std::size_t i = 0; i < rowBytes; ++i) rows[y][i] = static_cast<png_byte>(y * 31 + i * 7 + channels);
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) png_write_row(png, rows[y].data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered; the tests read the file back right after this
    // returns.
    std::fclose(out);
}

class PngRowDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ilvo_png_rows_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

// Every kind of PNG, read with as few rows a step as the decoder allows, gives the whole-file
// reader's pixels; pictures whose colours need converting take the whole-file reader's path.
TEST_F(PngRowDecoderTest, RowsDecodedAcrossStepsGiveTheWholeFileReadersPicture) {
    // Covers each colour type, packed depths, both kinds of transparency and interlacing. The last
    // two need their colours converted.
    const PngKind kinds[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false, false},
        {"rgb", PNG_COLOR_TYPE_RGB, 8, false, false, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false, false},
        {"grey-1bit-transparent", PNG_COLOR_TYPE_GRAY, 1, false, true, false},
        {"grey-alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, false},
        {"palette-transparent", PNG_COLOR_TYPE_PALETTE, 4, false, true, false},
        {"rgba-interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false, false},
        {"palette-interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, false, false},
        {"rgba-16bit", PNG_COLOR_TYPE_RGBA, 16, false, false, false},
        {"rgb-own-gamma", PNG_COLOR_TYPE_RGB, 8, false, false, true},
    };
    for (const PngKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto file = dir / (std::string(kind.name) + ".png");
        // Neither side is a multiple of eight, so packed rows end inside a byte and the interlace
        // passes are uneven.
        WritePng(file, kind, 37, 53);
        // The whole picture, and one reduced to the size it is shown at.
        for (const PictureSize size : {PictureSize{}, PictureSize{19, 27}}) {
            SCOPED_TRACE(size.IsFull() ? "whole" : "reduced");
            std::string error;
            // The reference comes from the reader that takes the file in one go, either whole or
            // reduced to the same size, so the two pictures can be compared byte for byte.
            auto expected = size.IsFull() ? ImageDecoder::DecodeFile(file, error) : DecodePngReduced(file, size, error);
            ASSERT_TRUE(expected) << error;

            PngRowDecoder rows(file, size);
            // Step returns true once the decoder is finished. With a budget of zero each call does
            // as little as it may, so this counts the calls that left work over.
            int steps = 0;
            while (!rows.Step(std::chrono::seconds(0))) ++steps;
            auto sliced = rows.Take(error);
            ASSERT_TRUE(sliced) << error;
            EXPECT_EQ(sliced->Width(), size.IsFull() ? 37 : 19);
            EXPECT_EQ(sliced->Height(), size.IsFull() ? 53 : 27);
            // A reduced picture still knows the width of its file.
            EXPECT_EQ(sliced->SourceWidth(), 37);
            EXPECT_TRUE(sliced->Pixels() == expected->Pixels()) << "the pixels differ";
            EXPECT_EQ(sliced->IsOpaque(), expected->IsOpaque());
            // These two go through the whole-file reader, so the number of steps says nothing
            // about slicing and is not checked.
            const bool converted = kind.depth == 16 || kind.ownGamma;
            if (!converted) {
                EXPECT_GT(steps, 3) << "a spent budget still leaves rows for later steps";
            }
            // Holds for the converted kinds too, so progress ends at the full count whichever path
            // was taken.
            EXPECT_EQ(rows.RowsDecoded(), rows.RowsInAll());
        }
    }
}

TEST_F(PngRowDecoderTest, BrokenMissingAndOversizedFilesFailWithTheFileNamed) {
    const PngKind rgba{"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false, false};
    WritePng(dir / "whole.png", rgba, 40, 40);
    std::ifstream in(dir / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half the bytes: the signature at the start is right, but the data stops early. The text file
    // already fails at the signature.
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir / "text.png") << "not a picture";
    WritePng(dir / "huge.png", rgba, 9000, 1); // wider than any picture the game takes

    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        {"cut.png", "not a readable PNG"},
        {"text.png", "not a readable PNG"},
        {"missing.png", "missing PNG file"},
        {"huge.png", "more than the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Constructing it on a missing or broken file is no error yet; the failure is reported by
        // Take.
        PngRowDecoder rows(dir / c.file);
        // A failed decode must also end the loop. The cap makes a decoder that never finishes fail
        // the checks below instead of hanging the run.
        int steps = 0;
        while (!rows.Step(std::chrono::seconds(0)) && steps < 1000) ++steps;
        std::string error;
        EXPECT_EQ(rows.Take(error), nullptr);
        // The full path has to be in the message, not just the file's name.
        EXPECT_NE(error.find((dir / c.file).string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

} // namespace
} // namespace Platform
