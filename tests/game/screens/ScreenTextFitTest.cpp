// Every translated text of the main scene's screens fits the box it is laid out in, in every
// language: no line dropped for want of height (a script with taller lines than Latin loses
// the whole text when its box is only one Latin line high) and no word wider than its box
// (long German compounds). Panels that are hidden in the menu are measured too, and texts that
// code fills later are measured with one line of the language's font.

#include "game/screens/LevelClearedScreen.h"
#include "game/screens/LevelScreen.h"
#include "game/screens/LevelSelectionScreen.h"
#include "game/screens/StoryScreen.h"

#include "framework/core/GameManagerView.h"
#include "framework/core/PrefabManager.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizeUIText.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/services/Language.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Platform::Vec2 kCanvasSize{1080.0f, 1920.0f};

/// The size a rect gets on the 9:16 reference canvas, from its anchors up to the canvas.
Platform::Vec2 ReferenceSize(Platform::Transform& transform) {
    auto* rect = transform.GetGameObject().GetComponent<Platform::RectTransform>();
    Platform::Transform* parent = transform.Parent();
    if (!rect || !parent || !parent->GetGameObject().GetComponent<Platform::RectTransform>()) return kCanvasSize;
    Platform::Vec2 parentSize = ReferenceSize(*parent);
    Platform::Vec2 span = rect->AnchorMax() - rect->AnchorMin();
    return {parentSize.x * span.x + rect->SizeDelta().x, parentSize.y * span.y + rect->SizeDelta().y};
}

/// Boxes placed by a layout group are sized by the group, not by their anchors.
bool PlacedByLayoutGroup(Platform::Transform& transform) {
    for (Platform::Transform* t = transform.Parent(); t; t = t->Parent()) {
        if (t->GetGameObject().GetComponent<Platform::LayoutGroup>()) return true;
    }
    return false;
}

/// A text on a button drawn as one (not a whole panel that a tap dismisses), or the caption
/// that names the round button it hangs under.
bool LabelsAButton(Platform::Transform& transform) {
    Platform::Transform* parent = transform.Parent();
    if (!parent || !parent->GetGameObject().GetComponent<Platform::Button>()) return false;
    const auto* picture = parent->GetGameObject().GetComponent<Platform::UiImage>();
    if (!picture || !picture->GetSprite()) return false;
    const std::string& path = picture->GetSprite()->Path();
    return path == "art/ui/button.png" || path == "art/ui/roundButton.png";
}

struct LanguageCase {
    Platform::Language language;
    const char* name;
    int textScale = 100; // the player's text size, in percent
};

// Names the case in the test list, not its bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name << "_" << c.textScale; }

// Every language at every text size the player can choose. The boxes are measured on the 9:16
// reference canvas, which every screen shape keeps as its play column, so a box is the same in
// canvas units at every aspect.
std::vector<LanguageCase> Cases() {
    const LanguageCase languages[] = {{Platform::Language::English, "English"},
                                      {Platform::Language::German, "German"},
                                      {Platform::Language::French, "French"},
                                      {Platform::Language::Italian, "Italian"},
                                      {Platform::Language::Spanish, "Spanish"},
                                      {Platform::Language::Russian, "Russian"},
                                      {Platform::Language::Japanese, "Japanese"},
                                      {Platform::Language::ChineseSimplified, "ChineseSimplified"},
                                      {Platform::Language::ChineseTraditional, "ChineseTraditional"}};
    std::vector<LanguageCase> cases;
    for (int scale : {100, 125, 150}) {
        for (LanguageCase c : languages) {
            c.textScale = scale;
            cases.push_back(c);
        }
    }
    return cases;
}

class ScreenTextFitTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ScreenTextFitTest, EveryTranslatedTextFitsItsBox) {
    IlvoTest::HeadlessWorld world;
    world.Services().Language().SetOverride(GetParam().language);
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    // The player's stored text size, as the next start finds it.
    world.Services().Preferences().SetInt("TextScale", GetParam().textScale);
    ASSERT_TRUE(world.LoadSceneNow(Tovanel::Framework::GameManagerView::kMainSceneName));
    ASSERT_FLOAT_EQ(world.Engine().Service<Platform::UiSystem>().TextScale(),
                    static_cast<float>(GetParam().textScale) / 100.0f);
    world.Step(2);
    // Open every hidden panel that holds a text, so that its texts take their translation.
    for (auto* localize : world.Engine().FindObjectsOfType<Tovanel::Framework::LocalizeUIText>(true)) {
        for (Platform::Transform* t = &localize->GetGameObject().GetTransform(); t; t = t->Parent()) {
            if (!t->GetGameObject().IsActiveSelf()) t->GetGameObject().SetActive(true);
        }
    }
    world.Step(1);

    int grown = 0;
    auto expectFits = [&grown](Platform::Text& text, const std::string& where) {
        Platform::Transform& transform = text.GetGameObject().GetTransform();
        if (PlacedByLayoutGroup(transform) || text.GetText().empty()) return false;
        const Platform::Vec2 box = ReferenceSize(transform);
        text.FitTo(Platform::UiRect::FromPositionSize({0, 0}, box));
        if (text.SizeUnits() > text.FontSize()) ++grown;
        const Platform::Text::Layout& layout = text.LayoutFor(box.x);
        const float height = layout.lineHeightPixels * layout.unitsPerPixel * static_cast<float>(layout.lines.size());
        const std::string what = where + ": \"" + text.GetText() + "\"";
        EXPECT_LE(height, box.y + 1.0f) << what << " needs " << height << " units of height, its box has " << box.y;
        for (const Platform::Text::Line& line : layout.lines) {
            EXPECT_LE(line.width * layout.unitsPerPixel, box.x + 1.0f) << what << " has a line wider than its box";
        }
        return true;
    };

    int measured = 0;
    for (auto* localize : world.Engine().FindObjectsOfType<Tovanel::Framework::LocalizeUIText>(true)) {
        Platform::Text* text = localize->MyText();
        if (!text) continue;
        // A text filled by code (no key) keeps the language's font: one line of it must fit.
        if (localize->translationKey.empty()) text->SetText("Ag");
        if (expectFits(*text, localize->Name() + " (" + localize->translationKey + ")")) ++measured;
    }
    // A text that code fills in without a localised text (an artist's name) may still be given
    // the language's font by that code: one line of it in that font must fit too.
    const auto& fonts = Tovanel::Framework::LocalizationManager::Current()->CurrentFontSet();
    ASSERT_TRUE(fonts && fonts->IsComplete());
    for (auto* text : world.Engine().FindObjectsOfType<Platform::Text>(true)) {
        if (text->GetGameObject().GetComponent<Tovanel::Framework::LocalizeUIText>()) continue;
        const bool bold = text->GetFontStyle() == Platform::Text::FontStyle::Bold;
        text->SetFont(bold ? fonts->boldFont : fonts->regularFont);
        text->SetText("Ag");
        expectFits(*text, text->Name() + " (filled by code)");
    }
    EXPECT_GT(measured, 20) << "the main scene's screens should carry their translated texts";
    // A larger text size grows the texts that have room; the rest keep their own size.
    if (GetParam().textScale > 100) {
        EXPECT_GT(grown, measured / 2) << grown << " of " << measured << " grew";
    }

    // A button's label keeps to one line ("Unterstütze uns" under its round button).
    for (auto* localize : world.Engine().FindObjectsOfType<Tovanel::Framework::LocalizeUIText>(true)) {
        Platform::Text* text = localize->MyText();
        if (!text || localize->translationKey.empty() || !LabelsAButton(text->GetGameObject().GetTransform())) continue;
        const Platform::Text::Layout& layout = text->LayoutFor(ReferenceSize(text->GetGameObject().GetTransform()).x);
        EXPECT_EQ(layout.lines.size(), 1u) << localize->Name() << ": \"" << text->GetText() << "\" labels a button";
    }

    // Texts that code fills with a level's name or number, with every level's: a name under the
    // strip's arrows, the number in the cleared card's medal.
    auto* localization = Tovanel::Framework::LocalizationManager::Current();
    const int levels = Tovanel::Framework::PrefabManager::Instance()->NumberOfLevels();
    std::vector<std::string> names;
    std::vector<std::string> numbers;
    for (int level = 0; level <= levels; ++level) {
        names.push_back(
            localization->GetTranslation(Tovanel::Framework::PrefabManager::LevelNameLoc() + std::to_string(level)));
        numbers.push_back(std::to_string(level));
    }
    auto fillEach = [&](Platform::Text* text, const std::vector<std::string>& values, const std::string& what) {
        ASSERT_NE(text, nullptr) << what;
        const bool bold = text->GetFontStyle() == Platform::Text::FontStyle::Bold;
        text->SetFont(bold ? fonts->boldFont : fonts->regularFont);
        for (const std::string& value : values) {
            text->SetText(value);
            expectFits(*text, what);
        }
    };
    auto* strip = world.Engine().FindObjectOfType<Tovanel::ILVO::LevelScreen>(true);
    auto* cleared = world.Engine().FindObjectOfType<Tovanel::ILVO::LevelClearedScreen>(true);
    auto* story = world.Engine().FindObjectOfType<Tovanel::ILVO::StoryScreen>(true);
    auto* selection = world.Engine().FindObjectOfType<Tovanel::ILVO::UI::LevelSelectionScreen>(true);
    ASSERT_TRUE(strip && cleared && story && selection);
    fillEach(strip->currentCardName.Get(), names, "the strip's card name");
    fillEach(cleared->levelNameText.Get(), names, "the cleared card's name");
    fillEach(cleared->levelNumberText.Get(), numbers, "the cleared card's medal");
    // The medal's number stays inside the dashed ring of its rosette (92 of the picture's 320).
    if (Platform::Text* number = cleared->levelNumberText.Get()) {
        const float ring = ReferenceSize(*number->GetGameObject().GetTransform().Parent()).x * 92.0f / 320.0f;
        for (const std::string& value : numbers) {
            number->SetText(value);
            const Platform::Text::Layout& layout =
                number->LayoutFor(ReferenceSize(number->GetGameObject().GetTransform()).x);
            for (const Platform::Text::Line& line : layout.lines) {
                EXPECT_LE(line.width * layout.unitsPerPixel, ring)
                    << "the medal's \"" << value << "\" overflows its ring";
            }
        }
    }
    fillEach(story->levelNameText.Get(), names, "the story's level name");
    fillEach(selection->cardNameText.Get(), names, "the close-up's card name");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextFitTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.name) + "_" + std::to_string(info.param.textScale);
                         });

// --- buttons on panels ------------------------------------------------------------------------

struct ScreenRect {
    Platform::Vec2 min;
    Platform::Vec2 max;
};

ScreenRect RectOnScreen(Platform::RectTransform& rect) {
    Platform::Vec2 corners[4];
    rect.WorldCorners(corners);
    ScreenRect r{corners[0], corners[0]};
    for (const Platform::Vec2& c : corners) {
        r.min = {std::min(r.min.x, c.x), std::min(r.min.y, c.y)};
        r.max = {std::max(r.max.x, c.x), std::max(r.max.y, c.y)};
    }
    return r;
}

bool IsPanelPicture(const Platform::UiImage& image) {
    const auto& sprite = image.GetSprite();
    if (!sprite) return false;
    const std::string& path = sprite->Path();
    return path == "art/ui/panel.png" || path == "art/ui/panelDark.png";
}

class PanelButtonsTest : public ::testing::TestWithParam<std::pair<int, int>> {};

// The panel pictures (960 x 1280) draw an ornament line 84 pixels below their top and 90 above
// their bottom, from x 86 to 874, on paper that starts 52 pixels in. A button on the paper keeps
// clear of both lines, at any screen proportion.
TEST_P(PanelButtonsTest, ButtonsOnAPanelKeepClearOfItsOrnamentLines) {
    IlvoTest::HeadlessWorld world;
    world.Engine().Service<Platform::Screen>().SetSize(GetParam().first, GetParam().second);
    ASSERT_TRUE(world.LoadSceneNow(Tovanel::Framework::GameManagerView::kMainSceneName));
    world.Step(2);
    std::vector<Platform::UiImage*> panels;
    for (auto* image : world.Engine().FindObjectsOfType<Platform::UiImage>(true)) {
        if (!IsPanelPicture(*image)) continue;
        panels.push_back(image);
        for (Platform::Transform* t = &image->GetGameObject().GetTransform(); t; t = t->Parent()) {
            if (!t->GetGameObject().IsActiveSelf()) t->GetGameObject().SetActive(true);
        }
    }
    world.Step(30); // the panels' arrival motion settles
    int checked = 0;
    for (Platform::UiImage* panel : panels) {
        auto* panelRect = panel->GetGameObject().GetComponent<Platform::RectTransform>();
        Platform::Transform* holder = panel->GetGameObject().GetTransform().Parent();
        ASSERT_TRUE(panelRect && holder);
        const ScreenRect p = RectOnScreen(*panelRect);
        const float w = p.max.x - p.min.x;
        const float h = p.max.y - p.min.y;
        const float half = h * 4.0f / 1280.0f; // the stroke and a little air
        const float lines[] = {p.max.y - h * 84.0f / 1280.0f, p.min.y + h * 90.0f / 1280.0f};
        const float lineLeft = p.min.x + w * 86.0f / 960.0f;
        const float lineRight = p.min.x + w * 874.0f / 960.0f;
        const ScreenRect paper{{p.min.x + w * 52.0f / 960.0f, p.min.y + h * 56.0f / 1280.0f},
                               {p.max.x - w * 52.0f / 960.0f, p.max.y - h * 46.0f / 1280.0f}};
        for (auto* button : holder->GetGameObject().GetComponentsInChildren<Platform::Button>()) {
            auto* image = button->GetGameObject().GetComponent<Platform::UiImage>();
            auto* rect = button->GetGameObject().GetComponent<Platform::RectTransform>();
            if (!image || !image->GetSprite() || !rect) continue; // an invisible button (a dimming)
            const ScreenRect b = RectOnScreen(*rect);
            const bool onPaper =
                b.min.x >= paper.min.x && b.max.x <= paper.max.x && b.min.y >= paper.min.y && b.max.y <= paper.max.y;
            if (!onPaper || b.max.x < lineLeft || b.min.x > lineRight) continue; // a corner button
            ++checked;
            for (float y : lines) {
                EXPECT_FALSE(b.min.y < y + half && b.max.y > y - half)
                    << button->Name() << " sits on the ornament line of " << panel->Name() << " (button " << b.min.y
                    << ".." << b.max.y << ", line at " << y << ")";
            }
        }
    }
    EXPECT_GT(checked, 5) << "the dialogs' and end screen's buttons should be checked";
}

INSTANTIATE_TEST_SUITE_P(Screens, PanelButtonsTest, ::testing::Values(std::pair{1080, 1920}, std::pair{1920, 1080}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& info) {
                             return info.param.first < info.param.second ? std::string("Portrait")
                                                                         : std::string("Landscape");
                         });

} // namespace
