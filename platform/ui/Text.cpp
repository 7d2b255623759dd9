/*
 * Lays out a string as lines of styled segments and draws them as text runs. Spans from the markup
 * parser, or one span for plain text, are split into words, which are packed into lines measured
 * in raster pixels; drawing converts these to canvas units with unitsPerPixel. One layout is
 * cached and shared by measuring and drawing, and LayoutFor rebuilds it when its inputs differ.
 * Setters that affect the layout must go through MarkChanged, since the cache test does not
 * compare the text, style or spacing.
 */
#include "platform/ui/Text.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/UiRoles.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
// Slant of italic text (x shift per unit of height) and the emboldening offset.
constexpr float kItalicSlant = 0.2f;
constexpr float kBoldOffsetPerPixelSize = 1.0f / 24.0f;

// Reads the sequence length from the lead byte's high bits. The result is at least 1, so the scan
// in SplitWords moves forward even on malformed input.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1; // a stray continuation byte stands alone
}

// Needs len readable bytes from i; SplitWords cuts len to what is left of the string. Each
// continuation byte adds its low six bits: E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
char32_t DecodeAt(const std::string& s, std::size_t i, std::size_t len) {
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    if (len == 1) return b(0);
    if (len == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (len == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Scripts written without spaces: a line may break before or after any of their characters.
bool BreaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || c >= 0x20000;
}

// The part of a word that comes from one span; span is an index into the vector given to
// SplitWords.
struct Piece {
    std::string text;
    std::size_t span = 0;
};
// The unit of wrapping, kept whole on a line. It has several pieces when the style changes inside
// it, and none when it stands for an empty line.
struct Word {
    std::vector<Piece> pieces;
    bool spaceBefore = false;
    bool hardBreakBefore = false;
};

// The current word and the pending flags outlive each span, so spans "ab" and "cd" form one word
// of two pieces that cannot be wrapped apart.
std::vector<Word> SplitWords(const std::vector<TextSpan>& spans) {
    std::vector<Word> words;
    Word current;
    bool pendingSpace = false;
    bool pendingBreak = false;
    auto finish = [&] {
        if (current.pieces.empty()) return;
        words.push_back(std::move(current));
        current = Word{};
    };
    // Must run before a piece is added, because an empty piece list is what marks a new word. The
    // word takes over the pending flags and clears them, so one space or break is not counted
    // twice.
    auto startIfNeeded = [&] {
        if (!current.pieces.empty()) return;
        current.spaceBefore = pendingSpace;
        current.hardBreakBefore = pendingBreak;
        pendingSpace = pendingBreak = false;
    };
    auto append = [&](std::size_t span, const std::string& s, std::size_t i, std::size_t len) {
        startIfNeeded();
        if (current.pieces.empty() || current.pieces.back().span != span) current.pieces.push_back({"", span});
        current.pieces.back().text.append(s, i, len);
    };
    for (std::size_t si = 0; si < spans.size(); ++si) {
        const std::string& s = spans[si].text;
        for (std::size_t i = 0; i < s.size();) {
            std::size_t len = std::min(Utf8Length(static_cast<unsigned char>(s[i])), s.size() - i);
            char32_t c = DecodeAt(s, i, len);
            if (c == '\n') {
                finish();
                // In "a\n\nb" the second newline finds a break still pending and adds an empty
                // word; "b" then takes the remaining break, which makes three lines.
                if (pendingBreak) words.push_back(Word{{}, false, true}); // an empty line
                pendingBreak = true;
                pendingSpace = false;
            } else if (c == ' ' || c == '\t' || c == '\r') {
                finish();
                // Runs of spaces and tabs collapse into one gap. A carriage return ends the word
                // but leaves no gap.
                pendingSpace = c != '\r';
            } else if (BreaksAnywhere(c)) {
                // Closing the word on both sides makes the character a word of its own, so
                // wrapping may break before or after it.
                finish();
                append(si, s, i, len);
                finish();
            } else {
                append(si, s, i, len);
            }
            i += len;
        }
    }
    finish();
    // A newline at the very end has no word to carry its break, so "a\n" still yields a second,
    // empty line.
    if (pendingBreak) words.push_back(Word{{}, false, true});
    return words;
}
} // namespace

void Text::Describe(Fields<Text>& f) {
    f.Base<Graphic>()
        .Field("text", &Text::text_)
        .Field("font", &Text::font_)
        .Field("fontSize", &Text::fontSize_)
        .Field("fontStyle", &Text::fontStyle_)
        .Field("alignment", &Text::alignment_)
        .Field("richText", &Text::richText_)
        .Field("horizontalOverflow", &Text::horizontalOverflow_)
        .Field("verticalOverflow", &Text::verticalOverflow_)
        .Field("lineSpacing", &Text::lineSpacing_)
        .Field("material", &Text::material_);
}

void Text::MarkChanged() {
    // Two caches are stale after a change: this text's own lines, and the UI layout that may
    // depend on its preferred size.
    layoutValid_ = false;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

void Text::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    MarkChanged();
}
void Text::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    MarkChanged();
}
void Text::SetFontSize(int size) {
    fontSize_ = size;
    MarkChanged();
}
void Text::SetFontStyle(FontStyle style) {
    fontStyle_ = style;
    MarkChanged();
}
void Text::SetRichText(bool on) {
    richText_ = on;
    MarkChanged();
}
void Text::SetHorizontalOverflow(HorizontalOverflow o) {
    horizontalOverflow_ = o;
    MarkChanged();
}
void Text::SetLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    MarkChanged();
}

int Text::PixelSize() const {
    auto* canvas = FindUiComponentInParent<Canvas>(GetGameObject(), kUiCanvas);
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Size 14 at scale 1.5 is rasterised at 21 pixels. The floor of 1 matters because BuildLayout
    // and LayoutFor divide by the result.
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(std::max(fontSize_, 1)) * scale)));
}

void Text::BuildLayout(Layout& out, int pixelSize, float wrapPixels) {
    out = Layout{};
    out.pixelSize = pixelSize;
    // Taken from the rounded pixel size rather than the canvas scale, so that rounding does not
    // alter the text's size in units.
    out.unitsPerPixel = static_cast<float>(std::max(fontSize_, 1)) / static_cast<float>(pixelSize);
    if (!font_ || text_.empty()) return;
    out.lineHeightPixels = static_cast<float>(font_->LineSkip(pixelSize)) * lineSpacing_;
    bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    std::vector<TextSpan> spans =
        richText_ ? RichText::Parse(text_, color_, bold, italic) : std::vector<TextSpan>{{text_, color_, bold, italic}};
    if (spans.empty()) return;
    float space = TextMeasure::SpaceWidth(*font_, pixelSize);
    std::vector<Word> words = SplitWords(spans);

    Line line;
    auto finishLine = [&] {
        out.lines.push_back(std::move(line));
        line = Line{};
    };
    for (const Word& w : words) {
        if (w.hardBreakBefore) finishLine();
        if (w.pieces.empty()) continue;
        float width = 0.0f;
        for (const Piece& p : w.pieces) width += TextMeasure::Width(*font_, pixelSize, p.text);
        bool hasContent = !line.segments.empty();
        float gap = hasContent && w.spaceBefore ? space : 0.0f;
        // With a wrap width of 100, a line of 70, a space of 5 and a word of 30 make 105, so the
        // word moves down and the space is dropped. A word too wide for any line stays whole on
        // its own line, as an empty line is not wrapped.
        if (hasContent && wrapPixels > 0.0f && line.width + gap + width > wrapPixels) {
            finishLine();
            gap = 0.0f;
        }
        float x = line.width + gap;
        for (const Piece& p : w.pieces) {
            const TextSpan& span = spans[p.span];
            float pw = TextMeasure::Width(*font_, pixelSize, p.text);
            Segment* last = line.segments.empty() ? nullptr : &line.segments.back();
            // Joining neighbours of equal style leaves a line of one style with a single segment,
            // the case Draw places by anchor. Where styles differ, the space exists only as an
            // offset in x.
            if (last && last->color == span.color && last->bold == span.bold && last->italic == span.italic) {
                if (gap > 0.0f) last->text += ' ';
                last->text += p.text;
                last->width = x + pw - last->x;
            } else {
                line.segments.push_back({p.text, span.color, span.bold, span.italic, x, pw});
            }
            x += pw;
            // The gap stands before the word, not between its pieces.
            gap = 0.0f;
        }
        line.width = x;
    }
    // Closes the last line, so text of nothing but spaces still has one empty line and a height.
    finishLine();
}

// The returned reference points at the shared cache, and the next call may overwrite it.
const Text::Layout& Text::LayoutFor(float widthUnits) {
    int pixelSize = PixelSize();
    float upp = static_cast<float>(std::max(fontSize_, 1)) / static_cast<float>(pixelSize);
    float wrap = horizontalOverflow_ == HorizontalOverflow::Wrap ? std::max(0.0f, widthUnits) / upp : 0.0f;
    // A wrap width of zero means "no wrapping" to the builder; a zero-width rect still wraps.
    if (horizontalOverflow_ == HorizontalOverflow::Wrap && wrap <= 0.0f) wrap = 1e-3f;
    std::uint64_t fontId = font_ ? font_->Id() : 0;
    // The colour is compared because it is stored in the segments; the tint and material alpha are
    // applied in Draw and need no rebuild. The tolerance keeps float noise in the width from
    // causing one.
    if (!layoutValid_ || layoutFont_ != fontId || layoutPixelSize_ != pixelSize ||
        std::fabs(layoutWrap_ - wrap) > 0.01f || !(layoutColor_ == color_)) {
        BuildLayout(layout_, pixelSize, wrap);
        layoutValid_ = true;
        layoutFont_ = fontId;
        layoutPixelSize_ = pixelSize;
        layoutWrap_ = wrap;
        layoutColor_ = color_;
    }
    return layout_;
}

float Text::PreferredWidth() {
    HorizontalOverflow saved = horizontalOverflow_;
    // The field is set directly because the setter would mark the UI layout dirty during a mere
    // measurement.
    horizontalOverflow_ = HorizontalOverflow::Overflow;
    const Layout& l = LayoutFor(0.0f);
    float widest = 0.0f;
    for (const Line& line : l.lines) widest = std::max(widest, line.width);
    float result = widest * l.unitsPerPixel;
    horizontalOverflow_ = saved;
    layoutValid_ = false; // the overflow layout is not the one drawn
    return result;
}

float Text::PreferredHeight(float width) {
    const Layout& l = LayoutFor(width);
    return static_cast<float>(l.lines.size()) * l.lineHeightPixels * l.unitsPerPixel;
}

void Text::Draw(UiDrawContext& ctx, const UiRect& rect) {
    if (text_.empty()) return;
    if (!font_) {
        // The flag limits the warning to one per text, however often it is drawn.
        if (!warnedNoFont_) Log::Warning("Text without a font is not drawn: " + Name());
        warnedNoFont_ = true;
        return;
    }
    const Layout& l = LayoutFor(rect.Width());
    if (l.lines.empty()) return;
    float alpha = material_ ? material_->AlphaFactor() : 1.0f;
    float upp = l.unitsPerPixel;
    float lineHeight = l.lineHeightPixels * upp;
    float blockHeight = lineHeight * static_cast<float>(l.lines.size());
    Vec2 align = AnchorFraction(alignment_);
    // The y axis points up. In a rect from 0 to 100, a block 40 high starts at 100 for align.y 1,
    // at 70 for 0.5 and at 40 for 0.
    float top = rect.max.y - (rect.Height() - blockHeight) * (1.0f - align.y);
    // Relies on anchors being numbered in rows of three. The row is dropped because lineTop
    // already holds the vertical placement.
    int column = static_cast<int>(alignment_) % 3;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        float lineTop = top - lineHeight * static_cast<float>(i);
        // Half a raster pixel of slack keeps a line that overshoots the bottom only by rounding.
        // The first line that fails ends the loop, so the lines below it are left out too.
        if (verticalOverflow_ == VerticalOverflow::Truncate && lineTop - lineHeight < rect.min.y - 0.5f * upp) break;
        float lineLeft = rect.min.x + (rect.Width() - line.width * upp) * align.x;
        for (const Segment& seg : line.segments) {
            Rgba colour = seg.color * tint_;
            colour.a *= alpha;
            if (colour.a <= 0.0f) continue;
            TextRun run;
            run.font = font_;
            run.pixelSize = l.pixelSize;
            run.text = seg.text;
            run.color = colour;
            run.unitsPerPixel = upp;
            // A line of one style is placed by the renderer's own anchor, exact to the pixel.
            if (line.segments.size() == 1) {
                run.anchor = static_cast<TextAnchor>(column);
                run.placement.origin = {rect.min.x + rect.Width() * align.x, lineTop};
            } else {
                run.anchor = TextAnchor::UpperLeft;
                run.placement.origin = {lineLeft + seg.x * upp, lineTop};
            }
            if (seg.italic) run.placement.axisY = {kItalicSlant, 1.0f};
            ctx.AddText(run);
            if (seg.bold) {
                // Bold is the same run drawn twice. At 48 pixels the copy shifts by 2 pixels; at
                // 12 the computed 0.5 is raised to 1 so that the thickening stays visible.
                run.placement.origin.x +=
                    std::max(1.0f, static_cast<float>(l.pixelSize) * kBoldOffsetPerPixelSize) * upp;
                ctx.AddText(run);
            }
        }
    }
}

} // namespace Platform
