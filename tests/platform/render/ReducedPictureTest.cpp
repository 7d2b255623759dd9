// Pictures decoded smaller than their files: the area average that shrinks them, the size chosen
// for a view, and the row-by-row decode of a PNG.
#include "platform/render/ReducedPicture.h"

#include "platform/render/AreaReducer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace Platform {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

std::vector<std::uint8_t> Reduce(int w, int h, const std::vector<Pixel>& source, int toW, int toH) {
    AreaReducer reducer(w, h, toW, toH);
    std::vector<std::uint8_t> bytes;
    for (const Pixel& p : source) bytes.insert(bytes.end(), p.begin(), p.end());
    for (int y = 0; y < h; ++y) reducer.AddRow(&bytes[static_cast<std::size_t>(y) * w * 4]);
    EXPECT_TRUE(reducer.IsComplete());
    return reducer.Pixels();
}

Pixel At(const std::vector<std::uint8_t>& pixels, int width, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

TEST(AreaReducerTest, EveryOutputPixelIsTheAverageOfTheAreaItCovers) {
    constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0}, kWhite{255, 255, 255, 255};
    struct Case {
        const char* what;
        int w, h;
        std::vector<Pixel> source;
        int toW, toH;
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"whole blocks", 4, 2, {kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue}, 2, 1, {kRed, kBlue}},
        // A cut-out's edge keeps its colour: clear pixels lend it only transparency, not black.
        {"half clear", 2, 1, {kRed, kClear}, 1, 1, {{255, 0, 0, 128}}},
        // Three to two: the middle pixel is shared half and half.
        {"fractional",
         3,
         1,
         {{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}},
         2,
         1,
         {{30, 30, 30, 255}, {150, 150, 150, 255}}},
        {"vertical", 1, 4, {kWhite, kWhite, kClear, kClear}, 1, 2, {kWhite, kClear}},
    };
    for (const Case& c : cases) {
        const auto out = Reduce(c.w, c.h, c.source, c.toW, c.toH);
        for (int i = 0; i < static_cast<int>(c.expected.size()); ++i) {
            const Pixel got = At(out, c.toW, i % c.toW, i / c.toW);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.expected[i][k], 1) << c.what << ", pixel " << i;
        }
    }
}

TEST(AreaReducerTest, AnOddRatioLeavesAnEvenPictureEven) {
    // The shares of the pixels at every edge of an output pixel add up to a whole.
    const std::vector<Pixel> source(static_cast<std::size_t>(1080) * 7, Pixel{40, 120, 200, 255});
    const auto out = Reduce(1080, 7, source, 541, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 541; ++x) {
            const Pixel p = At(out, 541, x, y);
            ASSERT_EQ(p, (Pixel{40, 120, 200, 255})) << x << ", " << y;
        }
    }
}

TEST(DecodeSizeTest, APictureIsDecodedAtTheSizeItIsShownAtAndNeverLarger) {
    struct Case {
        int w, h;
        float scale;
        PictureSize expected;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, {540, 960}}, {1080, 1920, 0.3f, {324, 576}},
        {1080, 1920, 1.0f, {}}, // a window at the reference size gets every pixel
        {1080, 1920, 1.7f, {}}, // and a larger one no more than the file has
        {1080, 1920, 0.9999f, {}}, // a hair short of a pixel rounds up to the file's size
        {200, 200, 0.5f, {}}, // small pictures are kept whole
        {2000, 40, 0.25f, {500, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeSizeFor(c.w, c.h, c.scale), c.expected) << c.w << "x" << c.h << " at " << c.scale;
    }
}

class ReducedDecodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("ilvo_reduced_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ReducedDecodeTest, APngIsReadIntoThePictureOfTheSizeAsked) {
    // Quarters in four colours, the lower right one half see-through.
    Image source(512, 256);
    const Rgba quarters[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0.5f}};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) source.SetPixel(x, y, quarters[(y / 128) * 2 + x / 256]);
    }
    std::string error;
    ASSERT_TRUE(SavePng(source, dir / "quarters.png", error)) << error;

    auto image = DecodePngReduced(dir / "quarters.png", {128, 64}, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Width(), 128);
    EXPECT_EQ(image->Height(), 64);
    EXPECT_EQ(image->SourceWidth(), 512);
    EXPECT_EQ(image->SourceHeight(), 256);
    EXPECT_TRUE(image->IsReduced());
    EXPECT_FALSE(image->IsOpaque());
    EXPECT_EQ(image->PixelAt(10, 10), quarters[0]);
    EXPECT_EQ(image->PixelAt(100, 10), quarters[1]);
    EXPECT_EQ(image->PixelAt(10, 50), quarters[2]);
    EXPECT_NEAR(image->PixelAt(100, 50).a, 0.5f, 0.01f);
}

TEST_F(ReducedDecodeTest, ABrokenOrMissingFileNamesTheFile) {
    Image source(300, 300, {0.2f, 0.4f, 0.6f, 1});
    std::string error;
    ASSERT_TRUE(SavePng(source, dir / "whole.png", error)) << error;
    std::ifstream in(dir / "whole.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / "cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir / "text.png") << "not a picture";

    for (const char* name : {"cut.png", "text.png", "missing.png"}) {
        error.clear();
        EXPECT_FALSE(DecodePngReduced(dir / name, {100, 100}, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

} // namespace
} // namespace Platform
