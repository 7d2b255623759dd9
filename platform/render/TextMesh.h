#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <string>

namespace Platform {

/// Text in the world, drawn at its object's transform and sorted like a sprite. The font is
/// rasterised at FontSize() pixels and scaled so that one line is LineHeight() world units
/// tall. Content fields: those of Renderer, and "text", "font" (a font asset path), "fontSize",
/// "lineHeight", "alignment" (Left, Center, Right), "anchor" (UpperLeft ... LowerRight),
/// "wrapWidth" (world units, 0 for none).
class TextMesh : public Renderer {
public:
    [[nodiscard]] const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return font_; }
    void SetFont(std::shared_ptr<Font> font) { font_ = std::move(font); }
    [[nodiscard]] int FontSize() const { return fontSize_; }
    void SetFontSize(int pixels) { fontSize_ = pixels < 1 ? 1 : pixels; }
    [[nodiscard]] float LineHeight() const { return lineHeight_; }
    void SetLineHeight(float units) { lineHeight_ = units; }
    [[nodiscard]] TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    [[nodiscard]] TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    [[nodiscard]] float WrapWidth() const { return wrapWidth_; }
    void SetWrapWidth(float units) { wrapWidth_ = units; }

    /// World units per raster pixel at the current font and sizes (0 without a font).
    [[nodiscard]] float UnitsPerPixel() const;

    void SubmitDraws(DrawList& list) override;

    static void Describe(Fields<TextMesh>& f);

private:
    std::string text_;
    std::shared_ptr<Font> font_;
    int fontSize_ = Font::kDefaultPixelSize;
    float lineHeight_ = 0.5f;
    TextAlignment alignment_ = TextAlignment::Center;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    float wrapWidth_ = 0.0f;
};

} // namespace Platform
