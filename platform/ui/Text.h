#pragma once

#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RichText.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

/// A user-interface text: a string in a font at a size in canvas units, a style, an alignment
/// in its rect, a colour, word wrapping at the rect's width (also between CJK characters),
/// line spacing and, with richText, the markup of RichText. Lines that do not fit the rect's
/// height are left out with VerticalOverflow::Truncate. Bold and italic without a font of that
/// style are drawn emboldened and slanted. A material's alpha property fades the text. It is
/// rasterised at the canvas's pixel scale, one run per line and style (cached by the renderer).
class Text final : public Graphic, public ILayoutElement {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };

    /// A run of one style on a line; x and width in raster pixels from the line's start.
    struct Segment {
        std::string text;
        Rgba color;
        bool bold = false;
        bool italic = false;
        float x = 0.0f;
        float width = 0.0f;
    };
    struct Line {
        std::vector<Segment> segments;
        float width = 0.0f; // raster pixels
    };
    struct Layout {
        std::vector<Line> lines;
        int pixelSize = 0;
        float lineHeightPixels = 0.0f;
        float unitsPerPixel = 1.0f;
    };

    static void Describe(Fields<Text>& f);

    [[nodiscard]] const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    /// Size in canvas units (the height of a line before line spacing).
    [[nodiscard]] int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    [[nodiscard]] FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    [[nodiscard]] TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    [[nodiscard]] bool SupportsRichText() const { return richText_; }
    void SetRichText(bool on);
    void SetHorizontalOverflow(HorizontalOverflow o);
    void SetVerticalOverflow(VerticalOverflow o) { verticalOverflow_ = o; }
    void SetLineSpacing(float spacing);
    /// The material whose alpha property fades the text (may be empty).
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    /// The lines of the text for a rect width in canvas units (wrapping only with Wrap);
    /// empty without a font.
    [[nodiscard]] const Layout& LayoutFor(float widthUnits);
    /// The widest line without wrapping, in canvas units.
    [[nodiscard]] float PreferredWidth() override;
    /// The height of all lines at the given width, in canvas units.
    [[nodiscard]] float PreferredHeight(float width) override;
    void Draw(UiDrawContext& ctx, const UiRect& rect) override;

    /// Chooses the size drawn in `rect` (Draw does it; measuring code may ask first): the text's
    /// own size grown by the user interface's text scale as far as the lines fit the rect.
    void FitTo(const UiRect& rect);
    /// The size drawn, in canvas units (the text's own size until FitTo chose another).
    [[nodiscard]] int SizeUnits() const { return drawSize_ > 0 ? drawSize_ : std::max(fontSize_, 1); }

private:
    [[nodiscard]] int PixelSize() const;

    void BuildLayout(Layout& out, int pixelSize, float wrapPixels);
    void MarkChanged();

    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool richText_ = true;
    HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow_ = VerticalOverflow::Truncate;
    float lineSpacing_ = 1.0f;
    std::shared_ptr<Material> material_;

    // The latest layout and what it was made for.
    Layout layout_;
    bool layoutValid_ = false;
    std::uint64_t layoutFont_ = 0;
    int layoutPixelSize_ = 0;
    float layoutWrap_ = 0.0f;
    Rgba layoutColor_;
    std::uint64_t layoutLocale_ = 0;
    bool warnedNoFont_ = false;

    // The size chosen for the player's text scale and what it was chosen for.
    int drawSize_ = 0;
    bool fitValid_ = false;
    std::uint64_t fitGeneration_ = 0;
    float fitWidth_ = 0.0f;
    float fitHeight_ = 0.0f;
};

} // namespace Platform
