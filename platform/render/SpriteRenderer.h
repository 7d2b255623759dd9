#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <memory>

namespace Platform {

/// Draws a sprite at its object's transform, about the sprite's pivot, tinted by its colour.
/// Without a sprite it draws nothing. Content fields: those of Renderer, and "sprite" (a PNG
/// content path), "flipX", "flipY". A sprite that cannot be loaded is logged as
/// "file: /pointer: why" and left empty, so the rest of the scene still loads.
class SpriteRenderer : public Renderer {
public:
    [[nodiscard]] const std::shared_ptr<Sprite>& GetSprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    [[nodiscard]] bool FlipX() const { return flipX_; }
    void SetFlipX(bool flip) { flipX_ = flip; }
    [[nodiscard]] bool FlipY() const { return flipY_; }
    void SetFlipY(bool flip) { flipY_ = flip; }

    /// The sprite's rectangle in the object's local units (zero size without a sprite).
    [[nodiscard]] Rect LocalBounds() const;

    void SubmitDraws(DrawList& list) override;

    static void Describe(Fields<SpriteRenderer>& f);

private:
    std::shared_ptr<Sprite> sprite_;
    bool flipX_ = false;
    bool flipY_ = false;
};

} // namespace Platform
