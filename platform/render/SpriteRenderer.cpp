#include "platform/render/SpriteRenderer.h"

#include "platform/content/ContentDatabase.h"
#include "platform/content/Registration.h"
#include "platform/services/Log.h"

namespace Platform {
namespace {
// A missing picture should not cost the player a whole level, so the error is logged with its
// place and the renderer stays empty instead of refusing the scene.
void ReadSprite(SpriteRenderer& r, const ContentValue& j, BindContext& ctx, const std::string& ptr) {
    if (j.IsNull()) {
        r.SetSprite(nullptr);
        return;
    }
    if (!j.IsString()) {
        ctx.Error(ptr, Expected("a sprite path", j));
        return;
    }
    if (!ctx.database) {
        ctx.Error(ptr, "sprites cannot be loaded here");
        return;
    }
    std::string error;
    auto sprite = ctx.database->Load<Sprite>(j.AsString(), error);
    if (!sprite) ctx.AssetProblem(ptr, error);
    r.SetSprite(std::move(sprite));
}
} // namespace

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f) {
    f.Base<Renderer>()
        .Custom("sprite", ReadSprite)
        .Field("flipX", &SpriteRenderer::flipX_)
        .Field("flipY", &SpriteRenderer::flipY_);
}

Rect SpriteRenderer::LocalBounds() const {
    if (!sprite_) return {};
    Vec2 size = sprite_->SizeUnits();
    Vec2 pivot = sprite_->Pivot();
    // A flip mirrors the picture about the pivot, as an artist expects of a turned cut-out.
    float px = flipX_ ? 1.0f - pivot.x : pivot.x;
    float py = flipY_ ? 1.0f - pivot.y : pivot.y;
    return {-px * size.x, -py * size.y, size.x, size.y};
}

void SpriteRenderer::SubmitDraws(DrawList& list) {
    if (!sprite_ || !sprite_->GetImage()) return;
    list.AddQuad(DrawSpace::World, SortingLayerRank(), SortingOrder(), sprite_->GetImage(),
                 Affine2::FromTransform(GetTransform()), LocalBounds(), EffectiveColor(), flipX_, flipY_);
}

} // namespace Platform
