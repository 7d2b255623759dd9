#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Vec2.h"
#include "platform/render/Rect.h"
#include "platform/render/Renderer.h"

#include <memory>
#include <vector>

namespace Platform {
class Image;
}

namespace Tovanel::ILVO {

/// The outline of a goal spot, drawn by code so that the spot reads on any picture: a dashed
/// ring inside the edge of the spot's own picture, a cream stroke between two dusk-ink edges that
/// fade out softly. On a dark picture the cream stands out, on a light one the ink. It sits on the
/// spot's object beside its SpriteRenderer, takes the sprite's sorting layer and draws just above
/// it, and follows the spot's transform; while the spot's GoalObjectView can take no more pieces
/// the ring is not drawn. The ring is painted once into a picture of its own (again when the spot's
/// picture, size or fields change), so a frame draws it as one quad. Content type "GoalSpotRing":
/// - "inset": the ring's size as a share of the picture's (0.85 by default, where the soft glow
///   of a spot's picture has faded);
/// - "boxShaped": a rounded rectangle instead of an ellipse (a square spot, such as a stamp's place);
/// - "arcFrom", "arcTo": only that part of an ellipse (degrees about its centre, counter-clockwise
///   from its right), where something painted stands in front of the spot.
class GoalSpotRing final : public Platform::Renderer {
public:
    float inset = 0.85f;
    bool boxShaped = false;
    float arcFrom = 0.0f;
    float arcTo = 360.0f;

    void Awake() override;
    void SubmitDraws(Platform::DrawList& list) override;

    /// The ring's middle line in world units (closed, the last point the first, unless it is an
    /// arc); empty when the object has no sprite to outline.
    [[nodiscard]] std::vector<Platform::Vec2> Outline() const;

    static void Describe(Platform::Fields<GoalSpotRing>& f);

private:
    /// What the ring's picture was painted for; another value paints it again.
    struct Painted {
        Platform::Rect bounds;
        float inset = 0.0f;
        bool boxShaped = false;
        float arcFrom = 0.0f;
        float arcTo = 0.0f;
        float unitsPerLocal = 0.0f;
        bool operator==(const Painted&) const = default;
    };
    void Paint(const Painted& what);

    std::shared_ptr<Platform::Image> picture_;
    Platform::Rect pictureBounds_; // where the picture lies, in the object's local units
    Painted painted_;
};

} // namespace Tovanel::ILVO
