/*
 * Draws a string, optionally with rich-text markup, inside a rectangle, broken into lines and
 * grown towards the player's text scale. Draw first lets FitTo settle drawSize_, then takes the
 * lines from LayoutFor and turns each visible styled segment into one text run, or two when bold.
 * LayoutFor answers from a cache or has BuildLayout cut the text into words and fill lines with
 * them. A layout's widths are raster pixels, and its unitsPerPixel converts them to canvas units.
 * Measuring, fitting and drawing share the single layout_ member, so a reference from LayoutFor
 * shows only the latest layout built.
 */
#include "platform/ui/Text.h"

#include "platform/content/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/render/LineBreaks.h"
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
// Relative to the raster size, with a floor of one pixel applied in Draw: 48 pixels give a shift
// of 2, 14 pixels give 1.
constexpr float kBoldOffsetPerPixelSize = 1.0f / 24.0f;

// The part of a word that lies in one span; `span` indexes the span list given to SplitWords,
// where BuildLayout looks up the style.
struct Piece {
    std::string text;
    std::size_t span = 0;
};
// Pieces of one word are never separated by a line break. A word without pieces only stands for an
// empty line.
struct Word {
    std::vector<Piece> pieces;
    bool spaceBefore = false;
    bool hardBreakBefore = false;
};

// Line feeds are not listed because SplitWords cuts the text at them before it looks for blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The text cut into the words a line may break between, by the line breaking rules of the
// locale: a word keeps the punctuation that must not start a line, and the spaces after it
// become its follower's gap. Line feeds are hard breaks; each piece of a word keeps its span.
std::vector<Word> SplitWords(const std::vector<TextSpan>& spans, const std::string& locale) {
    // The spans are joined first so that a word running across a style change is still found as
    // one word.
    std::string all;
    std::vector<std::size_t> spanStarts; // where each span's text begins in `all`
    for (const TextSpan& span : spans) {
        spanStarts.push_back(all.size());
        all += span.text;
    }
    // Finds the last span starting at or before the offset. With starts 0 and 3, offset 2 gives
    // span 0 and offset 3 gives span 1.
    auto spanAt = [&](std::size_t offset) {
        auto it = std::upper_bound(spanStarts.begin(), spanStarts.end(), offset);
        return static_cast<std::size_t>(it - spanStarts.begin()) - 1;
    };
    std::vector<Word> words;
    bool hardBreak = false;
    std::size_t paragraphStart = 0;
    // The comparison includes the end of the text, so a text ending in a line feed gets one more,
    // empty paragraph and with it an empty last line.
    while (paragraphStart <= all.size()) {
        std::size_t paragraphEnd = all.find('\n', paragraphStart);
        const bool lastParagraph = paragraphEnd == std::string::npos;
        if (lastParagraph) paragraphEnd = all.size();
        const std::string_view paragraph(all.data() + paragraphStart, paragraphEnd - paragraphStart);
        std::vector<std::size_t> cuts = LineBreaks::Opportunities(paragraph, locale);
        // The end is added as a cut so that the text after the last opportunity becomes a word
        // too. Should the end be listed twice, the second range is empty and makes no word.
        cuts.push_back(paragraph.size());
        const std::size_t wordsBefore = words.size();
        bool space = false;
        std::size_t from = 0;
        for (std::size_t cut : cuts) {
            std::size_t begin = from;
            std::size_t end = cut;
            from = cut;
            while (begin < end && IsBlank(paragraph[begin])) {
                // A carriage return is trimmed like a blank but makes no gap by itself.
                space = space || paragraph[begin] != '\r';
                ++begin;
            }
            std::size_t trimmed = end;
            while (trimmed > begin && IsBlank(paragraph[trimmed - 1])) --trimmed;
            if (begin < trimmed) {
                Word word;
                word.spaceBefore = space;
                word.hardBreakBefore = hardBreak;
                hardBreak = false;
                // Cuts the word at span borders: "foo" in one span followed by "bar," in the next
                // gives two pieces of one word. Offsets here count from the paragraph, while
                // spanStarts counts from the whole text, hence the conversions by paragraphStart.
                for (std::size_t at = begin; at < trimmed;) {
                    const std::size_t span = spanAt(paragraphStart + at);
                    const std::size_t spanEnd =
                        span + 1 < spanStarts.size() ? spanStarts[span + 1] - paragraphStart : trimmed;
                    const std::size_t pieceEnd = std::min(trimmed, spanEnd);
                    if (pieceEnd > at) word.pieces.push_back({std::string(paragraph.substr(at, pieceEnd - at)), span});
                    // Advances by at least one byte, so the loop ends whatever the span borders
                    // are.
                    at = std::max(pieceEnd, at + 1);
                }
                words.push_back(std::move(word));
                space = false;
            }
            for (std::size_t k = trimmed; k < end; ++k) space = space || paragraph[k] != '\r';
        }
        // A paragraph with no word still makes its (empty) line.
        if (words.size() == wordsBefore && hardBreak) words.push_back(Word{{}, false, true});
        if (lastParagraph) break;
        hardBreak = true;
        paragraphStart = paragraphEnd + 1;
    }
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
    // Drops the layout and the fitted size together. With drawSize_ at 0, SizeUnits falls back to
    // the text's own size until FitTo runs again. The user interface's layout is marked too, since
    // the preferred sizes may have changed.
    layoutValid_ = false;
    fitValid_ = false;
    drawSize_ = 0;
    GetEngine().Service<UiSystem>().MarkLayoutDirty();
}

void Text::SetText(std::string text) {
    // Setting the same string again keeps the cached layout and causes no layout pass.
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

// Never below 1, because callers divide by the result. Without a canvas above, one unit counts as
// one pixel.
int Text::PixelSize() const {
    auto* canvas = FindUiComponentInParent<Canvas>(GetGameObject(), kUiCanvas);
    float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(SizeUnits()) * scale)));
}

void Text::BuildLayout(Layout& out, int pixelSize, float wrapPixels) {
    out = Layout{};
    out.pixelSize = pixelSize;
    // Uses the rounded pixel size so that rounding does not change the size in units: 14 units at
    // scale 1.3 are rasterised at 18 pixels, and 18 × 14/18 is 14 again.
    out.unitsPerPixel = static_cast<float>(SizeUnits()) / static_cast<float>(pixelSize);
    // Leaves no lines and a line height of 0, so the preferred sizes come out as 0.
    if (!font_ || text_.empty()) return;
    out.lineHeightPixels = static_cast<float>(font_->LineSkip(pixelSize)) * lineSpacing_;
    bool bold = fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    std::vector<TextSpan> spans =
        richText_ ? RichText::Parse(text_, color_, bold, italic) : std::vector<TextSpan>{{text_, color_, bold, italic}};
    if (spans.empty()) return;
    float space = TextMeasure::SpaceWidth(*font_, pixelSize);
    std::vector<Word> words = SplitWords(spans, LineBreaks::Locale());

    Line line;
    auto finishLine = [&] {
        out.lines.push_back(std::move(line));
        line = Line{};
    };
    // Fills lines greedily. Any run of blanks between two words shrinks to one space width, and a
    // gap at the start of a line is dropped.
    for (const Word& w : words) {
        if (w.hardBreakBefore) finishLine();
        if (w.pieces.empty()) continue;
        float width = 0.0f;
        for (const Piece& p : w.pieces) width += TextMeasure::Width(*font_, pixelSize, p.text);
        bool hasContent = !line.segments.empty();
        float gap = hasContent && w.spaceBefore ? space : 0.0f;
        // With a wrap of 100, a line of 60, a gap of 5 and a word of 40 need 105, so the word
        // starts a new line. A word wider than the wrap stays whole on its own line, because an
        // empty line is never wrapped.
        if (hasContent && wrapPixels > 0.0f && line.width + gap + width > wrapPixels) {
            finishLine();
            gap = 0.0f;
        }
        float x = line.width + gap;
        for (const Piece& p : w.pieces) {
            const TextSpan& span = spans[p.span];
            float pw = TextMeasure::Width(*font_, pixelSize, p.text);
            Segment* last = line.segments.empty() ? nullptr : &line.segments.back();
            // Neighbours of equal style join into one segment, which keeps the number of runs low.
            // When the style differs, the gap is not stored as a character but lies in the new
            // segment's x.
            if (last && last->color == span.color && last->bold == span.bold && last->italic == span.italic) {
                if (gap > 0.0f) last->text += ' ';
                last->text += p.text;
                last->width = x + pw - last->x;
            } else {
                line.segments.push_back({p.text, span.color, span.bold, span.italic, x, pw});
            }
            x += pw;
            // The gap belongs before the word's first piece only; later pieces follow directly.
            gap = 0.0f;
        }
        line.width = x;
    }
    // The last line is still open here. A text of blanks alone has no words and still gets one
    // empty line.
    finishLine();
}

const Text::Layout& Text::LayoutFor(float widthUnits) {
    int pixelSize = PixelSize();
    float upp = static_cast<float>(SizeUnits()) / static_cast<float>(pixelSize);
    float wrap = horizontalOverflow_ == HorizontalOverflow::Wrap ? std::max(0.0f, widthUnits) / upp : 0.0f;
    // A wrap width of zero means "no wrapping" to the builder; a zero-width rect still wraps.
    if (horizontalOverflow_ == HorizontalOverflow::Wrap && wrap <= 0.0f) wrap = 1e-3f;
    std::uint64_t fontId = font_ ? font_->Id() : 0;
    // Pixel size, colour and locale are compared because they can change without MarkChanged: the
    // canvas scale and FitTo alter the size, and the colour is stored in the segments. Wrap widths
    // within 0.01 pixel count as equal.
    if (!layoutValid_ || layoutFont_ != fontId || layoutPixelSize_ != pixelSize ||
        std::fabs(layoutWrap_ - wrap) > 0.01f || !(layoutColor_ == color_) ||
        layoutLocale_ != LineBreaks::Generation()) {
        BuildLayout(layout_, pixelSize, wrap);
        layoutValid_ = true;
        layoutFont_ = fontId;
        layoutPixelSize_ = pixelSize;
        layoutWrap_ = wrap;
        layoutColor_ = color_;
        layoutLocale_ = LineBreaks::Generation();
    }
    return layout_;
}

void Text::FitTo(const UiRect& rect) {
    const int authored = std::max(fontSize_, 1);
    const UiSystem& ui = GetEngine().Service<UiSystem>();
    if (fitValid_ && fitGeneration_ == ui.TextScaleGeneration() && std::fabs(fitWidth_ - rect.Width()) < 0.01f &&
        std::fabs(fitHeight_ - rect.Height()) < 0.01f)
        return;
    fitValid_ = true;
    fitGeneration_ = ui.TextScaleGeneration();
    fitWidth_ = rect.Width();
    fitHeight_ = rect.Height();
    // The largest size up to the player's scale whose lines fit the rect; at the text's own size
    // it is drawn as it always was.
    // A text that takes one line at its own size (a button's label) keeps to one line.
    drawSize_ = authored;
    const bool oneLine = LayoutFor(rect.Width()).lines.size() <= 1;
    // Sizes are tried from the largest down: 32 at scale 1.5 tries 48, 46, 44 and so on to 32.
    // Below 32 the step is 1. A scale under 1 does not shrink the text.
    const int step = std::max(1, authored / 16);
    for (int size = std::max(authored, static_cast<int>(std::lround(static_cast<float>(authored) * ui.TextScale())));;
         size = std::max(authored, size - step)) {
        drawSize_ = size;
        // The text's own size is accepted without a test, so at that size the text may still
        // exceed the rect.
        if (size == authored) return;
        const Layout& l = LayoutFor(rect.Width());
        float widest = 0.0f;
        for (const Line& line : l.lines) widest = std::max(widest, line.width);
        // Half a raster pixel of tolerance, so that rounding alone does not reject a size.
        const float slack = 0.5f * l.unitsPerPixel;
        // Grown only as far as nothing is cut or overflows, whatever the overflow settings.
        const bool tallEnough =
            static_cast<float>(l.lines.size()) * l.lineHeightPixels * l.unitsPerPixel <= rect.Height() + slack;
        const bool wideEnough = widest * l.unitsPerPixel <= rect.Width() + slack;
        if (tallEnough && wideEnough && (!oneLine || l.lines.size() <= 1)) return;
    }
}

float Text::PreferredWidth() {
    HorizontalOverflow saved = horizontalOverflow_;
    // Switched only for this measurement; with Overflow the width of 0 passed on means no
    // wrapping. The result is taken before the setting is restored.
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
        if (!warnedNoFont_) Log::Warning("Text without a font is not drawn: " + Name());
        warnedNoFont_ = true;
        return;
    }
    // Has to come before LayoutFor, as it may change the size the lines are laid out at.
    FitTo(rect);
    const Layout& l = LayoutFor(rect.Width());
    if (l.lines.empty()) return;
    float alpha = material_ ? material_->AlphaFactor() : 1.0f;
    float upp = l.unitsPerPixel;
    float lineHeight = l.lineHeightPixels * upp;
    float blockHeight = lineHeight * static_cast<float>(l.lines.size());
    Vec2 align = AnchorFraction(alignment_);
    // An align.y of 1 puts the block at the rect's top, 0 at its bottom. With a rect height of
    // 100, a block of 40 and 0.5, it starts 30 below the top. A block taller than the rect makes
    // the difference negative and, when centred, sticks out equally at both ends.
    float top = rect.max.y - (rect.Height() - blockHeight) * (1.0f - align.y);
    // Keeps only the horizontal part of the alignment, relying on TextAnchor listing its values
    // three to a row; the vertical part is already in `top`.
    int column = static_cast<int>(alignment_) % 3;
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        float lineTop = top - lineHeight * static_cast<float>(i);
        // Tests the line's bottom edge with half a pixel of tolerance, and stops at the first line
        // that does not fit.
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
            // Leans the up axis to the right: a point 10 units up moves 2 units sideways.
            if (seg.italic) run.placement.axisY = {kItalicSlant, 1.0f};
            ctx.AddText(run);
            if (seg.bold) {
                // Bold is the same run drawn twice, the second time shifted right. The layout's
                // widths do not include this shift.
                run.placement.origin.x +=
                    std::max(1.0f, static_cast<float>(l.pixelSize) * kBoldOffsetPerPixelSize) * upp;
                ctx.AddText(run);
            }
        }
    }
}

} // namespace Platform
