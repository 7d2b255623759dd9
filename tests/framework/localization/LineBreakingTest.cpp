// Every text of the game's table, in every language, laid out at the widths of the game's text
// boxes: a line that wrapping starts never begins with a character that the line breaking rules
// keep off the start of a line (closing punctuation such as "、" and "。", small kana such as
// "ゃ", closing brackets and quotes, Latin stops and commas).
#include "framework/localization/CSVReader.h"
#include "framework/localization/FontManager.h"
#include "framework/localization/LanguageTable.h"

#include "platform/content/ContentDatabase.h"
#include "platform/engine/GameObject.h"
#include "platform/render/LineBreaks.h"
#include "platform/ui/Text.h"
#include "support/HeadlessWorld.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Tovanel::Framework;

// The first character of a UTF-8 text.
std::string FirstCharacter(const std::string& text) {
    if (text.empty()) return {};
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return text.substr(0, length);
}

const std::set<std::string>& MustNotStartALine() {
    static const std::set<std::string> characters{
        "、", "。", "，", "．", "・", "：", "；", "？", "！", "ー", "々", "ぁ", "ぃ", "ぅ", "ぇ", "ぉ", "っ",
        "ゃ", "ゅ", "ょ", "ゎ", "ァ", "ィ", "ゥ", "ェ", "ォ", "ッ", "ャ", "ュ", "ョ", "ヮ", "ヵ", "ヶ", "）",
        "」", "』", "】", "〕", "〉", "》", "”",  "’",  "»",  ",",  ".",  "!",  "?",  ";",  ":",  ")"};
    return characters;
}

// The widths (reference units) and sizes of the game's text boxes: a story line, a dialog's
// question, a card's name, a narrow label.
struct Box {
    float width;
    int fontSize;
};
constexpr Box kBoxes[] = {{800, 42}, {700, 46}, {560, 44}, {420, 40}};

TEST(LineBreaking, NoWrappedLineOfAnyTextStartsWithACharacterThatMustNotStartOne) {
    IlvoTest::HeadlessWorld world;
    std::string error;
    auto fonts = world.Content().Load<FontManager>(FontManager::kDefaultAsset, error);
    ASSERT_TRUE(fonts) << error;
    CSVReader table;
    ASSERT_TRUE(table.LoadFromFile(ILVO_CONTENT_DIR "/Localization.csv"));
    auto& text = world.Engine().CreateGameObject("Text").AddComponent<Platform::Text>();
    text.SetHorizontalOverflow(Platform::Text::HorizontalOverflow::Wrap);

    int wrapped = 0;
    for (const LanguageRow& language : LanguageTable()) {
        Platform::LineBreaks::SetLocale(language.locale);
        text.SetFont(fonts->GetSet(language.fontSet)->regularFont);
        std::string faults;
        for (int row = 0; row < table.Length(); ++row) {
            const std::string_view* cell = table.GetCell(row, language.code);
            if (cell == nullptr) continue;
            // Each line of a text (a story's lines) wraps on its own.
            std::size_t from = 0;
            const std::string all(*cell);
            while (from <= all.size()) {
                std::size_t to = all.find('\n', from);
                if (to == std::string::npos) to = all.size();
                text.SetText(all.substr(from, to - from));
                for (const Box& box : kBoxes) {
                    text.SetFontSize(box.fontSize);
                    const Platform::Text::Layout& layout = text.LayoutFor(box.width);
                    for (std::size_t i = 1; i < layout.lines.size(); ++i) {
                        ++wrapped;
                        const auto& segments = layout.lines[i].segments;
                        if (segments.empty()) continue;
                        const std::string first = FirstCharacter(segments.front().text);
                        if (MustNotStartALine().count(first) != 0) {
                            faults += "\n  line " + std::to_string(table.LineOfRow(row)) + " at width " +
                                      std::to_string(static_cast<int>(box.width)) + ": a line starts with \"" + first +
                                      "\": " + segments.front().text;
                        }
                    }
                }
                from = to + 1;
            }
        }
        EXPECT_TRUE(faults.empty()) << language.code << faults;
    }
    Platform::LineBreaks::SetLocale("en");
    EXPECT_GT(wrapped, 1000) << "the boxes should make many texts wrap";
}

TEST(LineBreaking, WordsStayWholeAndSpacesGoBetweenThem) {
    struct Case {
        const char* locale;
        const char* text;
        std::vector<std::size_t> starts; // byte offsets where a line may start
    };
    const Case cases[] = {
        {"en", "Two sugars, never three.", {4, 12, 18}},
        {"de", "Laternen in der Dämmerung", {9, 12, 16}},
        // "ゃ" leans on the kana before it and "。" closes the sentence: neither starts a line.
        {"ja", "おばあちゃん。", {3, 6, 9, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::LineBreaks::Opportunities(c.text, c.locale), c.starts);
    }
    EXPECT_TRUE(Platform::LineBreaks::Opportunities("", "en").empty());
}

} // namespace
