#pragma once

#include "platform/content/FieldReaders.h"
#include "platform/engine/Component.h"
#include "platform/engine/Vec2.h"

namespace Platform {
class RectTransform;
}

namespace Tovanel::ILVO {

/// Where a control sits against its parent's rectangle: the parts of a RectTransform a mirror
/// changes.
struct ControlPlace {
    Platform::Vec2 anchorMin;
    Platform::Vec2 anchorMax;
    Platform::Vec2 pivot;
    Platform::Vec2 anchoredPosition;

    [[nodiscard]] static ControlPlace Of(const Platform::RectTransform& rect);
    void ApplyTo(Platform::RectTransform& rect) const;
    bool operator==(const ControlPlace&) const = default;
};

/// The place mirrored about the vertical centre line of the parent's rectangle (the screen's
/// column): anchors and pivot flip across the middle, the horizontal offset changes sign. Mirroring
/// twice gives the place back.
[[nodiscard]] ControlPlace MirroredPlace(const ControlPlace& place);

/// A control that sits on one side of its screen for the player's hand: laid out in content for a
/// right hand, it moves to the mirrored place while the playing hand is the left one, at once when
/// the setting changes and from the start. Where a picture keeps pieces near the far corner, the
/// mirrored place can be moved further by leftHandShift (canvas units), so the control stays clear
/// of them; a centred control with only a shift makes room for one that moved beside it.
/// Content type "HandMirror"; fields "mirror" (default true) and "leftHandShift" (default 0, 0).
class HandMirror final : public Platform::Component {
public:
    bool mirror = true;
    Platform::Vec2 leftHandShift;

    static void Describe(Platform::Fields<HandMirror>& f);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnComfortChanged(const void* sender);
    void Apply();

    ControlPlace authored_{};
    bool known_ = false;
};

} // namespace Tovanel::ILVO
