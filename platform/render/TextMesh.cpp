/*
 * Turns a text component into a TextRun for the draw list, converting its world-unit sizes into
 * the pixels at which the font is rasterised. UnitsPerPixel gives the scale between the two, and a
 * scale of 0 means nothing is drawn.
 */
#include "platform/render/TextMesh.h"

#include "platform/content/Registration.h"

namespace Platform {
void TextMesh::Describe(Fields<TextMesh>& f) {
    f.Base<Renderer>()
        .Field("text", &TextMesh::text_)
        .Field("font", &TextMesh::font_)
        .Field("fontSize", &TextMesh::fontSize_)
        .Field("lineHeight", &TextMesh::lineHeight_)
        .Field("alignment", &TextMesh::alignment_)
        .Field("anchor", &TextMesh::anchor_)
        .Field("wrapWidth", &TextMesh::wrapWidth_);
}

float TextMesh::UnitsPerPixel() const {
    if (!font_) return 0.0f;
    int skip = font_->LineSkip(fontSize_);
    // A line height of 0.5 units over a skip of 32 pixels gives 0.015625 units per pixel.
    return skip > 0 ? lineHeight_ / static_cast<float>(skip) : 0.0f;
}

void TextMesh::SubmitDraws(DrawList& list) {
    if (!font_ || text_.empty()) return;
    TextRun run;
    run.space = DrawSpace::World;
    run.group = SortingLayerRank();
    run.order = SortingOrder();
    run.font = font_;
    run.pixelSize = fontSize_;
    run.text = text_;
    run.color = EffectiveColor();
    run.alignment = alignment_;
    run.anchor = anchor_;
    run.unitsPerPixel = UnitsPerPixel();
    // Must stay ahead of the wrap division: 2 units / 0.015625 wraps at 128 pixels.
    if (run.unitsPerPixel <= 0.0f) return;
    run.wrapPixels = wrapWidth_ > 0.0f ? static_cast<int>(wrapWidth_ / run.unitsPerPixel) : 0;
    run.placement = Affine2::FromTransform(GetTransform());
    (void)list.AddText(run);
}

} // namespace Platform
