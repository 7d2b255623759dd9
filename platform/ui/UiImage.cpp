/*
 * Draws a sprite, or a plain colour without one, as a single quad; Draw asks DrawnRect where the
 * picture lies, which differs from the given rect only when the aspect is preserved.
 */
#include "platform/ui/UiImage.h"

#include "platform/content/Registration.h"
#include "platform/ui/UiDrawContext.h"

namespace Platform {

void UiImage::Describe(Fields<UiImage>& f) {
    f.Base<Graphic>().Field("sprite", &UiImage::sprite_).Field("preserveAspect", &UiImage::preserveAspect_);
}

UiRect UiImage::DrawnRect(const UiRect& rect) const {
    if (!preserveAspect_ || !sprite_ || sprite_->PixelWidth() <= 0 || sprite_->PixelHeight() <= 0) return rect;
    float spriteAspect = static_cast<float>(sprite_->PixelWidth()) / static_cast<float>(sprite_->PixelHeight());
    Vec2 size = rect.Size();
    if (size.x <= 0.0f || size.y <= 0.0f) return rect;
    // The limiting side is kept whole and the other shrinks: for a 200 x 100 sprite (aspect 2) in
    // a 100 x 100 rect, 1 > 2 is false, so the picture becomes 100 x 50.
    Vec2 fitted =
        size.x / size.y > spriteAspect ? Vec2{size.y * spriteAspect, size.y} : Vec2{size.x, size.x / spriteAspect};
    // The pivot keeps its place: a picture pinned to a corner stays in that corner.
    Vec2 pivot{-rect.min.x / size.x, -rect.min.y / size.y};
    Vec2 pivotPoint = rect.min + Vec2{size.x * pivot.x, size.y * pivot.y};
    Vec2 min = pivotPoint - Vec2{fitted.x * pivot.x, fitted.y * pivot.y};
    return {min, min + fitted};
}

void UiImage::Draw(UiDrawContext& ctx, const UiRect& rect) {
    Rgba colour = DrawColor();
    // A fully transparent graphic adds no quad.
    if (colour.a <= 0.0f) return;
    std::shared_ptr<const Image> texture = sprite_ ? sprite_->GetImage() : nullptr;
    ctx.AddQuad(std::move(texture), DrawnRect(rect), colour);
}

} // namespace Platform
