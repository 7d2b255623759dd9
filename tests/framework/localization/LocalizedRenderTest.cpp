// Localised texts drawn for real (offscreen): the fonts of each set carry the glyphs of their
// languages, so a text shows letters and not the font's missing-glyph boxes.
#include "framework/localization/FontManager.h"
#include "framework/localization/LocalizationManager.h"

#include "platform/backend/Backend.h"
#include "platform/content/ContentDatabase.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/TextMesh.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Platform::Language;
using Tovanel::Framework::FontManager;
using Tovanel::Framework::LocalizationManager;

namespace {

// Size of the offscreen frame in pixels, a 9:16 portrait. Draw uses the same two values to lay out
// its flags row by row, with pixel (x, y) at y * 432 + x.
constexpr int kWidth = 432;
constexpr int kHeight = 768;

// Private-use code points: no font of the game has a glyph for them.
std::string NoGlyphs(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "\xEE\x80\x80"; // U+E000
    }
    return text;
}

// Counts the bytes that start a character: in UTF-8 each further byte of a character has the form
// 10xxxxxx, which the mask 0xC0 turns into 0x80. "大通りです" has 15 bytes, 10 of them such further
// bytes, so the result is 5.
int CountCodePoints(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

// Holds one camera and one text mesh for the whole test. Draw only swaps the mesh's font and
// string, so two frames can be compared pixel by pixel.
class LocalizedRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        device = Platform::CreateOffscreenRenderDevice(kWidth, kHeight, error);
        ASSERT_TRUE(device) << error;
        fonts = world.Content().Load<FontManager>(FontManager::kDefaultAsset, error);
        ASSERT_TRUE(fonts) << error;
        world.Engine().CreateGameObject("Camera").AddComponent<Platform::Camera>();
        text = &world.Engine().CreateGameObject("Text").AddComponent<Platform::TextMesh>();
        text->SetLineHeight(1.5f);
        text->SetFontSize(64);
        text->SetColor({1, 1, 1, 1});
    }

    // The frame's lit pixels (one flag per pixel) with `line` drawn in `font`.
    std::vector<bool> Draw(const std::shared_ptr<Platform::Font>& font, const std::string& line) {
        text->SetFont(font);
        text->SetText(line);
        world.Engine().Service<Platform::FrameRenderer>().Draw(*device);
        std::string error;
        auto frame = device->ReadPixels(error);
        EXPECT_TRUE(frame) << error;
        // Sized and cleared up front, so a failed read-back still returns a full set of unlit
        // pixels and Differing can index both of its arguments.
        std::vector<bool> lit(static_cast<std::size_t>(kWidth) * kHeight, false);
        if (frame) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    lit[static_cast<std::size_t>(y) * kWidth + x] = frame->PixelAt(x, y).r > 0.5f;
        }
        return lit;
    }

    static int Count(const std::vector<bool>& lit) {
        return static_cast<int>(std::count(lit.begin(), lit.end(), true));
    }
    // Expects two results of Draw, which have the same length. It counts pixels lit in just one of
    // the frames, so a shape that moved counts at its old and its new place.
    static int Differing(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    }

    // Declared first and so destroyed last, after the device and the fonts have been released.
    IlvoTest::HeadlessWorld world;
    std::unique_ptr<Platform::RenderDevice> device;
    std::shared_ptr<FontManager> fonts;
    // Not owned; the component belongs to an object in the world's engine.
    Platform::TextMesh* text = nullptr;
};

} // namespace

// Draws each translated line and then equally many code points without a glyph, in the same font.
// If the font lacked the letters, both frames would be nearly the same.
TEST_F(LocalizedRenderTest, JapaneseAndRussianTextsShowGlyphsNotBoxes) {
    // Starting in English makes both cases real language changes.
    world.Services().Language().SetOverride(Language::English);
    LocalizationManager manager(fonts);
    struct Case {
        Language language;
        const char* key;
    };
    const Case cases[] = {{Language::Japanese, "BUTTON_OK"}, {Language::Russian, "BUTTON_NEXT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Platform::LanguageName(c.language));
        manager.ChangeLanguage(c.language);
        const std::string line = manager.GetTranslation(c.key);
        // A placeholder for a missing translation would be drawn in ordinary letters and could
        // pass the pixel checks below.
        ASSERT_EQ(line.find("MISSING"), std::string::npos) << line;
        const auto& font = manager.CurrentFontSet()->regularFont;

        const std::vector<bool> real = Draw(font, line);
        const std::vector<bool> boxes = Draw(font, NoGlyphs(CountCodePoints(line)));
        // If the boxes drew nothing, any visible text would differ from them and the comparison
        // would prove nothing.
        ASSERT_GT(Count(boxes), 100) << "the missing-glyph boxes are drawn";
        EXPECT_GT(Count(real), 100) << line;
        // With 1000 lit pixels in the real text, more than 500 have to differ from the boxes.
        EXPECT_GT(Differing(real, boxes), Count(real) / 2) << line << " looks like missing-glyph boxes";
    }
}

// The counter-check for the test above: it feeds the comparison a text that does come out as boxes
// and expects it to notice.
TEST_F(LocalizedRenderTest, TheComparisonSpotsBoxes) {
    // Japanese in the latin font has no glyphs: it must look like that font's boxes.
    const std::string line = "大通りです";
    const std::vector<bool> real = Draw(fonts->latinSet->regularFont, line);
    const std::vector<bool> boxes = Draw(fonts->latinSet->regularFont, NoGlyphs(CountCodePoints(line)));
    ASSERT_GT(Count(boxes), 100);
    // With 2000 lit pixels in the boxes, fewer than 200 may differ, far below the half that real
    // glyphs must exceed.
    EXPECT_LT(Differing(real, boxes), Count(boxes) / 10);
}
