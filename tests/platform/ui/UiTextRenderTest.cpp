// Real text through SDL_ttf and an offscreen SDL renderer: glyph pixels, colour markup,
// alignment, wrapping and truncation.
#include "UiFixture.h"
#include "platform/backend/Backend.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <memory>

using namespace Platform;
using IlvoTest::UiFixture;

namespace {

// Both fonts are read from absolute system paths. On a machine without them Font::Open fails and
// so does the test, with the error text; it is not skipped.
constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kCjkJapaneseFace = 0;

// Bounding box and coordinate sums of the matching pixels; sum divided by count gives their
// centre. With no match, maxX stays -1 and minX stays 1 << 30, so a comparison such as red.maxX <
// green.minX would pass on empty results. Tests check count first for that reason, and before
// dividing.
struct Lit {
    int count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1; // y counted from the bottom
    double sumX = 0, sumY = 0;
    void Add(int x, int y) {
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        sumX += x;
        sumY += y;
    }
};

class TextRenderTest : public UiFixture {
protected:
    void SetUp() override {
        std::string error;
        device = CreateOffscreenRenderDevice(kWidth, kHeight, error);
        ASSERT_TRUE(device) << error;
        latin = Font::Open(kLatinFont, 0, 48, error);
        ASSERT_TRUE(latin) << error;
        Canvas& canvas = MakeCanvas("canvas");
        GameObject& o = engine.CreateGameObject("text", &canvas.GetTransform());
        // Anchors from 0 to 1 with zero offsets stretch the text over the whole canvas, which is
        // why the tests can measure against kWidth and kHeight.
        o.AddComponent<RectTransform>().Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        text = &o.AddComponent<Text>();
        text->SetFont(latin);
        text->SetFontSize(32);
    }

    // Renders a frame and collects the pixels matching the predicate.
    template <class Pred>
    Lit Render(Pred pred) {
        engine.Service<FrameRenderer>().Draw(*device);
        std::string error;
        auto pixels = device->ReadPixels(error);
        EXPECT_TRUE(pixels) << error;
        Lit lit;
        // A non-fatal EXPECT is used above because ASSERT needs a function returning void; an
        // unreadable frame therefore comes back as an empty Lit.
        if (!pixels) return lit;
        for (int y = 0; y < pixels->Height(); ++y) {
            for (int x = 0; x < pixels->Width(); ++x) {
                // Flips the row so that y grows upwards: at height 160, row 0 becomes 159 and row
                // 159 becomes 0.
                if (pred(pixels->PixelAt(x, y))) lit.Add(x, pixels->Height() - 1 - y);
            }
        }
        return lit;
    }
    Lit RenderBright() {
        // White sums to 3 and passes, while a pure red or green pixel sums to 1 and does not, nor
        // does the fainter half of a glyph's smoothed edge.
        return Render([](Rgba c) { return c.r + c.g + c.b > 1.5f; });
    }
    // Screen draw items of one frame (one per line and style).
    std::size_t ScreenItems() {
        // The list is new on each call, so counts do not add up between calls; the cache is a
        // member and outlives it.
        DrawList list(&cache);
        Ui().SubmitDraws(list);
        return list.Items().size();
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;
    std::unique_ptr<RenderDevice> device;
    std::shared_ptr<Font> latin;
    Text* text = nullptr;
    TextCache cache;
};

} // namespace

TEST_F(TextRenderTest, LatinAndJapaneseTextShowGlyphPixels) {
    struct Case {
        const char* what;
        const char* file;
        int face;
        const char* text;
    };
    const Case cases[] = {
        {"Latin", kLatinFont, 0, "Hello, World"},
        {"Japanese", kCjkFont, kCjkJapaneseFace, "日本語のテキスト"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto font = Font::Open(c.file, c.face, 48, error);
        ASSERT_TRUE(font) << c.what << ": " << error;
        text->SetFont(font);
        text->SetText(c.text);
        Lit lit = RenderBright();
        EXPECT_GT(lit.count, 150) << c.what << ": glyph pixels";
        // 160 - 60 = 100, so even the lowest lit pixel must lie in the top 60 rows.
        EXPECT_GE(lit.minY, kHeight - 60) << c.what << ": on the first line, at the top";
        EXPECT_LT(lit.minX, 10) << c.what << ": from the left edge";
    }
    text->SetText("");
    EXPECT_EQ(RenderBright().count, 0) << "an empty text draws nothing";
}

TEST_F(TextRenderTest, ColourMarkupColoursItsRunsSideBySide) {
    text->SetText("<color=#ff0000ff>RRR</color><color=#00ff00ff>GGG</color> <b>x</b>");
    Lit red = Render([](Rgba c) { return c.r > 0.6f && c.g < 0.3f && c.b < 0.3f; });
    Lit green = Render([](Rgba c) { return c.g > 0.6f && c.r < 0.3f && c.b < 0.3f; });
    ASSERT_GT(red.count, 50);
    ASSERT_GT(green.count, 50);
    EXPECT_LT(red.maxX, green.minX) << "the green run follows the red one";
    // A pixel with both red and green but no blue would mean the two runs were blended there. The
    // white x does not match, since its blue rises along with the other channels.
    EXPECT_EQ(Render([](Rgba c) { return c.r > 0.1f && c.g > 0.1f && c.b < 0.1f; }).count, 0)
        << "the runs do not overlap";
    text->SetRichText(false);
    EXPECT_EQ(Render([](Rgba c) { return c.r > 0.6f && c.g < 0.3f; }).count, 0) << "markup off: plain white text";
}

TEST_F(TextRenderTest, AlignmentPlacesTheBlockInTheRect) {
    text->SetText("Mid");
    text->SetAlignment(TextAnchor::MiddleCenter);
    Lit mid = RenderBright();
    // Fatal, because the centre below divides by count.
    ASSERT_GT(mid.count, 0);
    // The centre of the lit pixels may be off by 8: x from 152 to 168, y from 72 to 88.
    EXPECT_NEAR(mid.sumX / mid.count, kWidth / 2.0, 8.0);
    EXPECT_NEAR(mid.sumY / mid.count, kHeight / 2.0, 8.0);
    text->SetAlignment(TextAnchor::LowerRight);
    Lit corner = RenderBright();
    EXPECT_GT(corner.maxX, kWidth - 8);
    EXPECT_LT(corner.minY, 16);
}

TEST_F(TextRenderTest, WrappingBreaksAtSpacesAndBetweenCjkCharacters) {
    text->SetText("one two three four five six seven");
    // Both layouts in this test are held by reference, and each is last read before the font or
    // text changes again. Keep that order when adding checks.
    const Text::Layout& latinLines = text->LayoutFor(150.0f);
    ASSERT_GE(latinLines.lines.size(), 3u);
    for (const auto& line : latinLines.lines) {
        // The line width is scaled by unitsPerPixel before it is compared with the 150 given to
        // LayoutFor. at(0) throws on a line without segments, so such a line fails the test too.
        EXPECT_LE(line.width * latinLines.unitsPerPixel, 150.0f) << line.segments.at(0).text;
        EXPECT_NE(line.segments.at(0).text.front(), ' ') << "no line starts with a space";
    }
    // The space at the break belongs to neither line: it is not kept at the end here, nor at the
    // start of the next.
    EXPECT_EQ(latinLines.lines[0].segments[0].text, "one two");

    std::string error;
    text->SetFont(Font::Open(kCjkFont, kCjkJapaneseFace, 48, error));
    text->SetText("日本語日本語日本語日本語");
    const Text::Layout& cjk = text->LayoutFor(100.0f);
    EXPECT_GE(cjk.lines.size(), 3u) << "no spaces, yet it wraps";

    text->SetFont(latin);
    text->SetText("a\n\nb\n");
    // Each newline ends a line, even the last one: "a", "", "b", "" makes four.
    EXPECT_EQ(text->LayoutFor(300.0f).lines.size(), 4u) << "an empty line between, one after";
    text->SetHorizontalOverflow(Text::HorizontalOverflow::Overflow);
    text->SetText("one two three four five six seven");
    EXPECT_EQ(text->LayoutFor(150.0f).lines.size(), 1u) << "overflow does not wrap";
    // Shows that the single line really is wider than the 150 it was laid out for; otherwise a
    // count of one would prove nothing about overflow.
    EXPECT_GT(text->PreferredWidth(), 150.0f);
}

TEST_F(TextRenderTest, LinesBeyondTheRectAreTruncatedUnlessOverflowIsAllowed) {
    // The rect is 40 high and the font size 32, so one line fits and a second does not.
    GameObject& o = MakeRect("short", *text->GetComponentInParent<Canvas>(), {0, 0}, {300, 40});
    auto& small = o.AddComponent<Text>();
    small.SetFont(latin);
    small.SetFontSize(32);
    small.SetText("first\nsecond\nthird");
    // Empties the fixture's own text, so that the items counted below come from the small one
    // alone.
    text->SetText("");
    EXPECT_EQ(ScreenItems(), 1u) << "only the line that fits";
    small.SetVerticalOverflow(Text::VerticalOverflow::Overflow);
    EXPECT_EQ(ScreenItems(), 3u);
    // The preferred height covers all three lines, whatever the height of the rect.
    EXPECT_NEAR(small.PreferredHeight(300.0f), 3.0f * small.LayoutFor(300.0f).lineHeightPixels, 0.01f);

    auto fade = std::make_shared<Material>();
    fade->SetFloat("_Fade", 0.0f);
    // Names _Fade, set to 0 above, as the material's alpha. The text must then submit no items at
    // all, not merely transparent ones.
    fade->SetAlphaProperty("_Fade");
    small.SetMaterial(fade);
    EXPECT_EQ(ScreenItems(), 0u) << "a material faded out hides the text";
}
