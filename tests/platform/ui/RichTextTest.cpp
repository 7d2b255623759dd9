/*
 * Checks the parser that turns text with colour, bold and italic tags into a list of styled spans.
 * Parse starts from a base colour and style, and the tests compare its spans with expected ones;
 * Strip is checked to drop the same tags while leaving unmatched ones in the text.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace {
constexpr Rgba kBase{0.1f, 0.2f, 0.3f, 1.0f};
constexpr Rgba kRed{1, 0, 0, 1};
constexpr Rgba kYellow{1, 1, 0, 1};
// Alpha 80 in hex is 128, so about 0.502 of full.
const Rgba kHalfGreen{0, 1, 0, 128 / 255.0f};

// Used only in failure messages. Colours are printed with six decimals, so a smaller difference
// does not show.
std::string Describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        out += "[" + s.text + "|" + std::to_string(s.color.r) + "," + std::to_string(s.color.g) + "," +
               std::to_string(s.color.b) + "," + std::to_string(s.color.a) + (s.bold ? "|b" : "") +
               (s.italic ? "|i" : "") + "]";
    }
    return out;
}
} // namespace

TEST(RichText, TagsAreParsedAndMalformedOnesShownAsText) {
    struct Case {
        const char* input;
        std::vector<TextSpan> expected;
    };
    // An inner colour replaces the outer one until its closing tag, then the outer returns.
    // Neighbouring pieces of equal style merge, so two red tags around "a" and "b" give one span
    // "ab". In the crossed case </b> arrives while the colour is innermost, so it stays as red
    // text, and <b>, left without a partner, stays as base text.
    const Case cases[] = {
        {"plain", {{"plain", kBase}}},
        {"", {}},
        {"<color=#ff0000ff>x</color>", {{"x", kRed}}},
        {"a <color=#ffff00ff>warn</color> b", {{"a ", kBase}, {"warn", kYellow}, {" b", kBase}}},
        {"<color=#00ff0080>half</color>", {{"half", kHalfGreen}}},
        {"<color=#FF0000>upper, no alpha</color>", {{"upper, no alpha", kRed}}},
        {"<color=red>named</color>", {{"named", kRed}}},
        {"<color=\"#ff0000\">quoted</color>", {{"quoted", kRed}}},
        {"<b>bold</b> <i>it</i>", {{"bold", kBase, true}, {" ", kBase}, {"it", kBase, false, true}}},
        {"<b><color=#ff0000ff>both</color></b>", {{"both", kRed, true}}},
        {"<color=#ff0000ff>r<color=#ffff00ff>y</color>r</color>", {{"r", kRed}, {"y", kYellow}, {"r", kRed}}},
        // Malformed or unmatched tags stay visible as written.
        {"<color=#ff00>bad</color>", {{"<color=#ff00>bad</color>", kBase}}},
        {"<color=#gg0000ff>bad</color>", {{"<color=#gg0000ff>bad</color>", kBase}}},
        {"<color=#ff0000ff>never closed", {{"<color=#ff0000ff>never closed", kBase}}},
        {"closed </color> only", {{"closed </color> only", kBase}}},
        {"</b>", {{"</b>", kBase}}},
        {"<u>unknown</u>", {{"<u>unknown</u>", kBase}}},
        {"a < b > c", {{"a < b > c", kBase}}},
        {"<color=#ff0000ff", {{"<color=#ff0000ff", kBase}}},
        {"x <<b>y</b>", {{"x <", kBase}, {"y", kBase, true}}},
        // Crossed tags: only the properly nested pair counts.
        {"<b><color=#ff0000ff>x</b></color>", {{"<b>", kBase}, {"x</b>", kRed}}},
        {"<color=#ff0000ff>a</color><color=#ff0000ff>b</color>", {{"ab", kRed}}},
    };
    for (const Case& c : cases) {
        auto spans = RichText::Parse(c.input, kBase);
        EXPECT_EQ(spans, c.expected) << c.input << "\n got " << Describe(spans) << "\n want " << Describe(c.expected);
    }
}

TEST(RichText, StripKeepsWhatWouldBeShown) {
    // The unclosed <i> remains because Parse would show it as text; the line break is kept.
    EXPECT_EQ(RichText::Strip("<color=#ff0000ff>Error</color>\n<b>x</b> <i>y"), "Error\nx <i>y");
}

TEST(RichText, BaseStyleCarriesThrough) {
    // The last two arguments are the base bold and italic. The tag adds italic to the bold base,
    // so "b" has both.
    auto spans = RichText::Parse("a<i>b</i>", kBase, true, false);
    // Asserted, since the lines below index both spans.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_TRUE(spans[0].bold);
    EXPECT_TRUE(spans[1].bold);
    EXPECT_TRUE(spans[1].italic);
}
