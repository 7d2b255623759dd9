#pragma once

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

#include <memory>

namespace Platform {

/// A picture in the user interface (content type "Image"): a sprite stretched over its rect,
/// tinted by its colour, or a plain colour without a sprite. With preserveAspect the sprite
/// keeps its proportion, fitted inside the rect about the rect's pivot. Hits use the whole
/// rect either way.
class UiImage final : public Graphic {
public:
    static void Describe(Fields<UiImage>& f);

    [[nodiscard]] const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] bool PreservesAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on) { preserveAspect_ = on; }

    /// The part of rect the picture covers (all of it unless the aspect is preserved).
    [[nodiscard]] UiRect DrawnRect(const UiRect& rect) const;
    void Draw(UiDrawContext& ctx, const UiRect& rect) override;

private:
    std::shared_ptr<Sprite> sprite_;
    bool preserveAspect_ = false;
};

} // namespace Platform
