// Every translated text of the main scene's screens fits the box it is laid out in, in every
// language: no line dropped for want of height (a script with taller lines than Latin loses
// the whole text when its box is only one Latin line high) and no word wider than its box
// (long German compounds). Panels that are hidden in the menu are measured too, and texts that
// code fills later are measured with one line of the language's font.

#include "framework/core/GameManagerView.h"
#include "framework/localization/LocalizationManager.h"
#include "framework/localization/LocalizeUIText.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/services/Language.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

struct LanguageCase {
    Platform::Language language;
    const char* name;
};

// Names the case in the test list, not its bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

class ScreenTextFitTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(ScreenTextFitTest, EveryTranslatedTextFitsItsBox) {
    IlvoTest::HeadlessWorld world;
    world.Services().Language().SetOverride(GetParam().language);
    world.Engine().Service<Platform::Screen>().SetSize(1080, 1920);
    ASSERT_TRUE(world.LoadSceneNow(Tovanel::Framework::GameManagerView::kMainSceneName));
    world.Step(2);
    // Open every hidden panel that holds a text, so that its texts take their translation.
    for (auto* localize : world.Engine().FindObjectsOfType<Tovanel::Framework::LocalizeUIText>(true)) {
        for (Platform::Transform* t = &localize->GetGameObject().GetTransform(); t; t = t->Parent()) {
            if (!t->GetGameObject().IsActiveSelf()) t->GetGameObject().SetActive(true);
        }
    }
    world.Step(1);

    auto expectFits = [](Platform::Text& text, const std::string& where) {
        Platform::Transform& transform = text.GetGameObject().GetTransform();
        if (PlacedByLayoutGroup(transform) || text.GetText().empty()) return false;
        const Platform::Vec2 box = ReferenceSize(transform);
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
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextFitTest,
                         ::testing::Values(LanguageCase{Platform::Language::English, "English"},
                                           LanguageCase{Platform::Language::German, "German"},
                                           LanguageCase{Platform::Language::French, "French"},
                                           LanguageCase{Platform::Language::Italian, "Italian"},
                                           LanguageCase{Platform::Language::Spanish, "Spanish"},
                                           LanguageCase{Platform::Language::Russian, "Russian"},
                                           LanguageCase{Platform::Language::Japanese, "Japanese"},
                                           LanguageCase{Platform::Language::ChineseSimplified, "ChineseSimplified"},
                                           LanguageCase{Platform::Language::ChineseTraditional, "ChineseTraditional"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
